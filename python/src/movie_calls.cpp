#include "movie_calls.h"

#include <optional>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>

#include "base/output_path_check.h"
#include "engine/api/engine_runs.h"
#include "engine/api/movie_plotter.h"  // the engine's error types
#include "settings/provenance.h"
#include "engine/paint/png_image.h"
#include "readers/points_reader.h"
#include "engine/api/progress_bar_text.h"
#include "readers/trial_file_loading.h"
#include "readers/trial_parts.h"
#include "readers/trials_table_name.h"
#include "titles/trial_titles.h"
#include "settings_keywords.h"

namespace py = pybind11;

namespace vovirido::python {
namespace {

std::string path_text(py::handle path) {
  return py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
}

// A trials.csv among the paths (a glob of a folder takes it) titles the trials and is none.
void warn_skipped_trials_table(const std::string& path) {
  const std::string note = skipped_trials_table_note(path);
  if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 1) != 0) throw py::error_already_set();
}

// The trials of a movie as the engine takes them, and what each is called in titles and plans.
struct MovieInputs {
  std::vector<TrialSource> data;
  std::vector<std::string> sources;  // a path, or empty for a trial made from arrays
};

// The trial a call of one trial reads at `path`: a file of several trials is refused with
// their paths, not read as its first; a file of one trial cut from its recording (an ioHub
// condition table of one row) is that trial. Reads the file: call without the GIL.
std::string single_trial_path(const std::string& path, const ImportOptions& reading, const std::string& function) {
  const std::vector<std::string> trials = with_trial_parts({path}, reading);
  if (trials.size() == 1) return trials.front();
  std::string listed;
  for (const std::string& part : trials) listed += (listed.empty() ? "" : ", ") + part;
  throw MoviePlotterError(path + " holds " + std::to_string(trials.size()) + " trials; " + function +
                          " reads one: give its path (" + listed + "), as vovirido.trial_files lists them");
}

// A path of a file of several trials is each of its trials, as the commands take it; where
// the call takes `one_trial` only, it must be one (single_trial_path).
void add_trial(MovieInputs& inputs, py::handle item, const ImportOptions& reading, bool one_trial = false) {
  if (py::isinstance<Trial>(item)) {
    const Trial& trial = item.cast<const Trial&>();
    inputs.data.emplace_back(trial.points);
    inputs.sources.push_back(trial.source);
    return;
  }
  const std::string path = path_text(item);
  if (is_trials_table(path)) {
    warn_skipped_trials_table(path);
    return;
  }
  std::vector<std::string> trials;
  {
    py::gil_scoped_release release;  // reads the file
    trials = one_trial ? std::vector<std::string>{single_trial_path(path, reading, "render")}
                       : with_trial_parts({path}, reading);
  }
  for (std::string& trial : trials) {
    inputs.data.emplace_back(trial);
    inputs.sources.push_back(std::move(trial));
  }
}

// One trial or path, or a sequence of them.
MovieInputs gather_trials(py::handle trials, const ImportOptions& reading) {
  MovieInputs inputs;
  if (py::isinstance<Trial>(trials) || py::isinstance<py::str>(trials) || py::isinstance<py::bytes>(trials) ||
      py::hasattr(trials, "__fspath__")) {
    add_trial(inputs, trials, reading);
  } else {
    for (py::handle item : py::iter(trials)) add_trial(inputs, item, reading);
  }
  return inputs;
}

// titles: None for the command's default format, False for none, a format, or one text per trial.
GeneratedTitles resolve_titles(py::handle titles, const std::vector<std::string>& sources, const ImportOptions& reading,
                               bool& with_titles) {
  with_titles = true;
  if (py::isinstance<py::bool_>(titles) && !titles.cast<bool>()) {
    with_titles = false;
    return {};
  }
  if (titles.is_none() || py::isinstance<py::str>(titles)) {
    const std::string format = titles.is_none() ? std::string(kDefaultTitleFormat) : titles.cast<std::string>();
    py::gil_scoped_release release;  // reads the trials.csv files
    return titles_from_typed_format(sources, format, own_trial_columns(sources, reading));
  }
  GeneratedTitles given;
  for (py::handle text : py::iter(titles)) {
    if (!py::isinstance<py::str>(text)) {
      throw py::type_error("titles must be texts, not '" +
                           std::string(py::str(py::type::handle_of(text).attr("__name__"))) + "'");
    }
    given.titles.push_back(text.cast<std::string>());
  }
  if (given.titles.size() != sources.size()) {
    throw MoviePlotterError("Titles must hold one text per dataset: " + std::to_string(given.titles.size()) +
                            " given for " + std::to_string(sources.size()) + " datasets.");
  }
  return given;
}

void warn_all(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
  }
}

// Everything a run needs, gathered while the GIL is held.
struct GatheredRun {
  MovieInputs inputs;
  MovieSettings settings;
  std::vector<std::string> warnings;
};

GatheredRun gather_request(py::handle trials, py::handle titles, const py::kwargs& keywords,
                            const std::string& function) {
  GatheredRun request;
  request.settings = settings_from_keywords(keywords, function);
  request.inputs = gather_trials(trials, request.settings.recordings);
  bool with_titles = true;
  GeneratedTitles resolved = resolve_titles(titles, request.inputs.sources, request.settings.recordings, with_titles);
  if (with_titles) request.settings.titles = std::move(resolved.titles);
  request.warnings = std::move(resolved.warnings);
  return request;
}

// Ctrl-C becomes KeyboardInterrupt here, thrown through the engine. Needs the GIL.
void throw_if_interrupted() {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// A run from Python. Its hooks are called without the GIL and take it only for what needs
// it: Ctrl-C becomes KeyboardInterrupt, thrown through the engine; progress goes to a callback
// or to the bar on sys.stdout; warnings wait for the GIL's return to become UserWarnings.
class PythonObserver : public RunObserver {
 public:
  // `progress`: True for the bar, False for none, or a callable taking the whole percentage.
  explicit PythonObserver(py::handle progress = py::bool_(false)) {
    if (PyCallable_Check(progress.ptr())) {
      callback_ = py::reinterpret_borrow<py::object>(progress);
    } else {
      bar_ = py::bool_(py::reinterpret_borrow<py::object>(progress));
      if (bar_) stdout_ = py::module_::import("sys").attr("stdout");
    }
  }

  void started(long long) override {
    py::gil_scoped_acquire gil;
    throw_if_interrupted();
    last_percent_ = -1;
    report(0);
  }

  void progressed(const RunProgress& progress) override {
    if (!callback_ && !bar_) return;
    py::gil_scoped_acquire gil;
    report(progress_percentage(progress.percent));
  }

  void warned(const std::string& warning) override { warnings_.push_back(warning); }

  bool stop_requested() override {
    py::gil_scoped_acquire gil;
    throw_if_interrupted();
    return false;
  }

  // With the GIL, after the run: the bar's line ends and the warnings are raised.
  void finish() {
    if (bar_) stdout_.attr("write")("\n");
    warn_all(warnings_);
  }

 private:
  void report(int percent) {
    if (percent == last_percent_) return;
    last_percent_ = percent;
    if (callback_) {
      callback_(percent);
    } else if (bar_) {
      stdout_.attr("write")(progress_bar_text(percent));
      stdout_.attr("flush")();
    }
  }

  py::object callback_;
  py::object stdout_;
  bool bar_ = false;
  int last_percent_ = -1;
  std::vector<std::string> warnings_;
};

py::array image_array(RgbImage image) {
  auto* pixels = new std::vector<std::uint8_t>(std::move(image.pixels));
  py::capsule owner(pixels, [](void* data) { delete static_cast<std::vector<std::uint8_t>*>(data); });
  return py::array_t<std::uint8_t>({image.height, image.width, 3}, pixels->data(), owner);
}

RgbImage finished_picture(std::vector<TrialSource> data, MovieSettings settings) {
  PythonObserver observer;
  RgbImage picture;
  {
    py::gil_scoped_release release;
    picture = run_finished_picture({std::move(data), std::move(settings)}, 0, observer);
  }
  observer.finish();
  return picture;
}

}  // namespace

py::list trial_files(py::handle paths, const py::kwargs& import_options) {
  const ImportOptions options = import_options_from_keywords(import_options, "trial_files");
  std::vector<std::string> files;
  if (py::isinstance<py::str>(paths) || py::hasattr(paths, "__fspath__")) {
    files.push_back(path_text(paths));
  } else {
    for (const py::handle path : paths) files.push_back(path_text(path));
  }
  std::vector<std::string> trials;
  {
    py::gil_scoped_release release;
    trials = with_trial_parts(files, options);
  }
  py::list list;
  for (const std::string& trial : trials) list.append(trial);
  return list;
}

Trial load_trial(py::handle path, const py::kwargs& import_options) {
  const ImportOptions options = import_options_from_keywords(import_options, "load_trial");
  Trial trial;
  trial.source = path_text(path);
  std::vector<std::string> warnings;
  {
    py::gil_scoped_release release;
    trial.source = single_trial_path(trial.source, options, "load_trial");
    try {
      // A format without pressure draws in full ink at the default black pressure.
      LoadedTrialFile loaded =
          load_trial_file(trial.source, options, MovieSettings{}.black_pressure, /*keep_in_air=*/true);
      trial.points = std::move(loaded.points);
      trial.in_air = std::move(loaded.in_air);
      warnings = std::move(loaded.warnings);
    } catch (const UnusablePointFileError& failure) {
      // Its message names no file; the other failures of a file name it already.
      throw MoviePlotterError(std::string(failure.what()) + " (" + trial.source + ")");
    }
  }
  if (!warnings.empty()) warn_all(warnings);
  return trial;
}

py::str make_movie(py::handle trials, py::handle output, py::handle titles, py::handle progress,
                   const py::kwargs& settings) {
  GatheredRun request = gather_request(trials, titles, settings, "make_movie");
  const std::string output_path = path_text(output);
  warn_all(request.warnings);
  PythonObserver observer(progress);
  {
    py::gil_scoped_release release;
    run_movie({{std::move(request.inputs.data), std::move(request.settings)}, output_path, {}}, observer);
  }
  observer.finish();
  return py::str(output_path);
}

std::string plan_json(py::handle trials, py::handle output, py::handle titles, const py::kwargs& settings) {
  GatheredRun request = gather_request(trials, titles, settings, "plan");
  PlanRequest plan{{std::move(request.inputs.data), std::move(request.settings)}};
  plan.sources = std::move(request.inputs.sources);
  plan.output = output.is_none() ? std::string() : path_text(output);
  plan.warnings = std::move(request.warnings);
  PythonObserver observer;
  std::string record;
  {
    py::gil_scoped_release release;
    record = run_plan(std::move(plan), observer).dump();
  }
  observer.finish();
  return record;
}

py::list make_figure(py::handle trials, py::handle output, py::handle titles, py::handle grid, double dpi,
                     const py::kwargs& settings) {
  GatheredRun request = gather_request(trials, titles, settings, "make_figure");
  const std::string output_path = path_text(output);
  const FigureGrid asked = grid.is_none() ? FigureGrid{} : parse_figure_grid(py::str(grid).cast<std::string>());
  std::vector<std::string> files;
  for (const std::string& source : request.inputs.sources) {
    if (!source.empty()) files.push_back(source);
  }
  const std::string program = "vovirido (Python)";
  std::string provenance = provenance_text(provenance_record(program, settings_record(request.settings), files));
  FigureRequest request_of_figures =
      figure_request({std::move(request.inputs.data), std::move(request.settings)},
                     {.output = output_path,
                      .sources = request.inputs.sources,
                      .grid = asked,
                      .dpi = dpi,
                      .program = program,
                      .provenance = std::move(provenance)});
  // Each figure file is checked against the trial files (and their trials.csv) before any
  // is written, as the figure command checks them; the engine's own check is left out, since
  // the package names its files itself.
  request_of_figures.output.clear();
  const std::vector<FigureFile> figure_files = request_of_figures.files;
  for (const FigureFile& file : figure_files) {
    if (std::optional<std::string> problem = output_path_problem(file.path, files, OutputKind::kFigure))
      throw FigureError(*problem);
  }
  warn_all(request.warnings);
  PythonObserver observer;
  {
    py::gil_scoped_release release;
    run_figures(std::move(request_of_figures), observer);
  }
  observer.finish();
  py::list written;
  for (const FigureFile& file : figure_files) written.append(file.path);
  return written;
}

py::array render(py::handle trial, py::handle title, const py::kwargs& keywords) {
  MovieSettings settings = settings_from_keywords(keywords, "render");
  MovieInputs inputs;
  add_trial(inputs, trial, settings.recordings, /*one_trial=*/true);
  if (!title.is_none()) settings.titles = std::vector<std::string>{title.cast<std::string>()};
  return image_array(finished_picture(std::move(inputs.data), std::move(settings)));
}

std::string trial_png(const Trial& trial) {
  const RgbImage picture = finished_picture({trial.points}, {});
  py::gil_scoped_release release;
  return png_bytes(picture);
}

}  // namespace vovirido::python
