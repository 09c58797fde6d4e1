/*
 * Turns the segments of a trial into table rows. The constructor resolves a segments file once,
 * sorting its segments by trial; `write` then runs per trial, taking the file's segments or,
 * without a file, the trial's own. Both sources share the rest of the path: placing, level filter,
 * labels, parent, measures, pause and hover. The object keeps a reference to the request and
 * pointers into its segment table, so both must outlive it.
 */
#include "measures/segment_rows.h"

#include <algorithm>
#include <stdexcept>

#include "measures/hover_measures.h"
#include "measures/segment_measures.h"
#include "readers/segments_file.h"
#include "signals/segment_places.h"

namespace vovirido::measures {
namespace {

// The order, group after group, sets the trial numbers `write` takes as `index`: with groups of 2
// and 3 files, the second group's first file is number 2.
std::vector<std::string> run_trials(const MeasureRequest& request) {
  std::vector<std::string> trials;
  for (const TrialGroup& group : request.groups) trials.insert(trials.end(), group.files.begin(), group.files.end());
  return trials;
}

std::string level_list(const std::vector<std::string>& levels) {
  std::string text;
  for (const std::string& level : levels) text += (text.empty() ? "" : ", ") + level;
  return text;
}

}  // namespace

SegmentRows::SegmentRows(const MeasureRequest& request, const std::function<void(const std::string&)>& warn)
    : request_(request) {
  const std::vector<std::string> trials = run_trials(request);
  of_trial_.resize(trials.size());
  const SegmentTable* table = request.segments.get();
  if (!table) return;
  // Checked before any matching, so a wrong level stops the run before a row is written.
  if (!request.level.empty() && std::find(table->levels.begin(), table->levels.end(), request.level) == table->levels.end())
    throw std::invalid_argument(table->source + " has no segment of level " + request.level + " (its levels: " +
                                level_list(table->levels) + ")");
  if (warn) {
    for (const std::string& warning : table->warnings) warn(warning);
  }
  const SegmentTrialMatcher matcher(trials, table->folder);
  for (const Segment& segment : table->segments) {
    bool ambiguous = false;
    const std::optional<std::size_t> trial = matcher.match(segment.file, ambiguous);
    if (trial) {
      of_trial_[*trial].push_back(&segment);
    } else if (warn) {
      warn(segment_place(table->source, segment, segment.file) +
           (ambiguous ? ": more than one trial given has that base name (name it by its path)"
                      : ": it names no trial given"));
    }
  }
}

std::vector<std::string> SegmentRows::columns(const std::vector<std::string>& taken) const {
  std::vector<std::string> names;
  if (!request_.segments) return names;
  for (const std::string& name : request_.segments->other_columns) {
    // With "age" taken, a file column "age" becomes "segments_age". The order stays that of
    // other_columns, in which `write` fills the cells.
    names.push_back(std::find(taken.begin(), taken.end(), name) != taken.end() ? "segments_" + name : name);
  }
  return names;
}

void SegmentRows::write(TableSink& sink, const TrialLabels& labels, std::size_t index, const RecordedTrial& trial,
                        const TrialSignals& signals, std::vector<std::string>& warnings, const TrialHover* hover) const {
  const SegmentTable* table = request_.segments.get();
  std::vector<const Segment*> segments;
  if (table) {
    segments = of_trial_[index];
  } else {
    for (const Segment& segment : trial.segments) segments.push_back(&segment);
  }
  const std::string source = table ? table->source : labels.file;
  const std::vector<std::string>& levels = table ? table->levels : trial.segment_levels;
  if (segments.empty()) {
    warnings.push_back(labels.file + ": " +
                       (table ? "no segment of " + table->source + " names this trial"
                              : std::string("the trial has no segments of its own (give them with --segments)")));
    return;
  }
  // With a file the constructor has already checked the level, so this concerns trials with their
  // own segments, whose levels may differ from one to the next.
  if (!request_.level.empty() && std::find(levels.begin(), levels.end(), request_.level) == levels.end()) {
    warnings.push_back(labels.file + ": the trial has no segment of level " + request_.level + " (its levels: " +
                       level_list(levels) + ")");
    return;
  }
  // Segments of every level are placed, before the level filter in the loop: `parent` is an index
  // into `placed`, and a row must be able to name a parent the filter leaves out.
  const std::vector<PlacedSegment> placed = place_segments(segments, levels, source, labels.file, warnings);
  const bool in_order = std::is_sorted(signals.time.begin(), signals.time.end());
  SegmentMeasurer measurer(request_.settings);
  TrialLabels row = labels;
  const std::size_t own_cells = row.labels.size();
  const std::size_t file_cells = table ? table->other_columns.size() : 0;
  for (const PlacedSegment& place : placed) {
    const Segment& segment = *place.segment;
    if (!request_.level.empty() && segment.level != request_.level) continue;
    // Drops the file cells of the previous segment and keeps the trial's own labels.
    row.labels.resize(own_cells);
    for (std::size_t k = 0; k < file_cells; ++k) {
      // A segment with fewer cells than the file has columns is filled up with missing ones, so
      // that rows keep one width: 1 cell under 3 columns gives 2 missing.
      row.labels.emplace_back(k < segment.cells.size() ? std::optional<std::string>(segment.cells[k]) : std::nullopt);
    }
    write_segment_labels(sink, row, segment.level, segment.label, segment.start, segment.end);
    if (place.parent) {
      sink.text(placed[*place.parent].segment->label);
    } else {
      sink.missing_text();
    }
    const auto [first, end] = samples_between(signals.time, in_order, segment.start, segment.end);
    // `measure` needs at least one sample; an empty range gets a row all the same, with 0 samples
    // and the other measures missing.
    if (first < end) {
      for (double value : measurer.measure(signals, first, end)) sink.number(value);
    } else {
      warnings.push_back(segment_place(source, segment, labels.file) + ": it holds no sample of the trial");
      for (std::string_view name : kTrialMeasureNames) sink.number(name == "samples" ? 0.0 : kMissing);
    }
    sink.number(place.pause_before);
    if (hover) {
      for (double value : measure_hover(*hover, first, end)) sink.number(value);
    }
    sink.end_row();
  }
}

}  // namespace vovirido::measures
