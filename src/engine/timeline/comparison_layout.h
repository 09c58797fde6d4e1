#pragma once
// The layout of a movie that compares trials: the trials in groups played at once, each in a
// cell of a grid laid out as the figures' contact sheet (or all in one plot area, overlaid).
// All cells of a group start together (or end together); the group holds until its longest
// trial ends, then the usual hold and blank follow before the next group. The timeline has one
// draw, hold and blank stretch per group, numbered by group; the cells' own drawing schedules
// are kept here.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/grid_text.h"
#include "engine/timeline/movie_segment.h"
#include "settings/movie_settings.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/timeline/timeline.h"

namespace vovirido {

// The cells of each frame for `trials` trials: the grid of --side-by-side, one overlaid.
ComparisonGrid comparison_frame_cells(const MovieSettings& settings, std::size_t trials);

// The trials (from 0) of each group played together, in order: groups of the --side-by-side
// grid's cells; overlaid without a grid, all trials at once.
std::vector<std::vector<int>> comparison_groups(const MovieSettings& settings, std::size_t trials);

// One trial of a group: where it lies and how it is drawn.
struct ComparisonCell {
  int trial = 0;               // from 0
  int column = 0, row = 0;     // in the grid, from the top left
  long long delay = 0;         // group frames before its first draw frame (--align end)
  std::vector<FrameList> schedule;  // per draw frame, the points that appear in it
  double time_factor = 1;      // trial seconds per movie second at speed 1 (--time normalised)
};

struct ComparisonGroup {
  std::vector<ComparisonCell> cells;
  long long draw_frames = 0;  // its longest trial's
};

struct ComparisonLayout {
  int columns = 1, rows = 1;  // cells per frame (one, overlaid)
  std::vector<ComparisonGroup> groups;
  Timeline timeline;          // per group a draw, hold and blank stretch; ds_num is the group
};

// Lays out the trials for the settings' comparison (settings.comparing()). A trial whose times
// need absurdly many frames fails with a MoviePlotterError that names it and its file.
ComparisonLayout lay_out_comparison(const PreparedTrials& trials, const MovieSettings& settings);

// The layout as the dry run's plan shows it: the grid, and per group its frames and cells.
nlohmann::ordered_json comparison_plan(const ComparisonLayout& layout, const MovieSettings& settings);

}  // namespace vovirido
