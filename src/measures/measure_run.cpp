#include "measures/measure_run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "measures/measure_settings_check.h"
#include "measures/segment_rows.h"
#include "measures/trial_measures.h"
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
  explicit TrialsColumns(const MeasureRequest& request) {
    std::vector<std::string> taken = table_columns(request.per, request.group_columns);
    if (!request.trials_columns) return;
    for (const TrialGroup& group : request.groups) {
      for (const std::string& file : group.files) {
        const std::filesystem::path path = trials_table_path(file);
        if (tables_.contains(path) || !table_exists(path)) continue;
        Table& table = tables_.try_emplace(path, path).first->second;
        for (const std::string& name : table.rows.column_names()) {
          const auto known = std::find(names_.begin(), names_.end(), name);
          if (known != names_.end()) {
            table.places.push_back(static_cast<std::size_t>(known - names_.begin()));
            continue;
          }
          table.places.push_back(names_.size());
          names_.push_back(name);
          const bool collides = std::find(taken.begin(), taken.end(), name) != taken.end();
          columns_.push_back(collides ? "trials_" + name : name);
        }
      }
    }
  }

  const std::vector<std::string>& columns() const { return columns_; }

  // The cells of a trial file's row, one per column; missing where its table has none.
  std::vector<std::optional<std::string>> cells(const std::string& file, std::vector<std::string>& warnings) {
    std::vector<std::optional<std::string>> cells(columns_.size());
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
  std::vector<std::string> names_;    // as in the tables
  std::vector<std::string> columns_;  // as in the output
};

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
  const TrialsColumns trials(request);
  std::optional<SegmentRows> segments;
  if (request.per == Per::kSegment) segments.emplace(request, nullptr);
  return all_label_columns(request, trials, segments ? &*segments : nullptr);
}

std::vector<std::string> run_measures(const MeasureRequest& request, TableSink& sink, const MeasureEvents& events) {
  check_measure_settings(request.settings);
  TrialsColumns trials(request);
  std::optional<SegmentRows> segments;
  if (request.per == Per::kSegment) segments.emplace(request, events.warning);
  const std::vector<std::string> labels = all_label_columns(request, trials, segments ? &*segments : nullptr);
  sink.columns(table_columns(request.per, labels, request.settings.spiral()));

  std::size_t total = 0, done = 0;
  for (const TrialGroup& group : request.groups) total += group.files.size();
  std::vector<std::string> failures;
  std::size_t index = 0;  // of the trial over every group
  for (const TrialGroup& group : request.groups) {
    for (std::size_t i = 0; i < group.files.size(); ++i, ++index) {
      const std::string& file = group.files[i];
      std::vector<std::string> warnings;
      try {
        TrialSamples samples = load_trial_samples(file, request.reading);
        if (samples.trial.samples.empty()) throw RecordingError(file + ": the trial has no samples");
        for (std::string& warning : samples.warnings) warnings.push_back(std::move(warning));
        const RecordedTrial& trial = samples.trial;
        const std::size_t window = smoothing_window(trial.samples, request.settings);
        if (request.settings.smooth_ms > 0 && window < 5) {
          // A parabola through 3 samples passes through each of them: nothing would change.
          warnings.push_back(file + ": --smooth " + shortest_text(request.settings.smooth_ms) +
                             " spans fewer than 5 samples at this trial's sampling interval, so it does not smooth");
        }
        TrialLabels row{.file = file, .trial = i + 1};
        for (const std::string& label : group.labels) {
          row.labels.push_back(label.empty() ? std::nullopt : std::optional<std::string>(label));
        }
        for (std::optional<std::string>& cell : trials.cells(file, warnings)) row.labels.push_back(std::move(cell));
        if (request.per == Per::kTrial && !request.settings.spiral()) {
          // One row: the signals are worked out a part at a time, never held whole. The
          // spiral's fit needs them whole.
          write_trial_row(sink, row, measure_samples(trial.samples, trial.has_pressure, request.settings, window));
        } else {
          TrialSignals signals;
          compute_signals(trial.samples, trial.has_pressure, request.settings, window, signals);
          if (segments) {
            segments->write(sink, row, index, trial, signals, warnings);
          } else {
            write_trial_rows(sink, request.per, row, signals, request.settings);
          }
        }
      } catch (const std::exception& failure) {
        const std::string message = failure.what();
        // Readers name the file in their messages; say which file where one does not.
        failures.push_back(message.find(file) == std::string::npos ? file + ": " + message : message);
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
