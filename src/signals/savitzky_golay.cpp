#include "signals/savitzky_golay.h"

#include <algorithm>
#include <vector>

namespace vovirido::measures {
namespace {

// The weights that evaluate, at position `at`, the parabola fitted by least squares to the
// samples at positions 0..n-1. Positions are centred on the window, so the normal equations
// of 1, u, u^2 stay well conditioned and their odd sums vanish.
std::vector<double> parabola_weights(std::size_t n, double at) {
  const double centre = (static_cast<double>(n) - 1) / 2;
  double s0 = static_cast<double>(n), s2 = 0, s4 = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const double u = static_cast<double>(j) - centre;
    s2 += u * u;
    s4 += u * u * u * u;
  }
  // [s0 0 s2; 0 s2 0; s2 0 s4] c = sum_j y_j [1 u u^2]: solve for the weights of y_j.
  const double det = s0 * s4 - s2 * s2;
  const double a = at - centre;
  std::vector<double> weights(n);
  for (std::size_t j = 0; j < n; ++j) {
    const double u = static_cast<double>(j) - centre;
    const double c0 = (s4 - s2 * u * u) / det;  // weight of y_j in the constant term
    const double c1 = u / s2;                   // ... in the linear term
    const double c2 = (s0 * u * u - s2) / det;  // ... in the square term
    weights[j] = c0 + c1 * a + c2 * a * a;
  }
  return weights;
}

}  // namespace

void savitzky_golay_smooth(std::span<double> values, std::size_t window) {
  const std::size_t n = values.size();
  window = std::min(window, n % 2 == 1 ? n : n - 1);
  if (window < 3 || n < 3) return;
  const std::size_t half = window / 2;
  const std::vector<double> centre_weights = parabola_weights(window, static_cast<double>(half));
  std::vector<double> smoothed(n);
  for (std::size_t i = half; i + half < n; ++i) {
    double sum = 0;
    for (std::size_t j = 0; j < window; ++j) sum += centre_weights[j] * values[i - half + j];
    smoothed[i] = sum;
  }
  for (std::size_t i = 0; i < half; ++i) {
    const std::vector<double> w = parabola_weights(window, static_cast<double>(i));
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

}  // namespace vovirido::measures
