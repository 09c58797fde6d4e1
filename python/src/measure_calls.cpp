#include "measure_calls.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "measures/measure_record.h"
#include "measures/measure_run.h"
#include "readers/trial_parts.h"
#include "readers/trials_table_name.h"
#include "measures/measure_settings_check.h"
#include "measures/measure_table.h"
#include "engine/api/movie_plotter.h"
#include "base/stop_request.h"
#include "keyword_wording.h"
#include "readers/trial_samples.h"
#include "settings_keywords.h"
#include "trial.h"

namespace py = pybind11;

namespace vovirido::python {
namespace {

// Columns gathered cell by cell without the GIL; turned into Python objects afterwards.
class ColumnsSink : public measures::TableSink {
 public:
  struct Column {
    std::string name;
    bool numeric = false;
    std::vector<double> numbers;
    std::vector<std::optional<std::string>> texts;
  };

  void columns(const std::vector<std::string>& names) override {
    for (const std::string& name : names) columns_.push_back({.name = name});
  }
  void text(std::string_view cell) override { next().texts.emplace_back(std::string(cell)); }
  void missing_text() override { next().texts.emplace_back(std::nullopt); }
  void number(double cell) override {
    Column& column = next();
    column.numeric = true;
    column.numbers.push_back(cell);
  }
  // A long table is asked to stop between rows too, now and then.
  explicit ColumnsSink(StopRequested stop) : stop_(std::move(stop)) {}

  void end_row() override {
    at_ = 0;
    if (++rows_ % kRowsBetweenStops == 0) stop_if_requested(stop_);
  }

  py::dict to_python() const {
    py::list names;
    py::dict data;
    for (const Column& column : columns_) {
      names.append(column.name);
      if (column.numeric || column.texts.empty()) {
        py::array_t<double> values(static_cast<py::ssize_t>(column.numbers.size()));
        std::copy(column.numbers.begin(), column.numbers.end(), values.mutable_data());
        data[py::str(column.name)] = values;
      } else {
        py::list values;
        for (const std::optional<std::string>& text : column.texts) {
          values.append(text ? py::object(py::str(*text)) : py::object(py::none()));
        }
        data[py::str(column.name)] = values;
      }
    }
    py::dict table;
    table["columns"] = names;
    table["data"] = data;
    return table;
  }

 private:
  Column& next() { return columns_[at_++]; }
  static constexpr std::size_t kRowsBetweenStops = 1 << 16;
  std::vector<Column> columns_;
  std::size_t at_ = 0;
  std::size_t rows_ = 0;
  StopRequested stop_;
};

// Ctrl-C, asked without the GIL: the KeyboardInterrupt is kept to be raised once the run
// has stopped and the GIL is back.
class InterruptCheck {
 public:
  bool operator()() {
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() == 0) return false;
    interrupt_.emplace();  // takes the pending error
    return true;
  }
  // With the GIL: raises what stopped the run.
  [[noreturn]] void raise() {
    if (interrupt_) throw *interrupt_;
    throw MoviePlotterError("Measuring stopped.");
  }

 private:
  std::optional<py::error_already_set> interrupt_;
};

// A Trial's points and its samples in the air, as a trial file's are measured: points without
// pressure are in the air too. The hover of a recording's Trial comes along.
RecordedTrial recorded_trial(const Trial& trial) { return measures::interleaved_trial(trial.points, trial.in_air); }

// in_sequence: a trials.csv among the paths (a glob of a folder takes it) titles the trials
// and is none.
// A path of a file of several trials is each of its trials, as the commands take it.
void add_trial(measures::TrialGroup& group, py::handle item, bool in_sequence, const ImportOptions& reading) {
  if (py::isinstance<Trial>(item)) {
    const Trial& trial = item.cast<const Trial&>();
    group.read.resize(group.files.size());
    group.files.push_back(trial.source);
    group.read.emplace_back(recorded_trial(trial));
    return;
  }
  std::string path = py::module_::import("os").attr("fsdecode")(item).cast<std::string>();
  if (in_sequence && is_trials_table(path)) {
    if (PyErr_WarnEx(PyExc_UserWarning, skipped_trials_table_note(path).c_str(), 1) != 0) throw py::error_already_set();
    return;
  }
  std::vector<std::string> trials;
  {
    py::gil_scoped_release release;  // reads the file
    trials = with_trial_parts({path}, reading);
  }
  for (std::string& trial : trials) group.files.push_back(std::move(trial));
}

// One trial (a Trial or a path) or a sequence of them, as make_movie takes them.
measures::TrialGroup trial_group(py::handle trials, const ImportOptions& reading) {
  measures::TrialGroup group;
  if (py::isinstance<Trial>(trials) || py::isinstance<py::str>(trials) || py::isinstance<py::bytes>(trials) ||
      py::hasattr(trials, "__fspath__")) {
    add_trial(group, trials, false, reading);
  } else {
    for (py::handle item : py::iter(trials)) add_trial(group, item, true, reading);
  }
  return group;
}

}  // namespace

py::dict measure_table(py::handle trials, const std::string& per, const py::kwargs& keywords,
                       const std::string& function, const SegmentsArgument& segments) {
  measures::MeasureRequest request;
  const std::optional<measures::Per> table = measures::parse_per(per);
  if (!table)
    throw py::value_error("per must be \"trial\", \"stroke\", \"sample\" or \"segment\", not \"" + per + "\"");
  request.per = *table;
  request.trials_columns = *table != measures::Per::kSample;
  request.settings = measure_settings_from_keywords(keywords, function, request.reading);
  if (request.settings.spiral() && request.per != measures::Per::kTrial)
    throw py::value_error("template=\"spiral\" gives one fit per trial: use it with per=\"trial\"");
  try {
    measures::check_measure_settings(request.settings);
  } catch (const measures::MeasureSettingsError& bad) {
    throw py::value_error(keyword_wording(bad.what()));
  }
  request.groups.push_back(trial_group(trials, request.reading));
  const bool segments_given = segments.path || segments.text;
  if (request.per != measures::Per::kSegment && (segments_given || segments.level))
    throw py::value_error(std::string(segments_given ? "segments" : "level") + " is for per=\"segment\"");
  request.level = segments.level.value_or("");
  try {
    if (segments.path) {
      request.segments = std::make_shared<const SegmentTable>(read_segments_file(*segments.path, segments.levels));
    } else if (segments.text) {
      request.segments = std::make_shared<const SegmentTable>(
          read_segments(CsvReader::from_string(*segments.text, ',', 0, "the segments data frame"), "", segments.levels));
    }
  } catch (const std::exception& bad) {  // a file that cannot be read, or a bad cell
    throw MoviePlotterError(bad.what());
  }

  InterruptCheck interrupted;
  const StopRequested stop = [&interrupted] { return interrupted(); };
  ColumnsSink sink(stop);
  std::vector<std::string> warnings, failures;
  bool stopped = false;
  {
    py::gil_scoped_release unlocked;
    const measures::MeasureEvents events{.warning = [&warnings](const std::string& w) { warnings.push_back(w); },
                                         .stop = stop};
    try {
      failures = measures::run_measures(request, sink, events);
    } catch (const PlotStopRequested&) {
      stopped = true;  // raised below, with the GIL
    } catch (const std::invalid_argument& bad) {  // a level the segments do not have
      failures = {bad.what()};
    }
  }
  if (stopped) interrupted.raise();
  const py::object warn = py::module_::import("warnings").attr("warn");
  for (const std::string& warning : warnings)
    warn(keyword_wording(warning), py::module_::import("builtins").attr("UserWarning"), 2);
  if (!failures.empty()) {
    std::string message;
    for (const std::string& failure : failures) message += (message.empty() ? "" : "\n") + keyword_wording(failure);
    throw MoviePlotterError(message);
  }
  py::dict result = sink.to_python();
  // What the numbers are, as the command's --record gives it.
  py::dict units;
  for (py::handle column : result["columns"]) {
    const std::string name = column.cast<std::string>();
    if (auto unit = measures::column_unit(name, request.settings.units_per_mm.has_value())) units[py::str(name)] = *unit;
  }
  result["units"] = units;
  return result;
}

void bind_measures(py::module_& module) {
  module.def(
      "_measure_table",
      [](py::handle trials, const std::string& per, const std::string& function, std::optional<std::string> segments_path,
         std::optional<std::string> segments_text, std::optional<std::string> level, std::vector<std::string> levels,
         const py::kwargs& keywords) {
        return measure_table(trials, per, keywords, function,
                             {std::move(segments_path), std::move(segments_text), std::move(level), std::move(levels)});
      },
      "The table of vovirido.measure and vovirido.signals as columns; called by them.");
}

}  // namespace vovirido::python
