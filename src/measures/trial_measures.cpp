#include "measures/trial_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vovirido::measures {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Changes of speed within this fraction of a stroke's top speed are flat.
constexpr double kFlat = 1e-9;

// Mean, population standard deviation, median and maximum of the values gathered.
struct Statistics {
  std::vector<double> values;

  void add(double value) {
    if (!std::isnan(value)) values.push_back(value);
  }
  double mean() const {
    if (values.empty()) return kNone;
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
  }
  double sd() const {  // numpy's std: divided by n
    if (values.empty()) return kNone;
    const double m = mean();
    double sum = 0;
    for (double v : values) sum += (v - m) * (v - m);
    return std::sqrt(sum / static_cast<double>(values.size()));
  }
  double max() const { return values.empty() ? kNone : *std::max_element(values.begin(), values.end()); }
  double median() {  // numpy's median: the mean of the two middle values of an even count
    if (values.empty()) return kNone;
    const std::size_t n = values.size();
    const auto upper = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), upper, values.end());
    if (n % 2 == 1) return *upper;
    return (*std::max_element(values.begin(), upper) + *upper) / 2;
  }
};

// Width and height of the samples of some strokes.
struct Extent {
  double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
  void add(double x, double y) {
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
  bool empty() const { return min_x > max_x; }
  double width() const { return empty() ? kNone : max_x - min_x; }
  double height() const { return empty() ? kNone : max_y - min_y; }
};

double path_length(const TrialSignals& s, const Stroke& stroke) {
  double length = 0;
  for (std::size_t i = stroke.begin + 1; i < stroke.end; ++i) length += std::hypot(s.x[i] - s.x[i - 1], s.y[i] - s.y[i - 1]);
  return length;
}

double duration(const TrialSignals& s, const Stroke& stroke) { return s.time[stroke.end - 1] - s.time[stroke.begin]; }

}  // namespace

std::size_t sign_changes_of_difference(std::span<const double> values, double flat) {
  std::size_t changes = 0;
  double last = kNone;  // the latest value that is a number
  int last_sign = 0;    // the sign of the latest difference that is not flat
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (!std::isnan(last) && std::abs(v - last) > flat) {
      const int sign = v > last ? 1 : -1;
      if (last_sign != 0 && sign != last_sign) ++changes;
      last_sign = sign;
    }
    last = v;
  }
  return changes;
}

std::string_view stroke_kind(const Stroke& stroke) { return stroke.on_surface ? "on_surface" : "in_air"; }

TrialMeasures measure_trial(const TrialSignals& s, const MeasureSettings& settings) {
  const std::size_t n = s.size();
  double on_surface_time = 0, in_air_time = 0, length = 0;
  std::size_t in_air_runs = 0;
  for (const Stroke& run : s.pen_runs) {
    if (run.on_surface) {
      on_surface_time += duration(s, run);
      length += path_length(s, run);
    } else {
      in_air_time += duration(s, run);
      ++in_air_runs;
    }
  }
  std::size_t interruptions = 0;  // pen-state changes between successive samples
  for (std::size_t i = 1; i < n; ++i) interruptions += s.on_surface[i] != s.on_surface[i - 1];

  Statistics speed, acceleration, jerk, pressure;
  Extent extent;
  std::size_t samples_on_surface = 0, pauses = 0;
  double pause_time = 0, last_drawn = kNone;
  const double pause_seconds = settings.pause_ms / 1000;
  for (std::size_t i = 0; i < n; ++i) {
    if (!s.on_surface[i]) continue;
    ++samples_on_surface;
    speed.add(s.speed[i]);
    acceleration.add(s.acceleration[i]);
    jerk.add(s.jerk[i]);
    pressure.add(s.pressure[i]);
    extent.add(s.x[i], s.y[i]);
    const double gap = s.time[i] - last_drawn;
    if (gap > pause_seconds) {  // NaN before the first drawn sample compares false
      ++pauses;
      pause_time += gap;
    }
    last_drawn = s.time[i];
  }

  std::size_t strokes = 0, velocity_changes = 0, acceleration_changes = 0;
  for (const Stroke& stroke : s.strokes) {
    if (!stroke.on_surface) continue;
    ++strokes;
    // From the stroke's second sample: the first one's derivatives (if any) lead up to a cut.
    const auto speeds = std::span(s.speed).subspan(stroke.begin + 1, stroke.size() - 1);
    const auto accelerations = std::span(s.acceleration).subspan(stroke.begin + 1, stroke.size() - 1);
    // Times rounded to milliseconds make a constant speed wobble in its last bits: changes
    // smaller than a billionth of the stroke's top speed (per mean time step, for
    // acceleration) are no turns.
    double top_speed = 0;
    for (double v : speeds) top_speed = std::isnan(v) ? top_speed : std::max(top_speed, v);
    const double mean_step = duration(s, stroke) / static_cast<double>(std::max<std::size_t>(stroke.size() - 1, 1));
    const double flat_speed = kFlat * top_speed;
    velocity_changes += sign_changes_of_difference(speeds, flat_speed);
    acceleration_changes += sign_changes_of_difference(accelerations, mean_step > 0 ? flat_speed / mean_step : 0);
  }
  const auto per_stroke = [strokes](std::size_t count) {
    return strokes == 0 ? kNone : static_cast<double>(count) / static_cast<double>(strokes);
  };
  const double speed_mean = speed.mean();
  const double speed_sd = speed.sd();
  return {
      n == 0 ? kNone : s.time[n - 1] - s.time[0],
      samples_on_surface == 0 ? kNone : on_surface_time,
      in_air_runs == 0 ? kNone : in_air_time,
      static_cast<double>(strokes),
      static_cast<double>(interruptions),
      samples_on_surface == 0 ? kNone : length,
      extent.width(),
      extent.height(),
      speed_mean,
      speed.median(),
      speed_sd,
      speed.max(),
      speed_mean > 0 ? speed_sd / speed_mean : kNone,
      acceleration.mean(),
      acceleration.sd(),
      jerk.mean(),
      per_stroke(velocity_changes),
      per_stroke(acceleration_changes),
      pressure.mean(),
      pressure.sd(),
      static_cast<double>(pauses),
      pause_time,
      static_cast<double>(n),
      static_cast<double>(n - samples_on_surface),
  };
}

StrokeMeasures measure_stroke(const TrialSignals& s, const Stroke& stroke) {
  Statistics speed;
  Extent extent;
  for (std::size_t i = stroke.begin; i < stroke.end; ++i) {
    extent.add(s.x[i], s.y[i]);
    // A piece cut at a speed minimum starts with the speed of the step that reached it,
    // which belongs to the piece before.
    if (i > stroke.begin) speed.add(s.speed[i]);
  }
  const double speed_mean = speed.mean();
  return {s.time[stroke.begin],
          s.time[stroke.end - 1],
          duration(s, stroke),
          static_cast<double>(stroke.size()),
          path_length(s, stroke),
          extent.width(),
          extent.height(),
          speed_mean,
          speed.median(),
          speed.sd(),
          speed.max()};
}

}  // namespace vovirido::measures
