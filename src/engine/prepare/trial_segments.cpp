#include "engine/prepare/trial_segments.h"

#include <algorithm>
#include <stdexcept>

#include "base/engine_errors.h"
#include "engine/look/colour_scale.h"
#include "readers/segments_file.h"

namespace vovirido {
namespace {

std::string level_list(const std::vector<std::string>& levels) {
  std::string text;
  for (const std::string& level : levels) text += (text.empty() ? "" : ", ") + level;
  return text;
}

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
  shown.level = level.value_or(table.levels.back());
  if (std::find(table.levels.begin(), table.levels.end(), shown.level) == table.levels.end())
    throw MoviePlotterError(table.source + " has no segment of level " + shown.level + " (its levels: " +
                            level_list(table.levels) + ")");
  shown.warnings = table.warnings;
  const SegmentTrialMatcher matcher(trials, table.folder);
  std::vector<bool> named(trials.size(), false);
  for (const Segment& segment : table.segments) {
    bool ambiguous = false;
    const std::optional<std::size_t> trial = matcher.match(segment.file, ambiguous);
    if (!trial) {
      shown.warnings.push_back(segment_place(table.source, segment, segment.file) +
                               (ambiguous ? ": more than one trial given has that base name (name it by its path)"
                                          : ": it names no trial given"));
      continue;
    }
    named[*trial] = true;
    if (segment.level == shown.level) shown.of_trial[*trial].push_back({segment.label, segment.start, segment.end});
  }
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (!named[i] && !trials[i].empty())
      shown.warnings.push_back(trials[i] + ": no segment of " + table.source + " names this trial");
  }
  return shown;
}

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
      if (std::find(levels.begin(), levels.end(), own) == levels.end()) levels.push_back(own);
    }
    for (const Segment& segment : recording->segments) {
      if (segment.level == level) shown.of_trial[i].push_back({segment.label, segment.start, segment.end});
    }
    if (shown.of_trial[i].empty()) {
      shown.warnings.push_back(named + ": the trial has no segment of level " + level + " (its levels: " +
                               level_list(recording->segment_levels) + ")");
    }
  }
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

std::vector<std::uint8_t> segment_levels(const TrialPoints& samples, double start,
                                         const std::vector<ShownSegment>& segments, double black_pressure) {
  std::vector<std::uint8_t> levels;
  levels.reserve(samples.size());
  for (const Point& p : samples) {
    // Both times less the same start, so a sample at a segment's bound stays inside it.
    const auto holds = [&](const ShownSegment& s) { return s.start - start <= p.t && p.t <= s.end - start; };
    const auto segment = std::find_if(segments.begin(), segments.end(), holds);
    levels.push_back(segment == segments.end()
                         ? std::max(kSegmentShadeFloor, pressure_shade(p.z, black_pressure))
                         : segment_level(static_cast<std::size_t>(segment - segments.begin())));
  }
  return levels;
}

std::vector<std::string> segment_swatch_labels(const std::vector<std::vector<ShownSegment>>& of_trial) {
  constexpr std::size_t kShown = 3;  // labels before the ellipsis
  std::vector<std::vector<std::string>> labels;
  for (const std::vector<ShownSegment>& segments : of_trial) {
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const std::size_t colour = segment_level(k);
      if (labels.size() <= colour) labels.resize(colour + 1);
      std::vector<std::string>& named = labels[colour];
      if (std::find(named.begin(), named.end(), segments[k].label) == named.end()) named.push_back(segments[k].label);
    }
  }
  std::vector<std::string> texts;
  for (const std::vector<std::string>& named : labels) {
    std::string text;
    for (std::size_t k = 0; k < named.size() && k <= kShown; ++k)
      text += k == kShown ? "\u2026" : (k == 0 ? "" : ", ") + named[k];
    texts.push_back(text);
  }
  return texts;
}

}  // namespace vovirido
