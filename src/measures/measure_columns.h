#pragma once
// The measures' columns of the tables, each with its name and how its value is read: per
// trial from its totals (and the reference spiral's fit), per stroke from the stroke's sums,
// per sample from the trial's signals. A table's columns stand in the order listed here; a
// new column is one more entry (and, when it needs one, a new total in measure_totals.h).

#include <array>
#include <cstddef>
#include <string_view>

#include "measures/measure_totals.h"
#include "signals/spiral_fit.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {

template <class Value>
struct MeasureColumn {
  std::string_view name;
  double (*value)(const Value&);
};

inline constexpr MeasureColumn<TrialTotals> kTrialColumns[] = {
    {"duration", [](const TrialTotals& m) { return m.samples == 0 ? kMissing : clock_step(m.first_time, m.last_time); }},
    {"duration_on_surface", [](const TrialTotals& m) { return m.samples_on_surface == 0 ? kMissing : m.on_surface_time; }},
    {"duration_in_air", [](const TrialTotals& m) { return m.in_air_runs == 0 ? kMissing : m.in_air_time; }},
    {"strokes", [](const TrialTotals& m) { return static_cast<double>(m.strokes); }},
    {"interruptions", [](const TrialTotals& m) { return static_cast<double>(m.interruptions); }},
    {"path_length", [](const TrialTotals& m) { return m.samples_on_surface == 0 ? kMissing : m.length; }},
    {"width", [](const TrialTotals& m) { return m.extent.width(); }},
    {"height", [](const TrialTotals& m) { return m.extent.height(); }},
    {"speed_mean", [](const TrialTotals& m) { return m.speed_summary.mean; }},
    {"speed_median", [](const TrialTotals& m) { return m.speed_summary.median; }},
    {"speed_sd", [](const TrialTotals& m) { return m.speed_summary.sd; }},
    {"speed_max", [](const TrialTotals& m) { return m.speed_summary.max; }},
    {"speed_cv",
     [](const TrialTotals& m) { return m.speed_summary.mean > 0 ? m.speed_summary.sd / m.speed_summary.mean : kMissing; }},
    {"acceleration_mean", [](const TrialTotals& m) { return m.acceleration.mean(); }},
    {"acceleration_sd", [](const TrialTotals& m) { return m.acceleration.sd(); }},
    {"jerk_mean", [](const TrialTotals& m) { return m.jerk.mean(); }},
    {"ncv", [](const TrialTotals& m) { return m.per_stroke(m.velocity_changes); }},
    {"nca", [](const TrialTotals& m) { return m.per_stroke(m.acceleration_changes); }},
    {"pressure_mean", [](const TrialTotals& m) { return m.pressure.mean(); }},
    {"pressure_sd", [](const TrialTotals& m) { return m.pressure.sd(); }},
    {"pauses", [](const TrialTotals& m) { return static_cast<double>(m.pauses); }},
    {"pause_time", [](const TrialTotals& m) { return m.pause_time; }},
    {"samples", [](const TrialTotals& m) { return static_cast<double>(m.samples); }},
    {"samples_in_air", [](const TrialTotals& m) { return static_cast<double>(m.samples - m.samples_on_surface); }},
};

inline constexpr MeasureColumn<StrokeTotals> kStrokeColumns[] = {
    {"start", [](const StrokeTotals& k) { return k.start; }},
    {"end", [](const StrokeTotals& k) { return k.end; }},
    {"duration", [](const StrokeTotals& k) { return k.duration; }},
    {"samples", [](const StrokeTotals& k) { return static_cast<double>(k.samples); }},
    {"length", [](const StrokeTotals& k) { return k.length; }},
    {"width", [](const StrokeTotals& k) { return k.extent.width(); }},
    {"height", [](const StrokeTotals& k) { return k.extent.height(); }},
    {"speed_mean", [](const StrokeTotals& k) { return k.speed.mean; }},
    {"speed_median", [](const StrokeTotals& k) { return k.speed.median; }},
    {"speed_sd", [](const StrokeTotals& k) { return k.speed.sd; }},
    {"speed_max", [](const StrokeTotals& k) { return k.speed.max; }},
};

// Where some trial records the pen's height or range (or --out-of-range is given): last in the
// rows of trials, strokes and segments. Empty without an in-air sample; the heights, without one known.
inline constexpr MeasureColumn<HoverTotals> kHoverColumns[] = {
    {"duration_hover", [](const HoverTotals& h) { return h.in_air_samples == 0 ? kMissing : h.hover_time; }},
    {"duration_out_of_range", [](const HoverTotals& h) { return h.in_air_samples == 0 ? kMissing : h.out_of_range_time; }},
    {"hover_path_length", [](const HoverTotals& h) { return h.in_air_samples == 0 ? kMissing : h.hover_length; }},
    {"hover_height_mean", [](const HoverTotals& h) { return h.height.mean(); }},
    {"hover_height_min", [](const HoverTotals& h) { return h.lowest; }},
};

// After the per-trial measures when the trials are fitted to the reference spiral.
inline constexpr MeasureColumn<SpiralReport> kSpiralColumns[] = {
    {"spiral_a", [](const SpiralReport& r) { return r.fit.a; }},
    {"spiral_b", [](const SpiralReport& r) { return r.fit.b; }},
    {"spiral_centre_x", [](const SpiralReport& r) { return r.fit.centre_x; }},
    {"spiral_centre_y", [](const SpiralReport& r) { return r.fit.centre_y; }},
    {"deviation_mean", [](const SpiralReport& r) { return r.deviation_mean; }},
    {"deviation_max", [](const SpiralReport& r) { return r.deviation_max; }},
    {"hausdorff", [](const SpiralReport& r) { return r.hausdorff; }},
};

// One sample of a trial's signals, or of a part of them that follows `strokes_before` strokes.
struct SampleAt {
  const TrialSignals& s;
  std::size_t i;
  std::size_t strokes_before = 0;
};

inline constexpr MeasureColumn<SampleAt> kSampleColumns[] = {
    {"stroke",
     [](const SampleAt& at) {
       const std::uint32_t k = at.s.stroke[at.i];
       return k == kNoStroke ? kMissing : static_cast<double>(at.strokes_before + k + 1);
     }},
    {"pen", [](const SampleAt& at) { return static_cast<double>(at.s.on_surface[at.i]); }},
    {"time", [](const SampleAt& at) { return at.s.time[at.i]; }},
    {"x", [](const SampleAt& at) { return at.s.x[at.i]; }},
    {"y", [](const SampleAt& at) { return at.s.y[at.i]; }},
    {"pressure", [](const SampleAt& at) { return at.s.pressure[at.i]; }},
    {"speed", [](const SampleAt& at) { return at.s.speed[at.i]; }},
    {"vx", [](const SampleAt& at) { return at.s.vx[at.i]; }},
    {"vy", [](const SampleAt& at) { return at.s.vy[at.i]; }},
    {"acceleration", [](const SampleAt& at) { return at.s.acceleration[at.i]; }},
    {"jerk", [](const SampleAt& at) { return at.s.jerk[at.i]; }},
};

// The names of some columns, in their order.
template <class Value, std::size_t N>
constexpr std::array<std::string_view, N> column_names(const MeasureColumn<Value> (&columns)[N]) {
  std::array<std::string_view, N> names{};
  for (std::size_t k = 0; k < N; ++k) names[k] = columns[k].name;
  return names;
}

// The values of some columns read from one value, in their order.
template <class Value, std::size_t N>
std::array<double, N> column_values(const MeasureColumn<Value> (&columns)[N], const Value& from) {
  std::array<double, N> values{};
  for (std::size_t k = 0; k < N; ++k) values[k] = columns[k].value(from);
  return values;
}

}  // namespace vovirido::measures
