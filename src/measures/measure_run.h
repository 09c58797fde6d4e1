#pragma once
// Measuring many trials into one table: each trial read, its signals worked out and its rows
// written in turn; a trial that cannot be read fails alone and the others are still written.
// Trials come in groups (the rows of a study plan, or one group of the files given), whose
// label cells are joined to each of their rows, followed by the trial's trials.csv columns.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/stop_request.h"
#include "signals/measure_settings.h"
#include "measures/measure_table.h"
#include "readers/import_options.h"
#include "readers/segments_file.h"
#include "readers/recorded_trial.h"

namespace vovirido::measures {

struct TrialGroup {
  std::vector<std::string> labels;  // one cell per MeasureRequest::group_columns; empty: missing
  std::vector<std::string> files;   // trials numbered from 1 within the group
  // Trials already read (the Python package's Trial objects): empty, or one per file, where a
  // value is measured in place of reading its file. An empty file then means none: no file
  // cell and no trials.csv row.
  std::vector<std::optional<RecordedTrial>> read;
};

struct MeasureRequest {
  Per per = Per::kTrial;
  ImportOptions reading;
  MeasureSettings settings;
  std::vector<std::string> group_columns;
  std::vector<TrialGroup> groups;
  // Whether the trials.csv columns join the rows; the long sample table leaves them out.
  bool trials_columns = true;
  // Per segment: the segments file (none: each trial's own, as a UNIPEN file gives them) and
  // the one level whose rows are written (empty: every level).
  std::shared_ptr<const SegmentTable> segments;
  std::string level;
};

// What the run tells while it works.
struct MeasureEvents {
  std::function<void(const std::string&)> warning;        // a message about a trial that was measured
  std::function<void(std::size_t done, std::size_t total)> progress;  // after each trial
  // Asked before each trial and between the steps of one (reading, signals, rows); true ends
  // the run with PlotStopRequested. A sink may ask it too, between its rows.
  StopRequested stop;
};

// The label columns of a request: its group columns, then every column of the trials.csv
// tables beside its files in the order first met, then the trials' own columns (an ioHub
// condition row's, readers/trial_parts.h) that no trials.csv has, prefixed "trials_" where a
// name is taken and then numbered from 2; a name repeated within one table is numbered
// ("participant_2"). Where a trial's trials.csv row and its own columns both have a column, the
// row's value is written.
// Throws TitleError or CsvFileError naming a trials.csv that cannot be read.
std::vector<std::string> label_columns(const MeasureRequest& request);

// Whether the table has the hover columns (kHoverColumns): --out-of-range is given, or some
// trial records the pen's height or range. Of the trials not read yet, only those of formats
// that can record them are read to see.
bool hover_columns(const MeasureRequest& request);

// Writes the table; gives the messages of the trials that failed, each naming its file.
// Throws PlotStopRequested when asked to stop (what was written stays written).
std::vector<std::string> run_measures(const MeasureRequest& request, TableSink& sink, const MeasureEvents& events = {});

}  // namespace vovirido::measures
