/*
 * Assigns labelled time segments to trials, from a segments file or from the recordings
 * themselves, and turns them into colour levels and swatch texts. shown_segments and own_segments
 * fill the same ShownSegments: per trial the segments of the shown level, and one track for each
 * level. A segment or trial that does not fit becomes a warning, while a level that cannot be
 * shown at all throws. A segment's place in its trial's list decides its colour in both
 * segment_levels and segment_swatch_labels, so the order of those lists must be kept.
 */
#include "engine/prepare/trial_segments.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <stdexcept>

#include "base/engine_errors.h"
#include "engine/look/colour_scale.h"
#include "readers/segments_file.h"
#include "signals/segment_places.h"

namespace vovirido {
namespace {

std::string level_list(const std::vector<std::string>& levels) {
  std::string text;
  for (const std::string& level : levels) text += (text.empty() ? "" : ", ") + level;
  return text;
}

// Engine errors pass through unchanged; other runtime errors keep their text but become
// MoviePlotterError, so callers handle one type.
SegmentTable read_table(const std::string& file) {
  try {
    return read_segments_file(file);
  } catch (const MoviePlotterError&) {
    throw;
  } catch (const std::runtime_error& failure) {
    // Unreadable or malformed: its message names the file, the line and the column.
    throw MoviePlotterError(failure.what());
  }
}

}  // namespace

ShownSegments shown_segments(const std::string& file, const std::optional<std::string>& level,
                             const std::vector<std::string>& trials) {
  const SegmentTable table = read_table(file);
  ShownSegments shown;
  shown.of_trial.resize(trials.size());
  if (table.levels.empty()) throw MoviePlotterError(table.source + " holds no segment");
  // Without a level asked for, the last one listed is shown; the check above guarantees there is
  // one.
  shown.level = level.value_or(table.levels.back());
  if (std::find(table.levels.begin(), table.levels.end(), shown.level) == table.levels.end())
    throw MoviePlotterError(table.source + " has no segment of level " + shown.level + " (its levels: " +
                            level_list(table.levels) + ")");
  shown.levels = table.levels;
  // Sized for every trial and level up front, so a level without segments in a trial still has its
  // empty track.
  shown.tracks_of_trial.assign(trials.size(), std::vector<std::vector<ShownSegment>>(table.levels.size()));
  shown.warnings = table.warnings;
  const SegmentTrialMatcher matcher(trials, table.folder);
  // Points into `table`, which must stay unchanged until the function ends. Holds the segments of
  // all levels, not just the shown one.
  std::vector<std::vector<const Segment*>> of_trial(trials.size());
  for (const Segment& segment : table.segments) {
    bool ambiguous = false;
    const std::optional<std::size_t> trial = matcher.match(segment.file, ambiguous);
    // An unmatched segment costs a warning, not the run; `ambiguous` only chooses its wording.
    if (!trial) {
      shown.warnings.push_back(segment_place(table.source, segment, segment.file) +
                               (ambiguous ? ": more than one trial given has that base name (name it by its path)"
                                          : ": it names no trial given"));
      continue;
    }
    of_trial[*trial].push_back(&segment);
    const ShownSegment drawn{segment.label, segment.start, segment.end};
    // The track is the level's position in the table, which must list each segment's level: with
    // levels word and letter, a letter segment goes to track 1.
    const auto level = std::find(table.levels.begin(), table.levels.end(), segment.level);
    shown.tracks_of_trial[*trial][static_cast<std::size_t>(level - table.levels.begin())].push_back(drawn);
    if (segment.level == shown.level) shown.of_trial[*trial].push_back(drawn);
  }
  for (std::size_t i = 0; i < trials.size(); ++i) {
    // Segments that straddle or overlap others, worded as the measures per segment word them.
    if (!of_trial[i].empty()) measures::place_segments(of_trial[i], table.levels, table.source, trials[i], shown.warnings);
  }
  for (std::size_t i = 0; i < trials.size(); ++i) {
    // A point list has an empty name, which no segment could be expected to give, so it gets no
    // warning.
    if (of_trial[i].empty() && !trials[i].empty())
      shown.warnings.push_back(trials[i] + ": no segment of " + table.source + " names this trial");
  }
  return shown;
}

// `recordings` runs parallel to `trials`, with null for a trial without one. The first pass
// collects the levels of all trials, the second sorts segments into tracks; they cannot be merged,
// since the number of tracks is known only after the first.
ShownSegments own_segments(const std::string& level, const std::vector<const RecordedTrial*>& recordings,
                           const std::vector<std::string>& trials) {
  ShownSegments shown;
  shown.level = level;
  shown.of_trial.resize(trials.size());
  std::vector<std::string> levels;  // of every trial, in their first trial's order
  for (std::size_t i = 0; i < trials.size(); ++i) {
    const RecordedTrial* recording = recordings[i];
    const std::string named = trials[i].empty() ? "trial " + std::to_string(i + 1) : trials[i];
    if (!recording || recording->segments.empty()) {
      shown.warnings.push_back(named + ": the trial has no segments of its own (give them with 'segments')");
      continue;
    }
    for (const std::string& own : recording->segment_levels) {
      // Levels keep the order of first appearance: word, letter in one trial and letter, stroke in
      // the next give word, letter, stroke.
      if (std::find(levels.begin(), levels.end(), own) == levels.end()) levels.push_back(own);
    }
    for (const Segment& segment : recording->segments) {
      if (segment.level == level) shown.of_trial[i].push_back({segment.label, segment.start, segment.end});
    }
    // Only a warning, since another trial may have the level; this trial's other levels still fill
    // their tracks.
    if (shown.of_trial[i].empty()) {
      shown.warnings.push_back(named + ": the trial has no segment of level " + level + " (its levels: " +
                               level_list(recording->segment_levels) + ")");
    }
  }
  // The strip's band tracks: each trial's own segments under the levels of all of them.
  shown.levels = levels;
  shown.tracks_of_trial.assign(trials.size(), std::vector<std::vector<ShownSegment>>(levels.size()));
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (!recordings[i]) continue;
    for (const Segment& segment : recordings[i]->segments) {
      const auto track = std::find(levels.begin(), levels.end(), segment.level);
      if (track == levels.end()) continue;
      shown.tracks_of_trial[i][static_cast<std::size_t>(track - levels.begin())].push_back(
          {segment.label, segment.start, segment.end});
    }
  }
  // One trial with the level is enough; the error comes only when there would be nothing to show
  // in any.
  const bool shown_somewhere = std::any_of(shown.of_trial.begin(), shown.of_trial.end(),
                                           [](const std::vector<ShownSegment>& of) { return !of.empty(); });
  if (!shown_somewhere) {
    throw MoviePlotterError(levels.empty()
                                ? std::string("Setting 'show_level' shows the trials' own segments, and none has any: "
                                              "give 'segments' too.")
                                : "Setting 'show_level' names level " + level +
                                      ", which no trial's own segments have (their levels: " + level_list(levels) +
                                      ")");
  }
  return shown;
}

// Sample times count from the trial's start, while segment times are on the recorded clock, so
// `start` is taken off the latter. Samples need not be sorted, as each is looked up on its own.
std::vector<std::uint8_t> segment_levels(const TrialPoints& samples, double start,
                                         const std::vector<ShownSegment>& segments, double black_pressure) {
  // The segments' bounds on the trial's clock (both times less the same start, so a sample at
  // a bound stays inside), sorted: each bound and each stretch between two is a region that
  // one segment, the first in the file's order that covers it, colours. Painting the regions
  // in the file's order, each once, keeps the work near-linear however the segments overlap.
  std::vector<double> bounds;
  bounds.reserve(2 * segments.size());
  for (const ShownSegment& s : segments) {
    bounds.push_back(s.start - start);
    bounds.push_back(s.end - start);
  }
  std::sort(bounds.begin(), bounds.end());
  // Equal bounds merge, so each time has one index and segments that touch share a region.
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  // Region 2j is bound j, region 2j + 1 the stretch after it.
  const std::size_t regions = 2 * bounds.size();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> holder(regions, kNone);
  std::vector<std::size_t> next_free(regions + 1);  // the first region from r on not yet coloured
  std::iota(next_free.begin(), next_free.end(), std::size_t{0});
  // Follows the links to the first uncoloured region, then points every region passed straight at
  // it, so later searches jump over the coloured run.
  const auto free_from = [&](std::size_t r) {
    std::size_t root = r;
    while (next_free[root] != root) root = next_free[root];
    while (next_free[r] != root) r = std::exchange(next_free[r], root);
    return root;
  };
  // Finds a segment's bound exactly because callers repeat the same subtraction that filled
  // `bounds`.
  const auto bound_index = [&](double t) {
    return static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), t) - bounds.begin());
  };
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const std::size_t last = 2 * bound_index(segments[k].end - start);
    // Both end bounds are included, so a segment of no length still colours its one bound. If the
    // end lies before the start the loop does not run.
    for (std::size_t r = free_from(2 * bound_index(segments[k].start - start)); r <= last; r = free_from(r)) {
      holder[r] = k;
      // Linking to the next region marks this one as coloured, so a later segment cannot take it
      // over.
      next_free[r] = r + 1;
    }
  }
  std::vector<std::uint8_t> levels;
  levels.reserve(samples.size());
  for (const Point& p : samples) {
    const std::size_t j = bound_index(p.t);
    // An exact hit takes the bound's region, otherwise the stretch before bound j. Before the
    // first bound, or without segments, there is no region; after the last bound the region exists
    // but has no holder.
    const std::size_t region = j < bounds.size() && bounds[j] == p.t ? 2 * j : j > 0 ? 2 * j - 1 : kNone;
    const std::size_t segment = region == kNone ? kNone : holder[region];
    // Outside the segments the ink keeps its pressure shade, raised to kSegmentShadeFloor where it
    // would fall below.
    levels.push_back(segment == kNone ? std::max(kSegmentShadeFloor, pressure_shade(p.z, black_pressure))
                                      : segment_level(segment));
  }
  return levels;
}

// The texts are indexed by colour level and gathered over all trials, so segments that share a
// level share a text. Levels in between that no segment uses stay as empty texts, which keeps the
// index equal to the level.
std::vector<std::string> segment_swatch_labels(const std::vector<std::vector<ShownSegment>>& of_trial) {
  constexpr std::size_t kShown = 3;  // labels before the ellipsis
  std::vector<std::vector<std::string>> labels;
  for (const std::vector<ShownSegment>& segments : of_trial) {
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const std::size_t colour = segment_level(k);
      if (labels.size() <= colour) labels.resize(colour + 1);
      std::vector<std::string>& named = labels[colour];
      // A label repeated under one colour is listed once, in order of first appearance.
      if (std::find(named.begin(), named.end(), segments[k].label) == named.end()) named.push_back(segments[k].label);
    }
  }
  std::vector<std::string> texts;
  for (const std::vector<std::string>& named : labels) {
    std::string text;
    // The entry after the third adds only the ellipsis: a, b, c, d, e becomes "a, b, c…", while
    // exactly three labels get none.
    for (std::size_t k = 0; k < named.size() && k <= kShown; ++k)
      text += k == kShown ? "\u2026" : (k == 0 ? "" : ", ") + named[k];
    texts.push_back(text);
  }
  return texts;
}

}  // namespace vovirido
