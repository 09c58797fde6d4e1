#pragma once
// Where the kinematics strip's parts lie under a frame and the value range of each panel:
// laid out once for all trials when they are prepared, so the panels of all trials compare.

#include <cstddef>
#include <vector>

#include "settings/movie_settings.h"
#include "signals/strip_signals.h"

namespace vovirido {

struct PreparedTrials;
struct PreparedTrial;

struct StripPanel {
  StripSignal signal = StripSignal::kSpeed;
  double low = 0, high = 1;  // the value range shown, bottom to top
};

// Where the strip's parts lie, in movie pixels (frame pixels at 72 dpi); the strip's own rows
// count from 0.
struct StripLayout {
  std::vector<StripPanel> panels;
  int panel_rows = 0;  // each panel's height
  int axis_rows = 0;   // the seconds under the last panel
  int rows = 0;        // the whole strip: panels and axis, made even
  int left = 0;        // first column of the time axis
  int right = 0;       // one past its last column
  bool cut_ticks = false;  // ticks at the cuts between strokes (MovieSettings::strip_shows_cuts)
  bool millimetres = false;  // lengths in mm (units_per_mm given): the units read "mm/s"
};

// Columns left and right of the time axis, in movie pixels.
inline constexpr int kStripLabelColumns = 58;  // the names, units and ranges left of the time axis
inline constexpr int kStripRightColumns = 8;   // room for the last second's label

// The trial's time axis runs from 0 to its last drawn sample.
double strip_duration(const PreparedTrial& trial);

// The strip of the prepared trials on a frame `width` pixels wide: each signal's range fixed by
// the settings or the 1st to 99th percentile of its values over all trials (on their time axes).
// Throws MoviePlotterError naming a signal a trial's format does not record, and its file.
StripLayout strip_layout(const PreparedTrials& trials, const MovieSettings& settings, int width);

}  // namespace vovirido
