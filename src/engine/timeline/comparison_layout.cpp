/*
 * Splits the trials into groups by grid capacity, gives each trial a cell with its own drawing
 * schedule, and strings the groups into one timeline. The grid is computed first, because it sets
 * both the group size and a cell's place. Each group's longest duration is then found before its
 * cells are laid out, since normalised timing scales against it. A running clock carries the next
 * frame number and the elapsed trial seconds from group to group. The plan is read back from the
 * finished layout, pairing each group with its draw segment by number.
 */
#include "engine/timeline/comparison_layout.h"

#include <algorithm>

#include "engine/timeline/trial_timeline.h"
#include "base/engine_errors.h"

namespace vovirido {
namespace {

// Trials per group and the grid's cells.
ComparisonGrid cells_of(const MovieSettings& settings, std::size_t trials) {
  ComparisonGrid grid;
  if (!settings.side_by_side.empty()) {
    if (const std::optional<ComparisonGrid> asked = comparison_grid_text(settings.side_by_side)) grid = *asked;
  } else {
    grid.columns = static_cast<int>(std::max<std::size_t>(1, trials));  // overlaid: all at once
  }
  // Rows left open are rounded up so that every trial fits in one frame: 7 trials in 3 columns
  // give (7 + 2) / 3 = 3 rows.
  if (grid.rows <= 0) {
    const auto columns = static_cast<std::size_t>(grid.columns);
    grid.rows = static_cast<int>(std::max<std::size_t>(1, (trials + columns - 1) / columns));
  }
  return grid;
}

// One trial's drawing schedule in its cell; `longest` is the group's longest duration.
ComparisonCell lay_out_cell(const PreparedTrials& trials, int trial, double longest, const MovieSettings& settings) {
  const TrialPoints& samples = trials.trials[static_cast<std::size_t>(trial)].samples;
  ComparisonCell cell{.trial = trial};
  MovieSettings timing = settings;
  const double duration = _ds_duration(samples);
  // A duration of 0 keeps the factor at 1; a factor of 0 would make the schedule's time step 0.
  if (settings.comparison_time == "normalised" && duration > 0 && longest > 0) {
    // Stretched to the longest: its clock runs slower by duration / longest.
    cell.time_factor = duration / longest;
    // The smaller factor shortens the time step per frame. With durations of 2 and 8 seconds the
    // factor is 0.25, so the short trial advances a quarter as far per frame and takes about as
    // many frames as the long one.
    timing.speedup_factor = settings.speedup_factor * cell.time_factor;
  }
  try {
    // The schedule holds spans into the trial's samples, so the prepared trials must outlive the
    // layout and keep their points in place.
    cell.schedule = Timeline::draw_schedule(samples, timing);
  } catch (const MoviePlotterError& error) {
    throw naming_trial(trials, TrialTimelineError(static_cast<std::size_t>(trial), error.what()));
  }
  // A trial of duration 0 shows finished in one frame.
  if (cell.schedule.empty()) cell.schedule.emplace_back(samples.data(), samples.size());
  return cell;
}

}  // namespace

ComparisonGrid comparison_frame_cells(const MovieSettings& settings, std::size_t trials) {
  // Only the frame collapses to one cell when overlaid; a grid given as well still sets how many
  // trials share a group.
  return settings.overlay ? ComparisonGrid{1, 1} : cells_of(settings, trials);
}

std::vector<std::vector<int>> comparison_groups(const MovieSettings& settings, std::size_t trials) {
  const ComparisonGrid grid = cells_of(settings, trials);
  const std::size_t per_group = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
  std::vector<std::vector<int>> groups;
  for (std::size_t trial = 0; trial < trials; ++trial) {
    if (trial % per_group == 0) groups.emplace_back();
    groups.back().push_back(static_cast<int>(trial));
  }
  return groups;
}

ComparisonLayout lay_out_comparison(const PreparedTrials& trials, const MovieSettings& settings) {
  const std::size_t n_trials = trials.trials.size();
  const auto columns = static_cast<std::size_t>(cells_of(settings, n_trials).columns);
  ComparisonLayout layout;
  const ComparisonGrid frame = comparison_frame_cells(settings, n_trials);
  layout.columns = frame.columns;
  layout.rows = frame.rows;

  std::vector<MovieSegment> segments;
  MovieClock clock;
  // In trial seconds, like the clock, so the final division by the speed-up factor leaves 1 / fps.
  const double frame_seconds = settings.speedup_factor / settings.fps;
  const std::vector<std::vector<int>> groups = comparison_groups(settings, n_trials);
  for (std::size_t number = 0; number < groups.size(); ++number) {
    const std::vector<int>& members = groups[number];
    double longest = 0;
    for (const int i : members)
      longest = std::max(longest, _ds_duration(trials.trials[static_cast<std::size_t>(i)].samples));

    ComparisonGroup group;
    for (std::size_t place = 0; place < members.size(); ++place) {
      ComparisonCell cell = lay_out_cell(trials, members[place], longest, settings);
      if (!settings.overlay) {
        // Cells fill row by row: in 3 columns, place 4 lands in column 1, row 1.
        cell.column = static_cast<int>(place % columns);
        cell.row = static_cast<int>(place / columns);
      }
      group.draw_frames = std::max(group.draw_frames, static_cast<long long>(cell.schedule.size()));
      group.cells.push_back(std::move(cell));
    }
    // Delays wait until all cells are laid out, because the group's frame count is final only
    // then. Schedules of 50 and 30 frames get delays of 0 and 20.
    if (settings.align == "end") {
      for (ComparisonCell& cell : group.cells)
        cell.delay = group.draw_frames - static_cast<long long>(cell.schedule.size());
    }

    // The segment carries no frame lists, as the schedules stay in the cells; its first frame is
    // taken before the clock advances.
    segments.push_back({SegmentKind::kDraw, static_cast<int>(number), {}, group.draw_frames, clock.next_frame});
    clock.next_frame += group.draw_frames;
    // A group of duration 0 still shows its one frame.
    clock.seconds += longest > 0 ? longest : frame_seconds;
    // The group's hold shows its cells, not one trial's frame list.
    Timeline::append_pauses(segments, clock, static_cast<int>(number), {}, number + 1 < groups.size(), settings);
    // Each schedule is limited on its own, but their sum is not, so the total is checked after
    // every group, before the next one is laid out.
    if (clock.next_frame > kMostMovieFrames) {
      throw MoviePlotterError("the movie would need more than " + std::to_string(kMostMovieFrames) +
                              " frames; are the times in seconds, and the frame rate and speed-up factor as meant?");
    }
    layout.groups.push_back(std::move(group));
  }
  layout.timeline = Timeline(std::move(segments), clock.seconds / settings.speedup_factor);
  return layout;
}

}  // namespace vovirido

namespace vovirido {

nlohmann::ordered_json comparison_plan(const ComparisonLayout& layout, const MovieSettings& settings) {
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  const std::vector<MovieSegment>& segments = layout.timeline.segments();
  for (std::size_t g = 0; g < layout.groups.size(); ++g) {
    const ComparisonGroup& group = layout.groups[g];
    // Hold and blank segments may lie between the draws, so a group's number is not its segment
    // index. The result is used unchecked: the layout must have a draw segment for every group, as
    // lay_out_comparison makes it.
    const auto draw = std::find_if(segments.begin(), segments.end(), [g](const MovieSegment& segment) {
      return segment.kind == SegmentKind::kDraw && segment.ds_num == static_cast<int>(g);
    });
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const ComparisonCell& cell : group.cells) {
      cells.push_back({{"trial", cell.trial},
                       {"column", cell.column},
                       {"row", cell.row},
                       {"first_draw_frame", draw->frame1 + cell.delay},
                       {"draw_frames", cell.schedule.size()}});
    }
    groups.push_back({{"frame1", draw->frame1}, {"draw_frames", group.draw_frames}, {"cells", std::move(cells)}});
  }
  return {{"mode", settings.overlay ? "overlay" : "side_by_side"},
          {"columns", layout.columns},
          {"rows", layout.rows},
          {"align", settings.align},
          {"time", settings.comparison_time},
          {"groups", std::move(groups)}};
}

}  // namespace vovirido
