/*
 * Works out the strip's geometry and the value range of each panel from the settings and all
 * prepared trials together. strip_layout reads the trials' strokes, segment levels and colour
 * scale, so those must be filled in before it is called. A layout it returns can later lose its
 * band tracks through leave_out_band_tracks, without being computed again.
 */
#include "engine/prepare/strip_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "base/engine_errors.h"
#include "engine/look/colour_scale.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"

namespace vovirido {

double strip_duration(const PreparedTrial& trial) { return trial.samples.empty() ? 0 : trial.samples.back().t; }

// Relies on rows_without_tracks, which strip_layout fills in along with the full row count.
void leave_out_band_tracks(StripLayout& layout) {
  layout.tracks.clear();
  layout.shown_track = 0;
  layout.rows = layout.rows_without_tracks;
}

StripLayout strip_layout(const PreparedTrials& trials, const MovieSettings& settings, int width) {
  StripLayout layout;
  layout.panel_rows = strip_panel_rows(settings);
  layout.axis_rows = kStripAxisRows;
  if (settings.shows_segments()) {
    layout.tracks = trials.segment_levels;
    const auto shown = std::find(layout.tracks.begin(), layout.tracks.end(), trials.shown_level);
    layout.shown_track = static_cast<std::size_t>(shown - layout.tracks.begin());
  }
  layout.rows = strip_rows(settings, layout.tracks.size());
  layout.rows_without_tracks = strip_rows(settings);
  layout.cut_ticks = settings.strip_shows_cuts();
  layout.millimetres = settings.measuring.units_per_mm.has_value();
  const int margin = static_cast<int>(std::lround(settings.h_margin * 72));
  // The two clamps keep at least one column for the time axis on a narrow frame. Width 600 with
  // margin 36 gives 94 to 556; width 50 without a margin gives 49 to 50.
  layout.left = std::min(width - 1, margin + kStripLabelColumns);
  layout.right = std::max(layout.left + 1, width - margin - kStripRightColumns);
  for (const std::string& name : settings.strip) {
    const std::optional<StripSignal> signal = strip_signal_named(name);
    if (!signal) throw MoviePlotterError("Setting 'strip' must be " + std::string(strip_signals_form()) + ", got \"" + name + "\".");
    StripPanel panel{.signal = *signal};
    // Every value on the trials' time axes, so the panels of all trials compare.
    std::vector<double> values;
    for (const PreparedTrial& trial : trials.trials) {
      if (!trial.strokes) continue;
      const std::span<const double> signal_values = strip_signal_values(trial.strokes->measured, *signal, trial.source);
      const std::vector<double>& time = trial.strokes->measured.time;
      const double duration = strip_duration(trial);
      for (std::size_t i = 0; i < signal_values.size(); ++i) {
        // Gaps in a signal and values outside the drawn time are left out, so they cannot widen
        // the range.
        if (std::isfinite(signal_values[i]) && time[i] >= 0 && time[i] <= duration) values.push_back(signal_values[i]);
      }
    }
    const auto fixed = std::find_if(settings.strip_ranges.begin(), settings.strip_ranges.end(),
                                    [&](const StripRange& range) { return range.signal == name; });
    const std::optional<ColourScale>& colours = trials.colour_scale;
    if (colours && colours->strip_labels && colour_shows_strip_signal(colours->by, name)) {
      // The ink's colours show this signal: one range for both, the colour scale's, from the
      // ink's dots (on the surface), which also takes a fixed range of either.
      panel.low = colours->low;
      panel.high = colours->high;
    } else if (fixed != settings.strip_ranges.end()) {
      panel.low = fixed->min;
      panel.high = fixed->max;
    } else if (!values.empty()) {
      // Percentiles instead of the extremes, so a few outliers do not flatten the rest of the
      // curve. Without any value the panel keeps its default 0 to 1.
      panel.low = percentile(values, 0.01);
      panel.high = percentile(values, 0.99);
    }
    // A range fixed for the strip is left as given. The negated test also catches a NaN bound; a
    // signal that stays at 3 gets 2.5 to 3.5.
    if (fixed == settings.strip_ranges.end() && !(panel.high > panel.low)) {
      // A flat signal: a unit around it, so it lies in the middle of its panel.
      panel.low -= 0.5;
      panel.high += 0.5;
    }
    layout.panels.push_back(panel);
  }
  return layout;
}

}  // namespace vovirido
