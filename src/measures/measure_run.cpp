#include "measures/measure_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "measures/hover_measures.h"
#include "measures/measure_settings_check.h"
#include "measures/segment_rows.h"
#include "measures/trial_measures.h"
#include "readers/recording_reader.h"
#include "readers/trial_parts.h"
#include "readers/trial_samples.h"
#include "signals/trial_signals.h"
#include "base/number_text.h"
#include "titles/trial_table.h"
#include "titles/trial_titles.h"

namespace vovirido::measures {
namespace {

bool table_exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

// The trials.csv tables of the request's folders, and where each of their columns goes.
class TrialsColumns {
 public:
  // `hover`: the table has the hover columns.
  TrialsColumns(const MeasureRequest& request, bool hover) {
    if (!request.trials_columns) return;
    std::set<std::string> used;
    for (const std::string& name : table_columns(request.per, request.group_columns, request.settings.spiral(), hover)) {
      used.insert(name);
    }
    for (const TrialGroup& group : request.groups) {
      for (const std::string& file : group.files) {
        if (file.empty()) continue;
        const std::filesystem::path path = trials_table_path(file);
        if (tables_.contains(path) || !table_exists(path)) continue;
        Table& table = tables_.try_emplace(path, path).first->second;
        std::map<std::string, std::size_t> seen;  // how often each name came so far in this table
        for (const std::string& name : table.rows.column_names()) {
          // Tables share a column by name; a name repeated within one table is another column.
          const std::pair<std::string, std::size_t> key{name, ++seen[name]};
          const auto known = std::find(names_.begin(), names_.end(), key);
          if (known != names_.end()) {
            table.places.push_back(static_cast<std::size_t>(known - names_.begin()));
            continue;
          }
          table.places.push_back(add_column(key, used));
        }
      }
    }
    // Then the trials' own columns (an ioHub condition row's) that no trials.csv has.
    for (const TrialGroup& group : request.groups) {
      const std::vector<TrialColumns> own = own_trial_columns(group.files, request.reading);
      for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i].empty() || own_.contains(group.files[i])) continue;
        Own& trial = own_[group.files[i]];
        std::map<std::string, std::size_t> seen;
        for (const TrialColumn& column : own[i]) {
          const std::pair<std::string, std::size_t> key{column.name, ++seen[column.name]};
          const auto known = std::find(names_.begin(), names_.end(), key);
          trial.places.push_back(known != names_.end() ? static_cast<std::size_t>(known - names_.begin())
                                                       : add_column(key, used));
          trial.values.push_back(column.value);
        }
      }
    }
  }

  const std::vector<std::string>& columns() const { return columns_; }

  // The cells of a trial file's row, one per column; missing where its table has none.
  std::vector<std::optional<std::string>> cells(const std::string& file, std::vector<std::string>& warnings) {
    std::vector<std::optional<std::string>> cells(columns_.size());
    if (file.empty()) return cells;
    // The trial's own columns first: its trials.csv row's cells take their place.
    if (const auto own = own_.find(file); own != own_.end()) {
      for (std::size_t i = 0; i < own->second.places.size(); ++i) cells[own->second.places[i]] = own->second.values[i];
    }
    const auto found = tables_.find(trials_table_path(file));
    if (found == tables_.end()) return cells;
    Table& table = found->second;
    const std::string base_name = path_base_name(file);
    const TrialTable::Row* row = table.rows.row_for(base_name);
    if (!row) {
      warnings.push_back("No matching row in trials.csv for " + base_name + ".");
      return cells;
    }
    for (std::size_t i = 0; i < row->size() && i < table.places.size(); ++i) cells[table.places[i]] = (*row)[i];
    return cells;
  }

 private:
  struct Table {
    explicit Table(const std::filesystem::path& path) : rows(path) {}
    TrialTable rows;
    std::vector<std::size_t> places;  // the column of each of the table's columns
  };
  std::map<std::filesystem::path, Table> tables_;
  struct Own {
    std::vector<std::size_t> places;  // the column of each of the trial's own columns
    std::vector<std::string> values;
  };
  std::map<std::string, Own> own_;  // by trial file, for the trials that have own columns

  // Adds the column of a name and its occurrence; gives its place.
  std::size_t add_column(const std::pair<std::string, std::size_t>& key, std::set<std::string>& used) {
    names_.push_back(key);
    columns_.push_back(free_name(key.second == 1 ? key.first : key.first + "_" + std::to_string(key.second), used));
    used.insert(columns_.back());
    return names_.size() - 1;
  }
  // A name no other column of the table has: as it is, else prefixed "trials_", else that
  // numbered from 2, so that no two columns share a name and no value hides another.
  static std::string free_name(const std::string& name, const std::set<std::string>& used) {
    if (!used.contains(name)) return name;
    const std::string prefixed = "trials_" + name;
    std::string candidate = prefixed;
    for (std::size_t k = 2; used.contains(candidate); ++k) candidate = prefixed + "_" + std::to_string(k);
    return candidate;
  }

  std::vector<std::pair<std::string, std::size_t>> names_;  // as in the tables: name, its occurrence

  std::vector<std::string> columns_;  // as in the output
};

}  // namespace

namespace {

// Whether the table has the hover columns, and the run's first trial when it was read to see.
struct HoverScan {
  bool columns = false;
  std::optional<TrialSamples> first_trial;
};

// The pen state the run's trials are read with.
PenStateSource pen_state_source(const MeasureRequest& request) {
  return request.settings.like_handwriting_features() ? PenStateSource::kRecorded : PenStateSource::kLiftRule;
}

HoverScan scan_hover(const MeasureRequest& request) {
  HoverScan scan;
  if (request.per == Per::kSample) return scan;
  if (request.reading.out_of_range_ms) {
    scan.columns = true;
    return scan;
  }
  bool first = true;  // the run's first trial
  for (const TrialGroup& group : request.groups) {
    for (std::size_t i = 0; i < group.files.size(); ++i, first = false) {
      if (i < group.read.size() && group.read[i]) {
        if (group.read[i]->records_hover()) scan.columns = true;
        if (scan.columns) return scan;
        continue;
      }
      // Only the formats that can record the pen's height or range are read to see whether they
      // do; a file that cannot be read fails in its turn.
      std::error_code ignored;
      const std::optional<TrialPartAddress> part = trial_part_of(group.files[i]);
      if (!std::filesystem::is_regular_file(part ? part->file : std::filesystem::path(group.files[i]), ignored)) {
        continue;  // a pipe is read once
      }
      try {
        const RecordingFormat* format = find_recording_format(detect_format(group.files[i], request.reading));
        if (!format || !format->may_record_hover) continue;
        TrialSamples samples = load_trial_samples(group.files[i], request.reading, pen_state_source(request));
        if (!samples.trial.records_hover()) continue;
        scan.columns = true;
        // The run starts with it: it is not read again.
        if (first) scan.first_trial = std::move(samples);
        return scan;
      } catch (const std::exception&) {
      }
    }
  }
  return scan;
}

}  // namespace

bool hover_columns(const MeasureRequest& request) { return scan_hover(request).columns; }

namespace {

// The samples of the trial's longest run on the surface.
std::size_t longest_stroke(const std::vector<RecordedSample>& samples) {
  std::size_t longest = 0, current = 0;
  for (const RecordedSample& sample : samples) {
    current = sample.on_surface ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return longest;
}

// Durations, speeds and pauses taken over times that go back are wrong without a sign (a
// negative duration, a pause longer than the trial), and which sample is out of place cannot
// be told: such a trial is refused, as a recording whose times do not increase is when read.
void refuse_times_going_back(const std::string& file, const RecordedTrial& trial) {
  std::string where;
  if (trial.time_back_line != 0) {
    where = ", line " + std::to_string(trial.time_back_line);
  } else {
    const auto back = std::adjacent_find(trial.samples.begin(), trial.samples.end(),
                                         [](const RecordedSample& a, const RecordedSample& b) { return b.time < a.time; });
    if (back == trial.samples.end()) return;
    where = ", sample " + std::to_string(back - trial.samples.begin() + 2);
  }
  throw RecordingError(file + where +
                       ": the time is earlier than the sample's before it; the measures need times in recording order");
}

// handwriting-sample drops the in-air samples before the first touch and after the last lift
// as it reads a trial; a trial that never touches the surface it cannot read.
void keep_from_first_touch_to_last_lift(const std::string& file, RecordedTrial& trial) {
  std::vector<RecordedSample>& samples = trial.samples;
  const auto touches = [](const RecordedSample& sample) { return sample.on_surface; };
  const auto first = std::find_if(samples.begin(), samples.end(), touches);
  if (first == samples.end()) {
    throw RecordingError(file + ": the trial has no samples on the surface, which --like handwriting-features needs");
  }
  const auto begin = static_cast<std::size_t>(first - samples.begin());
  const auto end = static_cast<std::size_t>(std::find_if(samples.rbegin(), samples.rend(), touches).base() -
                                            samples.begin());
  const auto keep = [&](auto& values) {
    if (values.size() != samples.size()) return;  // a channel not recorded
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(end), values.end());
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(begin));
  };
  // The channels beside the samples first, while they still have the samples' length.
  keep(trial.channels.height);
  keep(trial.channels.azimuth);
  keep(trial.channels.altitude);
  keep(trial.channels.range);
  std::vector<std::pair<std::size_t, std::size_t>> without_pressure;
  for (const auto& [from, to] : trial.without_pressure) {
    const std::size_t kept_from = std::max(from, begin), kept_to = std::min(to, end);
    if (kept_from < kept_to) without_pressure.emplace_back(kept_from - begin, kept_to - begin);
  }
  trial.without_pressure = std::move(without_pressure);
  keep(samples);
}

}  // namespace

namespace {

// The group and trials.csv columns, then (per segment) the segments file's.
std::vector<std::string> all_label_columns(const MeasureRequest& request, const TrialsColumns& trials,
                                           const SegmentRows* segments) {
  std::vector<std::string> columns = request.group_columns;
  columns.insert(columns.end(), trials.columns().begin(), trials.columns().end());
  if (segments) {
    const std::vector<std::string> added = segments->columns(table_columns(request.per, columns));
    columns.insert(columns.end(), added.begin(), added.end());
  }
  return columns;
}

}  // namespace

std::vector<std::string> label_columns(const MeasureRequest& request) {
  const TrialsColumns trials(request, hover_columns(request));
  std::optional<SegmentRows> segments;
  if (request.per == Per::kSegment) segments.emplace(request, nullptr);
  return all_label_columns(request, trials, segments ? &*segments : nullptr);
}

std::vector<std::string> run_measures(const MeasureRequest& request, TableSink& sink, const MeasureEvents& events) {
  check_measure_settings(request.settings);
  HoverScan scan = scan_hover(request);
  const bool hover = scan.columns;
  TrialsColumns trials(request, hover);
  std::optional<SegmentRows> segments;
  if (request.per == Per::kSegment) segments.emplace(request, events.warning);
  const std::vector<std::string> labels = all_label_columns(request, trials, segments ? &*segments : nullptr);
  sink.columns(table_columns(request.per, labels, request.settings.spiral(), hover));

  std::size_t total = 0, done = 0;
  for (const TrialGroup& group : request.groups) total += group.files.size();
  std::vector<std::string> failures;
  std::size_t index = 0;  // of the trial over every group
  for (const TrialGroup& group : request.groups) {
    for (std::size_t i = 0; i < group.files.size(); ++i, ++index) {
      const std::string& file = group.files[i];
      // How messages name the trial: its file, or its number for a trial from no file.
      const std::string named = file.empty() ? "trial " + std::to_string(i + 1) : file;
      std::vector<std::string> warnings;
      stop_if_requested(events.stop);
      try {
        const bool like_reference = request.settings.like_handwriting_features();
        TrialSamples samples = i < group.read.size() && group.read[i] ? TrialSamples{.trial = *group.read[i]}
                               : index == 0 && scan.first_trial     ? std::move(*scan.first_trial)
                                                                    : load_trial_samples(file, request.reading,
                                                                                         pen_state_source(request));
        if (samples.trial.samples.empty()) throw RecordingError(named + ": the trial has no samples");
        for (std::string& warning : samples.warnings) warnings.push_back(std::move(warning));
        refuse_times_going_back(named, samples.trial);
        if (like_reference) keep_from_first_touch_to_last_lift(named, samples.trial);
        const RecordedTrial& trial = samples.trial;
        stop_if_requested(events.stop);
        const std::size_t window = smoothing_window(trial.samples, request.settings);
        if (request.settings.smooth_ms > 0 && window < 5) {
          // A parabola through 3 samples passes through each of them: nothing would change.
          warnings.push_back(named + ": --smooth " + shortest_text(request.settings.smooth_ms) +
                             " spans fewer than 5 samples at this trial's sampling interval, so it does not smooth");
        } else if (const std::size_t longest = longest_stroke(trial.samples); window > longest) {
          // scipy's savgol_filter refuses such a window; here each run is its own parabola.
          warnings.push_back(named + ": --smooth " + shortest_text(request.settings.smooth_ms) + " spans " +
                             std::to_string(window) + " samples, more than any of its strokes on the surface holds (" +
                             std::to_string(longest) + " at most), so each is smoothed as one parabola");
        }
        TrialLabels row{.file = file, .trial = i + 1};
        for (const std::string& label : group.labels) {
          row.labels.push_back(label.empty() ? std::nullopt : std::optional<std::string>(label));
        }
        for (std::optional<std::string>& cell : trials.cells(file, warnings)) row.labels.push_back(std::move(cell));
        std::optional<TrialHover> trial_hover_of;
        if (hover) trial_hover_of = trial_hover(trial, request.reading.out_of_range_ms, request.settings.units_per_mm);
        const TrialHover* hovering = trial_hover_of ? &*trial_hover_of : nullptr;
        if (request.per == Per::kTrial && !request.settings.spiral()) {
          // One row: the signals are worked out a part at a time, never held whole. The
          // spiral's fit needs them whole.
          const TrialMeasures measures = measure_samples(trial.samples, trial.has_pressure, request.settings, window);
          if (hovering) {
            write_trial_row(sink, row, measures, measure_hover(*hovering, 0, trial.samples.size()));
          } else {
            write_trial_row(sink, row, measures);
          }
        } else if (request.per == Per::kSample && !segments) {
          // Rows a part of the signals at a time, as for the one row per trial.
          write_sample_rows(sink, row, trial.samples, trial.has_pressure, request.settings, window, events.stop);
        } else {
          TrialSignals signals;
          compute_signals(trial.samples, trial.has_pressure, request.settings, window, signals);
          stop_if_requested(events.stop);
          if (segments) {
            segments->write(sink, row, index, trial, signals, warnings, hovering);
          } else {
            write_trial_rows(sink, request.per, row, signals, request.settings, hovering);
          }
        }
      } catch (const PlotStopRequested&) {
        throw;  // the caller's, not the trial's
      } catch (const std::exception& failure) {
        const std::string message = failure.what();
        // Readers name the file in their messages; say which file where one does not.
        failures.push_back(message.find(named) == std::string::npos ? named + ": " + message : message);
      }
      if (events.warning) {
        for (const std::string& warning : warnings) events.warning(warning);
      }
      if (events.progress) events.progress(++done, total);
    }
  }
  return failures;
}

}  // namespace vovirido::measures
