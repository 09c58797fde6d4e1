#include "movie_calls.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>

#include "hooked_plotter.h"
#include "plotter/mplotter/figure_writer.h"
#include "plotter/mplotter/movie_plan.h"
#include "plotter/mplotter/provenance.h"
#include "plotter/mplotter/scene.h"
#include "version.h"
#include "plotter/mplotter/png_image.h"
#include "readers/points_reader.h"
#include "plotter/mplotter/progress_bar_text.h"
#include "plotter/mplotter/trial_file_loading.h"
#include "titles/trial_titles.h"
#include "settings_keywords.h"

namespace py = pybind11;

namespace vovirido::python {
namespace {

std::string path_text(py::handle path) {
  return py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
}

// The trials of a movie as the engine takes them, and what each is called in titles and plans.
struct MovieInputs {
  std::vector<DatasetSource> data;
  std::vector<std::string> sources;  // a path, or empty for a trial made from arrays
};

void add_trial(MovieInputs& inputs, py::handle item) {
  if (py::isinstance<Trial>(item)) {
    const Trial& trial = item.cast<const Trial&>();
    inputs.data.emplace_back(trial.points);
    inputs.sources.push_back(trial.source);
  } else {
    std::string path = path_text(item);
    inputs.data.emplace_back(path);
    inputs.sources.push_back(std::move(path));
  }
}

// One trial or path, or a sequence of them.
MovieInputs gather_trials(py::handle trials) {
  MovieInputs inputs;
  if (py::isinstance<Trial>(trials) || py::isinstance<py::str>(trials) || py::isinstance<py::bytes>(trials) ||
      py::hasattr(trials, "__fspath__")) {
    add_trial(inputs, trials);
  } else {
    for (py::handle item : py::iter(trials)) add_trial(inputs, item);
  }
  return inputs;
}

// titles: None for the command's default format, False for none, a format, or one text per trial.
GeneratedTitles resolve_titles(py::handle titles, const std::vector<std::string>& sources, bool& with_titles) {
  with_titles = true;
  if (py::isinstance<py::bool_>(titles) && !titles.cast<bool>()) {
    with_titles = false;
    return {};
  }
  if (titles.is_none() || py::isinstance<py::str>(titles)) {
    const std::string format = titles.is_none() ? std::string(kDefaultTitleFormat) : titles.cast<std::string>();
    py::gil_scoped_release release;  // reads the trials.csv files
    return titles_from_typed_format(sources, format);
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
struct MovieRequest {
  MovieInputs inputs;
  MovieSettings settings;
  std::vector<std::string> warnings;
};

MovieRequest gather_request(py::handle trials, py::handle titles, const py::kwargs& keywords,
                            const std::string& function) {
  MovieRequest request;
  request.settings = settings_from_keywords(keywords, function);
  request.inputs = gather_trials(trials);
  bool with_titles = true;
  GeneratedTitles resolved = resolve_titles(titles, request.inputs.sources, with_titles);
  if (with_titles) request.settings.titles = std::move(resolved.titles);
  request.warnings = std::move(resolved.warnings);
  return request;
}

// Ctrl-C becomes KeyboardInterrupt here, thrown through the engine. Needs the GIL.
void throw_if_interrupted() {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// Asked by the engine before each point file is loaded, without the GIL.
bool interrupted_while_loading() {
  py::gil_scoped_acquire gil;
  throw_if_interrupted();
  return false;
}

// The per-frame hook of a run from Python: the one place where the GIL is taken during a run.
class FrameReport {
 public:
  explicit FrameReport(py::handle progress) {
    if (PyCallable_Check(progress.ptr())) {
      callback_ = py::reinterpret_borrow<py::object>(progress);
    } else {
      bar_ = py::bool_(py::reinterpret_borrow<py::object>(progress));
      if (bar_) stdout_ = py::module_::import("sys").attr("stdout");
    }
  }

  void operator()(double progress) {
    py::gil_scoped_acquire gil;
    // The run's closing report (exactly 100, after the file is written) is not a frame: a
    // Ctrl-C that arrives then no longer throws the finished movie away.
    if (progress != 100.0) throw_if_interrupted();
    const int percent = progress_percentage(progress);
    if (percent == last_percent_) return;
    last_percent_ = percent;
    if (callback_) {
      callback_(percent);
    } else if (bar_) {
      stdout_.attr("write")(progress_bar_text(percent));
      stdout_.attr("flush")();
    }
  }

  void finish() {
    if (bar_) stdout_.attr("write")("\n");
  }

 private:
  py::object callback_;
  py::object stdout_;
  bool bar_ = false;
  int last_percent_ = -1;
};

py::array image_array(RgbImage image) {
  auto* pixels = new std::vector<std::uint8_t>(std::move(image.pixels));
  py::capsule owner(pixels, [](void* data) { delete static_cast<std::vector<std::uint8_t>*>(data); });
  return py::array_t<std::uint8_t>({image.height, image.width, 3}, pixels->data(), owner);
}

RgbImage finished_picture(std::vector<DatasetSource> data, MovieSettings settings) {
  py::gil_scoped_release release;
  HookedPlotter plotter(std::move(data), std::string(), std::move(settings));
  return plotter.finished_picture(0);
}

std::string py_version_text() {
  const Version v = version();
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace

Trial load_trial(py::handle path, const py::kwargs& import_options) {
  const ImportOptions options = import_options_from_keywords(import_options, "load_trial");
  Trial trial;
  trial.source = path_text(path);
  std::vector<std::string> warnings;
  {
    py::gil_scoped_release release;
    try {
      // A format without pressure draws in full ink at the default black pressure.
      LoadedTrialFile loaded = load_trial_file(trial.source, options, MovieSettings{}.black_pressure);
      trial.points = std::move(loaded.points);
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
  MovieRequest request = gather_request(trials, titles, settings, "make_movie");
  const std::string output_path = path_text(output);
  warn_all(request.warnings);
  FrameReport report(progress);
  {
    py::gil_scoped_release release;
    HookedPlotter plotter(std::move(request.inputs.data), output_path, std::move(request.settings),
                          [&report](double percent) { report(percent); }, interrupted_while_loading);
    plotter.plot();
  }
  report.finish();
  return py::str(output_path);
}

std::string plan_json(py::handle trials, py::handle output, py::handle titles, const py::kwargs& settings) {
  MovieRequest request = gather_request(trials, titles, settings, "plan");
  const std::string output_path = output.is_none() ? std::string() : path_text(output);
  py::gil_scoped_release release;
  HookedPlotter plotter(std::move(request.inputs.data), output_path, request.settings);
  return make_movie_plan(plotter, request.inputs.sources, request.settings.titles, request.warnings).dump();
}

py::list make_figure(py::handle trials, py::handle output, py::handle titles, py::handle grid, double dpi,
                     const py::kwargs& settings) {
  MovieRequest request = gather_request(trials, titles, settings, "make_figure");
  const std::string output_path = path_text(output);
  const FigureGrid asked = grid.is_none() ? FigureGrid{} : parse_figure_grid(py::str(grid).cast<std::string>());
  std::vector<std::string> stems, files;
  for (std::size_t i = 0; i < request.inputs.sources.size(); ++i) {
    const std::string& source = request.inputs.sources[i];
    stems.push_back(source.empty() ? "trial_" + std::to_string(i + 1) : std::filesystem::path(source).stem().string());
    if (!source.empty()) files.push_back(source);
  }
  const std::vector<FigureFile> figure_files = plan_figure_files(output_path, stems, asked);
  warn_all(request.warnings);
  const FigureGrid cells = sheet_cells(asked, stems.size());
  const std::string provenance =
      provenance_text(provenance_record("vovirido (Python)", settings_record(request.settings), files));
  {
    py::gil_scoped_release release;
    HookedPlotter plotter(std::move(request.inputs.data), output_path, std::move(request.settings));
    write_figures({
        .files = figure_files,
        .columns = cells.columns,
        .rows = cells.rows,
        .trial_scene = [&plotter](std::size_t trial) -> const Scene& {
          return plotter.finished_trial_scene(static_cast<int>(trial));
        },
        .dpi = dpi,
        .creator = "vovirido (Python) " + py_version_text(),
        .provenance = provenance,
    });
  }
  py::list written;
  for (const FigureFile& file : figure_files) written.append(file.path);
  return written;
}

py::array render(py::handle trial, py::handle title, const py::kwargs& keywords) {
  MovieSettings settings = settings_from_keywords(keywords, "render");
  MovieInputs inputs;
  add_trial(inputs, trial);
  if (!title.is_none()) settings.titles = std::vector<std::string>{title.cast<std::string>()};
  return image_array(finished_picture(std::move(inputs.data), std::move(settings)));
}

std::string trial_png(const Trial& trial) {
  const RgbImage picture = finished_picture({trial.points}, {});
  py::gil_scoped_release release;
  return png_bytes(picture);
}

}  // namespace vovirido::python
