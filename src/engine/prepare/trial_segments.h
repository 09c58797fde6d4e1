#pragma once
// The segments a picture shows: those of one level of a segments file, given to the trials
// they name, and the colour level of each drawn sample they hold.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readers/point.h"
#include "readers/recorded_trial.h"

namespace vovirido {

// One segment as the ink shows it; times on the trial's recorded clock, in seconds.
struct ShownSegment {
  std::string label;
  double start = 0;
  double end = 0;
};

struct ShownSegments {
  std::string level;                             // the level shown
  std::vector<std::string> levels;               // every level of the file, top first
  std::vector<std::vector<ShownSegment>> of_trial;  // per trial, the shown level's, in the file's order
  // Per trial, per level of `levels`: its segments in the file's order (the strip's band tracks).
  std::vector<std::vector<std::vector<ShownSegment>>> tracks_of_trial;
  std::vector<std::string> warnings;             // as vovirido-measure --per segment words them
};

// Reads the segments file and gives each trial (its file as given; empty: a point list) the
// segments of `level` (none: the file's lowest level) that name it, every level's for the
// strip's band tracks, and warnings for segments that match no trial, trials no segment names
// and segments that break the hierarchy (straddling or overlapping). Throws MoviePlotterError
// when the file cannot be read or has no segment of that level.
ShownSegments shown_segments(const std::string& file, const std::optional<std::string>& level,
                             const std::vector<std::string>& trials);

// The trials' own segments of `level` (a UNIPEN file's .SEGMENT lines), with `recordings` per
// trial (null: none, as for a point file). A trial without such segments is a warning; throws
// MoviePlotterError when no trial has a segment of that level.
ShownSegments own_segments(const std::string& level, const std::vector<const RecordedTrial*>& recordings,
                           const std::vector<std::string>& trials);

// The colour level of each drawn sample (trial time, from `start` on the recorded clock): the
// palette's level of the segment that holds it (its number among the trial's, from 0, in the
// palette's cycle), else its plain shade, raised above the palette's levels.
std::vector<std::uint8_t> segment_levels(const TrialPoints& samples, double start,
                                         const std::vector<ShownSegment>& segments, double black_pressure);

// The labels of each of the palette's colours over every trial's segments: those of the
// segments in that colour, each once, in order (at most 3, then an ellipsis).
std::vector<std::string> segment_swatch_labels(const std::vector<std::vector<ShownSegment>>& of_trial);

}  // namespace vovirido
