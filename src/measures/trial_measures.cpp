#include "measures/trial_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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

// Mean and population standard deviation of the values that are numbers, worked out as they
// come, so a long trial's values are not held: the mean is their sum over their count, the
// deviation Welford's update (within a few units in the last place of the two-pass one).
struct Moments {
  std::size_t count = 0;
  double sum = 0, running_mean = 0, squares = 0;

  void add(double value) {
    if (std::isnan(value)) return;
    ++count;
    sum += value;
    const double delta = value - running_mean;
    running_mean += delta / static_cast<double>(count);
    squares += delta * (value - running_mean);
  }
  double mean() const { return count == 0 ? kNone : sum / static_cast<double>(count); }
  double sd() const { return count == 0 ? kNone : std::sqrt(squares / static_cast<double>(count)); }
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

double duration(const TrialSignals& s, const Stroke& stroke) { return clock_step(s.time[stroke.begin], s.time[stroke.end - 1]); }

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

struct TrialMeasurer::Sums {
  std::size_t samples = 0, samples_on_surface = 0, in_air_runs = 0, interruptions = 0;
  double first_time = kNone, last_time = kNone;
  double on_surface_time = 0, in_air_time = 0, length = 0;
  int last_state = -1;  // pen state of the latest sample; -1: none yet
  Statistics speed;  // held whole for its median
  Moments acceleration, jerk, pressure;
  Extent extent;
  std::size_t pauses = 0;
  double pause_time = 0, last_drawn = kNone;
  std::size_t strokes = 0, velocity_changes = 0, acceleration_changes = 0;
};

TrialMeasurer::TrialMeasurer(const MeasureSettings& settings, std::size_t samples)
    : settings_(settings), sums_(std::make_unique<Sums>()) {
  sums_->speed.values.reserve(samples);
}
TrialMeasurer::~TrialMeasurer() = default;

void TrialMeasurer::add(const TrialSignals& s) {
  Sums& m = *sums_;
  const std::size_t n = s.size();
  if (n == 0) return;
  if (m.samples == 0) m.first_time = s.time[0];
  m.last_time = s.time[n - 1];
  m.samples += n;
  for (const Stroke& run : s.pen_runs) {
    if (run.on_surface) {
      m.on_surface_time += duration(s, run);
      m.length += path_length(s, run);
    } else {
      m.in_air_time += duration(s, run);
      ++m.in_air_runs;
    }
    // Pen-state changes between successive samples: one where each run begins after another.
    if (m.last_state >= 0 && m.last_state != static_cast<int>(run.on_surface)) ++m.interruptions;
    m.last_state = run.on_surface ? 1 : 0;
  }

  const double pause_seconds = settings_.pause_ms / 1000;
  for (std::size_t i = 0; i < n; ++i) {
    if (!s.on_surface[i]) continue;
    ++m.samples_on_surface;
    m.speed.add(s.speed[i]);
    m.acceleration.add(s.acceleration[i]);
    m.jerk.add(s.jerk[i]);
    m.pressure.add(s.pressure[i]);
    m.extent.add(s.x[i], s.y[i]);
    const double gap = clock_step(m.last_drawn, s.time[i]);
    if (gap > pause_seconds) {  // NaN before the first drawn sample compares false
      ++m.pauses;
      m.pause_time += gap;
    }
    m.last_drawn = s.time[i];
  }

  for (std::size_t k = 0; k < s.strokes.size(); ++k) {
    const Stroke& stroke = s.strokes[k];
    if (!stroke.on_surface) continue;
    ++m.strokes;
    // From the stroke's second sample: the first one's derivatives (if any) lead up to a cut.
    // Turns are counted between cuts, so a cut sample the next piece starts with is left out.
    const bool shares_end = k + 1 < s.strokes.size() && s.strokes[k + 1].begin < stroke.end;
    const std::size_t counted = stroke.size() - 1 - (shares_end ? 1 : 0);
    const auto speeds = std::span(s.speed).subspan(stroke.begin + 1, counted);
    const auto accelerations = std::span(s.acceleration).subspan(stroke.begin + 1, counted);
    // Times rounded to milliseconds make a constant speed wobble in its last bits: changes
    // smaller than a billionth of the stroke's top speed (per mean time step, for
    // acceleration) are no turns.
    double top_speed = 0;
    for (double v : speeds) top_speed = std::isnan(v) ? top_speed : std::max(top_speed, v);
    const double mean_step = clock_step(s.time[stroke.begin], s.time[stroke.begin + counted]) /
                             static_cast<double>(std::max<std::size_t>(counted, 1));
    const double flat_speed = kFlat * top_speed;
    m.velocity_changes += sign_changes_of_difference(speeds, flat_speed);
    m.acceleration_changes += sign_changes_of_difference(accelerations, mean_step > 0 ? flat_speed / mean_step : 0);
  }
}

TrialMeasures TrialMeasurer::result() {
  Sums& m = *sums_;
  const auto per_stroke = [&m](std::size_t count) {
    return m.strokes == 0 ? kNone : static_cast<double>(count) / static_cast<double>(m.strokes);
  };
  const double speed_mean = m.speed.mean();
  const double speed_sd = m.speed.sd();
  return {
      m.samples == 0 ? kNone : clock_step(m.first_time, m.last_time),
      m.samples_on_surface == 0 ? kNone : m.on_surface_time,
      m.in_air_runs == 0 ? kNone : m.in_air_time,
      static_cast<double>(m.strokes),
      static_cast<double>(m.interruptions),
      m.samples_on_surface == 0 ? kNone : m.length,
      m.extent.width(),
      m.extent.height(),
      speed_mean,
      m.speed.median(),
      speed_sd,
      m.speed.max(),
      speed_mean > 0 ? speed_sd / speed_mean : kNone,
      m.acceleration.mean(),
      m.acceleration.sd(),
      m.jerk.mean(),
      per_stroke(m.velocity_changes),
      per_stroke(m.acceleration_changes),
      m.pressure.mean(),
      m.pressure.sd(),
      static_cast<double>(m.pauses),
      m.pause_time,
      static_cast<double>(m.samples),
      static_cast<double>(m.samples - m.samples_on_surface),
  };
}

TrialMeasures measure_trial(const TrialSignals& s, const MeasureSettings& settings) {
  TrialMeasurer measurer(settings, s.size());
  measurer.add(s);
  return measurer.result();
}

TrialMeasures measure_samples(std::span<const RecordedSample> samples, bool has_pressure,
                              const MeasureSettings& settings, std::size_t window) {
  // Parts of a few thousand samples stay in the cache and are reused; a part ends where a
  // pen run does, since derivatives, smoothing and cuts never cross one.
  constexpr std::size_t kPartSamples = 4096;
  TrialMeasurer measurer(settings, samples.size());
  TrialSignals part;
  for (std::size_t begin = 0; begin < samples.size();) {
    std::size_t end = std::min(samples.size(), begin + kPartSamples);
    while (end < samples.size() && samples[end].on_surface == samples[end - 1].on_surface) ++end;
    compute_signals(samples.subspan(begin, end - begin), has_pressure, settings, window, part);
    measurer.add(part);
    begin = end;
  }
  return measurer.result();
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
