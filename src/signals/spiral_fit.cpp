#include "signals/spiral_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace vovirido::measures {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

struct Box {
  double min_x, max_x, min_y, max_y;
  double extent() const { return std::max(max_x - min_x, max_y - min_y); }
};

Box box_of(std::span<const double> x, std::span<const double> y) {
  Box box{x[0], x[0], y[0], y[0]};
  for (std::size_t i = 1; i < x.size(); ++i) {
    box.min_x = std::min(box.min_x, x[i]);
    box.max_x = std::max(box.max_x, x[i]);
    box.min_y = std::min(box.min_y, y[i]);
    box.max_y = std::max(box.max_y, y[i]);
  }
  return box;
}

// Whether the samples lie at three or more positions: at two, any centre on the line
// between them halfway makes a "spiral" of them.
bool has_three_positions(std::span<const double> x, std::span<const double> y) {
  std::size_t second = 0;  // a sample at another position than the first; 0: none yet
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (x[i] == x[0] && y[i] == y[0]) continue;
    if (second == 0) {
      second = i;
    } else if (x[i] != x[second] || y[i] != y[second]) {
      return true;
    }
  }
  return false;
}

// The spiral through the samples around one centre: theta unwrapped in the turning direction,
// then the least-squares line of radius on theta. `residual` is its sum of squares.
struct CentredFit {
  double a = 0, b = 0, residual = 0;
  int turning = 1;
};

CentredFit fit_around(double cx, double cy, std::span<const double> x, std::span<const double> y,
                      std::vector<double>* theta_out) {
  const std::size_t n = x.size();
  std::vector<double> phi(n), r(n);
  double previous = 0, turned = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double angle = std::atan2(y[i] - cy, x[i] - cx);
    r[i] = std::hypot(x[i] - cx, y[i] - cy);
    if (i == 0) {
      phi[i] = angle;
    } else {
      double step = angle - previous;
      step -= kTwoPi * std::round(step / kTwoPi);  // the short way round
      turned += step;
      phi[i] = phi[0] + turned;
    }
    previous = angle;
  }
  CentredFit fit;
  fit.turning = turned < 0 ? -1 : 1;
  // theta = turning * phi, shifted by whole turns so that the first lies in [0, 2*pi).
  const double first = fit.turning * phi[0];
  const double shift = (first - kTwoPi * std::floor(first / kTwoPi)) - first;
  double mean_t = 0, mean_r = 0;
  for (std::size_t i = 0; i < n; ++i) {
    phi[i] = fit.turning * phi[i] + shift;
    mean_t += phi[i];
    mean_r += r[i];
  }
  mean_t /= static_cast<double>(n);
  mean_r /= static_cast<double>(n);
  double stt = 0, str = 0;
  for (std::size_t i = 0; i < n; ++i) {
    stt += (phi[i] - mean_t) * (phi[i] - mean_t);
    str += (phi[i] - mean_t) * (r[i] - mean_r);
  }
  fit.b = stt > 0 ? str / stt : 0;
  fit.a = mean_r - fit.b * mean_t;
  for (std::size_t i = 0; i < n; ++i) {
    const double e = r[i] - fit.a - fit.b * phi[i];
    fit.residual += e * e;
  }
  if (theta_out) *theta_out = std::move(phi);
  return fit;
}

// The centre of the circle that best fits the samples (algebraic fit); none when they lie on a line.
std::optional<std::array<double, 2>> circle_centre(std::span<const double> x, std::span<const double> y,
                                                   double mx, double my) {
  // Solve u^2+v^2 + D u + E v + F = 0 in least squares, u and v about the mean for accuracy.
  double suu = 0, suv = 0, svv = 0, su = 0, sv = 0, szu = 0, szv = 0, sz = 0;
  const double n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double u = x[i] - mx, v = y[i] - my, z = u * u + v * v;
    suu += u * u, suv += u * v, svv += v * v, su += u, sv += v, szu += z * u, szv += z * v, sz += z;
  }
  // Normal equations [suu suv su; suv svv sv; su sv n] [D E F] = -[szu szv sz], by Cramer's rule.
  const std::array<std::array<double, 3>, 3> m{{{suu, suv, su}, {suv, svv, sv}, {su, sv, n}}};
  const std::array<double, 3> rhs{-szu, -szv, -sz};
  const auto det = [](const std::array<std::array<double, 3>, 3>& a) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  if (!(std::abs(d) > 1e-12 * std::abs(suu * svv * n) && std::isfinite(d))) return std::nullopt;
  std::array<double, 2> centre{};
  for (int column = 0; column < 2; ++column) {
    auto replaced = m;
    for (int row = 0; row < 3; ++row) replaced[row][column] = rhs[row];
    centre[column] = -det(replaced) / d / 2 + (column == 0 ? mx : my);
  }
  return centre;
}

// Nelder-Mead over the centre, written out for two unknowns; the cost is the residual of the
// spiral around a centre, infinite outside `bounds` so that a line's centre does not run away.
std::array<double, 3> nelder_mead(std::array<double, 2> start, double size, const Box& bounds,
                                  std::span<const double> x, std::span<const double> y) {
  const auto cost = [&](const std::array<double, 2>& c) {
    if (c[0] < bounds.min_x || c[0] > bounds.max_x || c[1] < bounds.min_y || c[1] > bounds.max_y)
      return std::numeric_limits<double>::infinity();
    return fit_around(c[0], c[1], x, y, nullptr).residual;
  };
  struct Vertex {
    std::array<double, 2> c;
    double f;
  };
  std::array<Vertex, 3> v{{{start, 0}, {{start[0] + size, start[1]}, 0}, {{start[0], start[1] + size}, 0}}};
  for (Vertex& p : v) p.f = cost(p.c);
  const auto along = [](const std::array<double, 2>& from, const std::array<double, 2>& to, double t) {
    return std::array<double, 2>{from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1])};
  };
  for (int iteration = 0; iteration < 400; ++iteration) {
    std::sort(v.begin(), v.end(), [](const Vertex& p, const Vertex& q) { return p.f < q.f; });
    const double spread = std::max(std::hypot(v[1].c[0] - v[0].c[0], v[1].c[1] - v[0].c[1]),
                                   std::hypot(v[2].c[0] - v[0].c[0], v[2].c[1] - v[0].c[1]));
    if (spread < 1e-9 * size) break;
    const std::array<double, 2> mid{(v[0].c[0] + v[1].c[0]) / 2, (v[0].c[1] + v[1].c[1]) / 2};
    const Vertex reflected{along(v[2].c, mid, 2), 0};
    const double fr = cost(reflected.c);
    if (fr < v[0].f) {
      const std::array<double, 2> expanded = along(v[2].c, mid, 3);
      const double fe = cost(expanded);
      v[2] = fe < fr ? Vertex{expanded, fe} : Vertex{reflected.c, fr};
    } else if (fr < v[1].f) {
      v[2] = {reflected.c, fr};
    } else {
      const std::array<double, 2> contracted = fr < v[2].f ? along(v[2].c, mid, 1.5) : along(v[2].c, mid, 0.5);
      const double fc = cost(contracted);
      if (fc < std::min(fr, v[2].f)) {
        v[2] = {contracted, fc};
      } else {
        for (int k = 1; k < 3; ++k) {
          v[k].c = along(v[0].c, v[k].c, 0.5);
          v[k].f = cost(v[k].c);
        }
      }
    }
  }
  const Vertex& best = *std::min_element(v.begin(), v.end(), [](const Vertex& p, const Vertex& q) { return p.f < q.f; });
  return {best.c[0], best.c[1], best.f};
}

// A k-d tree of distinct points, for the distance from a position to the nearest of them: a
// number of steps that grows with the logarithm of the points, however far the position lies
// from them. The tree is implicit: the middle point of each range splits it, by x at even
// depths and y at odd ones.
class NearestPoint {
 public:
  explicit NearestPoint(std::span<const CurvePoint> points) : points_(points.begin(), points.end()) {
    // Repeated points would all be visited (their split distance is 0) and change nothing.
    const auto by_position = [](const CurvePoint& p, const CurvePoint& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    std::sort(points_.begin(), points_.end(), by_position);
    points_.erase(std::unique(points_.begin(), points_.end(),
                              [](const CurvePoint& p, const CurvePoint& q) { return p.x == q.x && p.y == q.y; }),
                  points_.end());
    build(0, points_.size(), 0);
  }

  double distance(double x, double y) const {
    double best = std::numeric_limits<double>::infinity();
    search(0, points_.size(), 0, x, y, best);
    return best;
  }

 private:
  static constexpr std::size_t kLeaf = 8;

  void build(std::size_t begin, std::size_t end, int axis) {
    if (end - begin <= kLeaf) return;
    const std::size_t middle = begin + (end - begin) / 2;
    const auto along = [axis](const CurvePoint& p, const CurvePoint& q) { return axis == 0 ? p.x < q.x : p.y < q.y; };
    std::nth_element(points_.begin() + static_cast<std::ptrdiff_t>(begin),
                     points_.begin() + static_cast<std::ptrdiff_t>(middle),
                     points_.begin() + static_cast<std::ptrdiff_t>(end), along);
    build(begin, middle, 1 - axis);
    build(middle + 1, end, 1 - axis);
  }

  void search(std::size_t begin, std::size_t end, int axis, double x, double y, double& best) const {
    if (end - begin <= kLeaf) {
      for (std::size_t k = begin; k < end; ++k) best = std::min(best, std::hypot(points_[k].x - x, points_[k].y - y));
      return;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    const CurvePoint& split = points_[middle];
    best = std::min(best, std::hypot(split.x - x, split.y - y));
    const double across = axis == 0 ? x - split.x : y - split.y;
    if (across < 0) {
      search(begin, middle, 1 - axis, x, y, best);
      if (-across < best) search(middle + 1, end, 1 - axis, x, y, best);
    } else {
      search(middle + 1, end, 1 - axis, x, y, best);
      if (across < best) search(begin, middle, 1 - axis, x, y, best);
    }
  }

  std::vector<CurvePoint> points_;
};

double farthest_nearest(std::span<const CurvePoint> from, std::span<const CurvePoint> to) {
  const NearestPoint nearest(to);
  double farthest = 0;
  for (const CurvePoint& p : from) farthest = std::max(farthest, nearest.distance(p.x, p.y));
  return farthest;
}

// Each point along the spiral over the samples' theta range, no farther apart than `step`, to
// `visit`, however many there are.
template <typename Visit>
void walk_spiral(const SpiralFit& fit, double step, Visit&& visit) {
  if (!(step > 0)) return;
  double t = fit.theta_first;
  while (true) {
    if (!visit(CurvePoint{fit.x_at(t), fit.y_at(t)})) return;
    if (t >= fit.theta_last) return;
    // Arc length per radian is sqrt(r^2 + b^2); an angle step of at most a tenth of a radian
    // keeps the curve smooth near the centre too.
    const double speed = std::hypot(fit.radius_at(t), fit.b);
    t = std::min(fit.theta_last, t + std::min(0.1, speed > 0 ? step / speed : 0.1));
  }
}

// The Hausdorff distance between the samples and the spiral walked at `step`, its points
// taken a few million at a time, so that a spiral of many turns is followed to its end.
double hausdorff_to_spiral(std::span<const CurvePoint> trace, const SpiralFit& fit, double step,
                           const StopRequested& stop_requested) {
  constexpr std::size_t kPartPoints = 4'000'000;
  constexpr std::size_t kBetweenStopChecks = 1 << 16;
  const NearestPoint nearest_sample(trace);
  std::vector<double> to_curve(trace.size(), std::numeric_limits<double>::infinity());
  double from_curve = 0;
  std::vector<CurvePoint> part;
  std::size_t walked = 0;
  const auto take_part = [&] {
    const NearestPoint nearest_on_part(part);
    for (std::size_t i = 0; i < trace.size(); ++i) {
      to_curve[i] = std::min(to_curve[i], nearest_on_part.distance(trace[i].x, trace[i].y));
      if (i % kBetweenStopChecks == 0) stop_if_requested(stop_requested);
    }
    part.clear();
  };
  walk_spiral(fit, step, [&](const CurvePoint& p) {
    from_curve = std::max(from_curve, nearest_sample.distance(p.x, p.y));
    part.push_back(p);
    if (part.size() == kPartPoints) take_part();
    if (++walked % kBetweenStopChecks == 0) stop_if_requested(stop_requested);
    return true;
  });
  if (!part.empty()) take_part();
  double from_trace = 0;
  for (double d : to_curve) from_trace = std::max(from_trace, d);
  return std::max(from_trace, from_curve);
}

}  // namespace

double SpiralFit::x_at(double t) const { return centre_x + radius_at(t) * std::cos(turning * t); }
double SpiralFit::y_at(double t) const { return centre_y + radius_at(t) * std::sin(turning * t); }

std::optional<SpiralFit> fit_spiral(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  x = x.first(n), y = y.first(n);
  if (n < 3) return std::nullopt;
  const Box box = box_of(x, y);
  const double extent = box.extent();
  if (!(extent > 0) || !std::isfinite(extent) || !has_three_positions(x, y)) return std::nullopt;
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < n; ++i) mx += x[i], my += y[i];
  mx /= static_cast<double>(n), my /= static_cast<double>(n);
  const double diagonal = std::hypot(box.max_x - box.min_x, box.max_y - box.min_y);
  const Box bounds{box.min_x - diagonal, box.max_x + diagonal, box.min_y - diagonal, box.max_y + diagonal};
  std::vector<std::array<double, 2>> starts{{mx, my}, {(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2}};
  if (auto circle = circle_centre(x, y, mx, my);
      circle && (*circle)[0] > bounds.min_x && (*circle)[0] < bounds.max_x && (*circle)[1] > bounds.min_y &&
      (*circle)[1] < bounds.max_y) {
    starts.push_back(*circle);
  }
  // Each start searched on at most 500 of the samples, evenly spread; the best centre found
  // is then refined on all of them.
  const std::size_t every = (n + 499) / 500;
  std::vector<double> few_x, few_y;
  for (std::size_t i = 0; i < n; i += every) few_x.push_back(x[i]), few_y.push_back(y[i]);
  std::array<double, 3> best{mx, my, std::numeric_limits<double>::infinity()};
  for (const auto& start : starts) {
    // A coarse search and then a fine one from where it ended: the coarse step passes over
    // the small valleys that a trace's wobbles make in the residual.
    std::array<double, 3> found = nelder_mead(start, 0.1 * extent, bounds, few_x, few_y);
    found = nelder_mead({found[0], found[1]}, 0.01 * extent, bounds, few_x, few_y);
    if (found[2] < best[2]) best = found;
  }
  if (every > 1) best = nelder_mead({best[0], best[1]}, 0.002 * extent, bounds, x, y);
  SpiralFit fit;
  fit.centre_x = best[0];
  fit.centre_y = best[1];
  const CentredFit line = fit_around(fit.centre_x, fit.centre_y, x, y, &fit.theta);
  fit.a = line.a;
  fit.b = line.b;
  fit.turning = line.turning;
  const auto [low, high] = std::minmax_element(fit.theta.begin(), fit.theta.end());
  fit.theta_first = *low;
  fit.theta_last = *high;
  return fit;
}

std::vector<double> spiral_deviations(const SpiralFit& fit, std::span<const double> x, std::span<const double> y) {
  std::vector<double> deviations(std::min({x.size(), y.size(), fit.theta.size()}));
  for (std::size_t i = 0; i < deviations.size(); ++i) {
    deviations[i] = std::abs(std::hypot(x[i] - fit.centre_x, y[i] - fit.centre_y) - fit.radius_at(fit.theta[i]));
  }
  return deviations;
}

std::vector<CurvePoint> spiral_curve(const SpiralFit& fit, double step) {
  std::vector<CurvePoint> curve;
  constexpr std::size_t kMostPoints = 1'000'000;
  walk_spiral(fit, step, [&curve](const CurvePoint& p) {
    curve.push_back(p);
    return curve.size() < kMostPoints;
  });
  return curve;
}

double hausdorff_distance(std::span<const CurvePoint> first, std::span<const CurvePoint> second) {
  return std::max(farthest_nearest(first, second), farthest_nearest(second, first));
}

std::optional<SpiralReport> spiral_report(std::span<const double> x, std::span<const double> y,
                                         const StopRequested& stop_requested) {
  std::optional<SpiralFit> fit = fit_spiral(x, y);
  if (!fit) return std::nullopt;
  SpiralReport report{.fit = std::move(*fit)};
  const std::vector<double> deviations = spiral_deviations(report.fit, x, y);
  for (double d : deviations) {
    report.deviation_mean += d;
    report.deviation_max = std::max(report.deviation_max, d);
  }
  report.deviation_mean /= static_cast<double>(deviations.size());
  std::vector<CurvePoint> trace(deviations.size());
  for (std::size_t i = 0; i < trace.size(); ++i) trace[i] = {x[i], y[i]};
  const double extent = box_of(x, y).extent();
  report.hausdorff = hausdorff_to_spiral(trace, report.fit, extent / 2000, stop_requested);
  return report;
}

}  // namespace vovirido::measures
