#pragma once
// Where the kinematics strip's parts lie under a frame and the value range of each panel:
// laid out once for all trials when they are prepared, so the panels of all trials compare.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/look/look.h"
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
  // With the segments shown: one band track per level (top first) between the panels and the
  // axis, kBandTrackRows each; `shown_track` is the level the ink shows.
  std::vector<std::string> tracks;
  std::size_t shown_track = 0;
  int rows_without_tracks = 0;  // the strip's rows had it no tracks (the replay page's strip: its tracks are drawn apart)

  int tracks_top() const { return panel_rows * static_cast<int>(panels.size()); }
  // The rows the cursor crosses: the panels and the tracks.
  int cursor_rows() const { return tracks_top() + kBandTrackRows * static_cast<int>(tracks.size()); }
};

// The layout without its band tracks, as the replay page's player draws the strip (the page
// draws the segments' tracks under it on their own).
void leave_out_band_tracks(StripLayout& layout);

// Columns left and right of the time axis, in movie pixels.
inline constexpr int kStripLabelColumns = 58;  // the names, units and ranges left of the time axis
inline constexpr int kStripRightColumns = 8;   // room for the last second's label

// The trial's time axis runs from 0 to its last drawn sample.
double strip_duration(const PreparedTrial& trial);

// The strip of the prepared trials on a frame `width` pixels wide: each signal's range fixed by
// the settings or the 1st to 99th percentile of its values over all trials (on their time axes),
// and a band track for each level of the segments shown.
// Throws MoviePlotterError naming a signal a trial's format does not record, and its file.
StripLayout strip_layout(const PreparedTrials& trials, const MovieSettings& settings, int width);

}  // namespace vovirido
