#include "signals/savitzky_golay.h"

#include <algorithm>
#include <vector>

namespace vovirido::measures {
namespace {

// Windows up to this many samples are smoothed by their weights, value by value; wider ones
// by the window's moments, updated as it slides, so that the time stays linear in the run's
// length however wide the window.
constexpr std::size_t kWeightedWindow = 511;

// The sums over the window's positions u (centred, so the odd sums vanish) of the normal
// equations of 1, u, u^2, which stay well conditioned.
struct WindowSums {
  double s0 = 0, s2 = 0, s4 = 0, det = 0, centre = 0;

  explicit WindowSums(std::size_t n) : s0(static_cast<double>(n)), centre((static_cast<double>(n) - 1) / 2) {
    for (std::size_t j = 0; j < n; ++j) {
      const double u = static_cast<double>(j) - centre;
      s2 += u * u;
      s4 += u * u * u * u;
    }
    det = s0 * s4 - s2 * s2;
  }
};

// The weights that evaluate, at position `at`, the parabola fitted by least squares to the
// samples at positions 0..n-1: [s0 0 s2; 0 s2 0; s2 0 s4] c = sum_j y_j [1 u u^2], solved
// for the weights of y_j.
std::vector<double> parabola_weights(const WindowSums& sums, std::size_t n, double at) {
  const double a = at - sums.centre;
  std::vector<double> weights(n);
  for (std::size_t j = 0; j < n; ++j) {
    const double u = static_cast<double>(j) - sums.centre;
    const double c0 = (sums.s4 - sums.s2 * u * u) / sums.det;  // weight of y_j in the constant term
    const double c1 = u / sums.s2;                             // ... in the linear term
    const double c2 = (sums.s0 * u * u - sums.s2) / sums.det;  // ... in the square term
    weights[j] = c0 + c1 * a + c2 * a * a;
  }
  return weights;
}

void smooth_by_weights(std::span<double> values, std::size_t window) {
  const std::size_t n = values.size();
  const std::size_t half = window / 2;
  const WindowSums sums(window);
  const std::vector<double> centre_weights = parabola_weights(sums, window, static_cast<double>(half));
  std::vector<double> smoothed(n);
  for (std::size_t i = half; i + half < n; ++i) {
    double sum = 0;
    for (std::size_t j = 0; j < window; ++j) sum += centre_weights[j] * values[i - half + j];
    smoothed[i] = sum;
  }
  for (std::size_t i = 0; i < half; ++i) {
    const std::vector<double> w = parabola_weights(sums, window, static_cast<double>(i));
    double head = 0, tail = 0;
    for (std::size_t j = 0; j < window; ++j) {
      head += w[j] * values[j];
      tail += w[j] * values[n - 1 - j];  // the same fit, read from the end
    }
    smoothed[i] = head;
    smoothed[n - 1 - i] = tail;
  }
  std::copy(smoothed.begin(), smoothed.end(), values.begin());
}

// The window's moments sum_u y, sum_u u*y, sum_u u^2*y about its centre, which give the
// fitted parabola's coefficients.
struct Moments {
  double t0 = 0, t1 = 0, t2 = 0;
};

void smooth_by_moments(std::span<double> values, std::size_t window) {
  const std::size_t n = values.size();
  const std::size_t half = window / 2;
  const WindowSums sums(window);
  // About the first value, so that large coordinates do not swamp the moments' sums.
  const double origin = values[0];
  const auto y = [&](std::size_t k) { return values[k] - origin; };
  const auto moments_at = [&](std::size_t centre) {
    Moments m;
    for (std::size_t j = 0; j < window; ++j) {
      const double u = static_cast<double>(j) - static_cast<double>(half);
      const double v = y(centre - half + j);
      m.t0 += v;
      m.t1 += u * v;
      m.t2 += u * u * v;
    }
    return m;
  };
  const auto parabola_at = [&](const Moments& m, double a) {
    const double c0 = (sums.s4 * m.t0 - sums.s2 * m.t2) / sums.det;
    const double c1 = m.t1 / sums.s2;
    const double c2 = (sums.s0 * m.t2 - sums.s2 * m.t0) / sums.det;
    return origin + c0 + c1 * a + c2 * a * a;
  };

  std::vector<double> smoothed(n);
  const double h = static_cast<double>(half);
  Moments m;
  for (std::size_t i = half; i + half < n; ++i) {
    if ((i - half) % window == 0) {
      m = moments_at(i);  // summed afresh now and then, so that rounding does not build up
    } else {
      // The window moved on by one: its oldest sample leaves and every position shifts by -1.
      const double out = y(i - half - 1), in = y(i + half);
      const double t0 = m.t0 - out + in;
      const double shifted_t1 = m.t1 + h * out + (h + 1) * in;  // sum of u*y over the new samples, old u
      const double t2 = m.t2 - h * h * out + (h + 1) * (h + 1) * in - 2 * shifted_t1 + t0;
      m = {t0, shifted_t1 - t0, t2};
    }
    smoothed[i] = parabola_at(m, 0);
  }
  const Moments head = moments_at(half), tail = moments_at(n - 1 - half);
  for (std::size_t i = 0; i < half; ++i) {
    smoothed[i] = parabola_at(head, static_cast<double>(i) - h);
    smoothed[n - 1 - i] = parabola_at(tail, h - static_cast<double>(i));
  }
  std::copy(smoothed.begin(), smoothed.end(), values.begin());
}

}  // namespace

void savitzky_golay_smooth(std::span<double> values, std::size_t window) {
  const std::size_t n = values.size();
  window = std::min(window, n % 2 == 1 ? n : n - 1);
  if (window < 3 || n < 3) return;
  if (window <= kWeightedWindow) {
    smooth_by_weights(values, window);
  } else {
    smooth_by_moments(values, window);
  }
}

}  // namespace vovirido::measures
