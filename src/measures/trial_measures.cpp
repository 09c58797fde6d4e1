#include "measures/trial_measures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vovirido::measures {
namespace {

// Changes of speed within this fraction of a stroke's top speed are flat.
constexpr double kFlat = 1e-9;

double path_length(const TrialSignals& s, const Stroke& stroke) {
  double length = 0;
  for (std::size_t i = stroke.begin + 1; i < stroke.end; ++i) length += std::hypot(s.x[i] - s.x[i - 1], s.y[i] - s.y[i - 1]);
  return length;
}

double duration(const TrialSignals& s, const Stroke& stroke) { return clock_step(s.time[stroke.begin], s.time[stroke.end - 1]); }

}  // namespace

std::size_t sign_changes_of_difference(std::span<const double> values, double flat) {
  std::size_t changes = 0;
  double last = kMissing;  // the latest value that is a number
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

TrialMeasurer::TrialMeasurer(const MeasureSettings& settings, std::size_t samples)
    : settings_(settings) {
  totals_.speed.values.reserve(samples);
}
TrialMeasurer::~TrialMeasurer() = default;

void TrialMeasurer::add(const TrialSignals& s) {
  TrialTotals& m = totals_;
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
  }

  const double pause_seconds = settings_.pause_ms / 1000;
  for (std::size_t i = 0; i < n; ++i) {
    // Pen-state changes between successive samples, counted sample by sample: the runs may
    // leave out the trial's last sample (MeasureSettings::like).
    if (m.last_state >= 0 && m.last_state != s.on_surface[i]) ++m.interruptions;
    m.last_state = s.on_surface[i];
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
    // A stroke of one sample (or two, the second shared with the next piece, as a segment's
    // edge may cut them) has no turns.
    const std::size_t kept = shares_end ? 2 : 1;
    if (stroke.size() <= kept) continue;
    const std::size_t counted = stroke.size() - kept;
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
  // The median reorders the speeds: their mean and deviation are summed before it.
  Statistics& speed = totals_.speed;
  totals_.speed_summary.mean = speed.mean();
  totals_.speed_summary.sd = speed.sd();
  totals_.speed_summary.median = speed.median();
  totals_.speed_summary.max = speed.max();
  return column_values(kTrialColumns, totals_);
}

TrialMeasures measure_trial(const TrialSignals& s, const MeasureSettings& settings) {
  TrialMeasurer measurer(settings, s.size());
  measurer.add(s);
  return measurer.result();
}

TrialMeasures measure_samples(std::span<const RecordedSample> samples, bool has_pressure,
                              const MeasureSettings& settings, std::size_t window) {
  TrialMeasurer measurer(settings, samples.size());
  for_each_signal_part(samples, has_pressure, settings, window,
                       [&](const TrialSignals& part, std::size_t) { measurer.add(part); });
  return measurer.result();
}

StrokeMeasures measure_stroke(const TrialSignals& s, const Stroke& stroke) {
  StrokeTotals k{.start = s.time[stroke.begin],
                 .end = s.time[stroke.end - 1],
                 .duration = duration(s, stroke),
                 .samples = stroke.size(),
                 .length = path_length(s, stroke)};
  Statistics speed;
  for (std::size_t i = stroke.begin; i < stroke.end; ++i) {
    k.extent.add(s.x[i], s.y[i]);
    // A piece cut at a speed minimum starts with the speed of the step that reached it,
    // which belongs to the piece before.
    if (i > stroke.begin) speed.add(s.speed[i]);
  }
  // Here the deviation is summed over the speeds as the median leaves them.
  k.speed.mean = speed.mean();
  k.speed.median = speed.median();
  k.speed.sd = speed.sd();
  k.speed.max = speed.max();
  return column_values(kStrokeColumns, k);
}

}  // namespace vovirido::measures
