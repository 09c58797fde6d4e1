#pragma once
// The numbers a paper reports, from a trial's signals: one row per trial and one per stroke.
// Every value is a double; NaN stands for a missing value (an empty cell in the tables).

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "measures/measure_columns.h"
#include "signals/measure_settings.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {

inline constexpr auto kTrialMeasureNames = column_names(kTrialColumns);
using TrialMeasures = std::array<double, kTrialMeasureNames.size()>;

// The values of kTrialColumns, in that order.
TrialMeasures measure_trial(const TrialSignals& measured, const MeasureSettings& settings);

// The same, worked out over a trial's signals given in parts, each of whole pen runs in
// recording order, so that a long trial's signals need not be held whole (see
// measure_recorded_trial). The sums and statistics are taken in the same order as over the
// whole signals, so the values are the same.
class TrialMeasurer {
 public:
  // `samples`: how many the trial has, to make room for their speeds once.
  TrialMeasurer(const MeasureSettings& settings, std::size_t samples);
  ~TrialMeasurer();
  TrialMeasurer(const TrialMeasurer&) = delete;
  TrialMeasurer& operator=(const TrialMeasurer&) = delete;

  void add(const TrialSignals& part);
  TrialMeasures result();  // once, after the last part

 private:
  const MeasureSettings& settings_;
  TrialTotals totals_;
};

// The measures of a trial's samples, as measure_trial gives them for compute_signals of the
// samples, worked out a few thousand samples at a time; `window` is smoothing_window's.
TrialMeasures measure_samples(std::span<const RecordedSample> samples, bool has_pressure,
                              const MeasureSettings& settings, std::size_t window);

inline constexpr auto kStrokeMeasureNames = column_names(kStrokeColumns);
using StrokeMeasures = std::array<double, kStrokeMeasureNames.size()>;

// The values of kStrokeColumns for one of signals.strokes.
StrokeMeasures measure_stroke(const TrialSignals& measured, const Stroke& stroke);

// "on_surface" or "in_air", the stroke's kind in the tables.
std::string_view stroke_kind(const Stroke& stroke);

// The number of sign changes between successive first differences of the values that are
// not NaN, differences of at most `flat` passed over: each turn from rising to falling or back
// counts once, a flat top or bottom included.
std::size_t sign_changes_of_difference(std::span<const double> values, double flat = 0);

}  // namespace vovirido::measures
