#include "measure_calls.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "measures/measure_run.h"
#include "readers/trials_table_name.h"
#include "measures/measure_settings_check.h"
#include "measures/measure_table.h"
#include "engine/api/movie_plotter.h"
#include "settings_keywords.h"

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
  void end_row() override { at_ = 0; }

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
  std::vector<Column> columns_;
  std::size_t at_ = 0;
};

std::vector<std::string> trial_paths(py::handle trials) {
  const py::object fspath = py::module_::import("os").attr("fspath");
  if (py::isinstance<py::str>(trials) || py::hasattr(trials, "__fspath__")) return {fspath(trials).cast<std::string>()};
  std::vector<std::string> paths;
  for (py::handle trial : trials) paths.push_back(fspath(trial).cast<std::string>());
  // A trials.csv among the paths (a glob of a folder takes it) titles the trials and is none.
  std::vector<std::string> left_out;
  paths = without_trials_tables(paths, left_out);
  for (const std::string& table : left_out) {
    if (PyErr_WarnEx(PyExc_UserWarning, skipped_trials_table_note(table).c_str(), 1) != 0) throw py::error_already_set();
  }
  return paths;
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
    throw py::value_error(bad.what());
  }
  request.groups.push_back({.files = trial_paths(trials)});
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

  ColumnsSink sink;
  std::vector<std::string> warnings, failures;
  {
    py::gil_scoped_release unlocked;
    const measures::MeasureEvents events{.warning = [&warnings](const std::string& w) { warnings.push_back(w); }};
    try {
      failures = measures::run_measures(request, sink, events);
    } catch (const std::invalid_argument& bad) {  // a level the segments do not have
      failures = {bad.what()};
    }
  }
  const py::object warn = py::module_::import("warnings").attr("warn");
  for (const std::string& warning : warnings) warn(warning, py::module_::import("builtins").attr("UserWarning"), 2);
  if (!failures.empty()) {
    std::string message;
    for (const std::string& failure : failures) message += (message.empty() ? "" : "\n") + failure;
    throw MoviePlotterError(message);
  }
  return sink.to_python();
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
