// The extension module behind the vovirido package: the movie engine on the caller's arrays.
#include <pybind11/pybind11.h>

#include <span>
#include <string>

#include "base/csv_reader.h"
#include "measure_calls.h"
#include "movie_calls.h"
#include "settings_keywords.h"
#include "engine/video/ffmpeg_log.h"
#include "engine/figure/figure_writer.h"
#include "engine/api/movie_plotter.h"
#include "engine/video/video_writer.h"
#include "readers/import_options.h"
#include "titles/trial_titles.h"
#include "trial.h"
#include "base/version.h"

namespace py = pybind11;
using namespace vovirido;
using namespace vovirido::python;

namespace {

// "a", "b", "c"
std::string quoted_names(std::span<const char* const> names) {
  std::string text;
  for (const char* name : names) text += (text.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  return text;
}

// The engine's failures become vovirido.Error with the message the command prints after
// "Error: "; a file the system refused to open or read becomes the matching OSError
// (FileNotFoundError, PermissionError, IsADirectoryError, ...).
void register_errors(py::module_& module) {
  py::exception<MoviePlotterError> error_class(module, "Error", PyExc_ValueError);
  error_class.doc() = "A failure of the movie engine, with the message the command line tool shows.";
  // Kept for the life of the process: the translator may run until the interpreter ends.
  static PyObject* const error = error_class.release().ptr();
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const CsvFileError& refused) {
      if (refused.error_number() == 0) {
        PyErr_SetString(error, refused.what());
      } else {
        py::object os_error = py::reinterpret_borrow<py::object>(PyExc_OSError)(refused.error_number(), refused.what());
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(os_error.ptr())), os_error.ptr());
      }
    } catch (const MoviePlotterError& failed) {
      PyErr_SetString(error, failed.what());
    } catch (const TitleError& failed) {
      PyErr_SetString(error, failed.what());
    } catch (const VideoWriterError& failed) {
      PyErr_SetString(error, failed.what());
    } catch (const FigureError& failed) {
      PyErr_SetString(error, failed.what());
    } catch (const OutputFileError& failed) {  // a replay page that cannot be put in place
      PyErr_SetString(error, failed.what());
    }
  });
}

}  // namespace

PYBIND11_MODULE(_vovirido, module) {
  module.doc() = "The movie engine of vovirido, bound for Python.";
  // FFmpeg's lines go into the messages of failures, not onto the notebook's standard error.
  configure_ffmpeg_logging();
  register_errors(module);
  bind_trial(module);
  bind_measures(module);

  module.attr("__version__") = version_number_text();

  module.def("_settings_stub_entries", &settings_stub_entries,
              "Each setting keyword's (name, annotation, default, read by load_trial) for checking the stub.");
  module.def("_measure_stub_entries", &measure_stub_entries,
             "The same for each measuring keyword of measure() and signals().");

  // The format names come from the readers' table of formats, as --format's do.
  static const std::string load_trial_doc = R"doc(
Reads one trial from a point file (CSV with the columns x, y, pressure and time; rows with
on_paper or char_num 0 and all-zero rows are left out) or a device recording (SVC, tablet
CSV, TXYP, InkML, UNIPEN, mapped tables), keeping its samples on the surface.

load_trial(path, **import_options) -> Trial

import_options are the command's reading options: format (one of
)doc" + quoted_names(kFormatNames) + R"doc(), time_unit ("s", "ms", "us"),
swap_xy, flip_y, sample_rate, rotate (0, 90, 180 or 270 degrees clockwise), for mapped tables columns,
delimiter and pen_down, and for UNIPEN segment_name or unipen_segment (from 1). An unknown keyword is a
TypeError, a bad value a ValueError; times that look like milliseconds give a UserWarning.
The same keywords work in make_movie, plan and render for trials given as paths. Raises OSError (FileNotFoundError, PermissionError, ...) when the file cannot be
read and vovirido.Error, naming the file, line and column, for bad content. A file of several
trials (see trial_files) is a vovirido.Error that lists their paths, of which it reads any one.
)doc";
  module.def("load_trial", &load_trial, py::arg("path"), load_trial_doc.c_str());

  module.def("trial_files", &trial_files, py::arg("paths"), R"doc(
trial_files(paths, **import_options) -> list[str]

The trials of the files given, in order, as the commands take them: a file that holds several
trials gives a path for each, which load_trial, make_movie, make_figure, plan and measure read
as a trial file. A UCI spiral file gives one per test (subject01[test 1].txt), an ioHub session
with a condition-variables table one per row (session[trial 2].hdf5). Any other file, or one
that cannot be read, is given back as it is. import_options as for load_trial. make_movie,
make_figure, plan and measure split such a file given as a path themselves.
)doc");

  module.def("make_figure", &make_figure, py::arg("trials"), py::arg("output"), py::kw_only(),
             py::arg("titles") = py::none(), py::arg("grid") = py::none(), py::arg("dpi") = 300.0, R"doc(
Writes the finished picture of each trial, as the movie's hold frame, to a figure file; returns
the paths written.

make_figure(trials, output, *, titles=None, grid=None, dpi=300, **settings) -> list[str]

The format follows output's extension: .pdf (vector, one page per trial or per sheet), .svg
(vector) or .png (raster at dpi; at make_movie's dpi, 72 by default, the movie's pixels).
grid="COLSxROWS" (or "COLS") makes contact sheets; several trials in an .svg or .png need a grid or {stem} / {n} in output
(one file per trial or sheet). same_scale=True draws every trial at one scale. Titles and
settings as for make_movie. Each file carries how it was made in its metadata.
)doc");

  module.def("make_movie", &make_movie, py::arg("trials"), py::arg("output"), py::kw_only(),
             py::arg("titles") = py::none(), py::arg("progress") = true, R"doc(
Makes the movie of the trials, in the order given, at output; returns its path.

The format follows output's extension: .mp4, .m4v, .mov, .mkv, .webm, .gif, or .html for a
replay page (one self-contained HTML file with a player to pause, slow down and step).

make_movie(trials, output, *, titles=None, progress=True, **settings) -> str

trials: point-file paths and Trial objects, mixed as wanted (or a single one).
titles: None for the default "Trial #{trial_id}"; a title format whose {column}
    placeholders are filled from the trials.csv beside each trial file (trials made from
    arrays show NA); a list with one text per trial; or False for no titles. Title warnings
    are issued as UserWarning.
progress: True draws the text progress bar on sys.stdout, False nothing, and a callable
    is called with the whole percentage each time it changes.
settings: the engine's settings by name (speedup_factor, end_of_dataset_delay,
    inter_dataset_delay, fps, point_size, black_pressure, invert, plot_area_max_size,
    title_fontsize, scale, inner_margin, h_margin, v_margin); an unknown one is a TypeError.

The GIL is released while the trials load and the movie is made. Ctrl-C, or an exception
raised by the progress callback, stops the run at the next frame: no file is left (an
existing file at output stays as it was) and the exception propagates. Raises
vovirido.Error for the engine's failures and OSError for files that cannot be read.
)doc");

  module.def(
      "plan",
      [](py::handle trials, py::handle output, py::handle titles, const py::kwargs& settings) {
        py::dict record = py::module_::import("json").attr("loads")(plan_json(trials, output, titles, settings));
        if (output.is_none()) record["output"] = py::none();
        return record;
      },
      py::arg("trials"), py::arg("output") = py::none(), py::kw_only(), py::arg("titles") = py::none(),
      R"doc(
Loads and checks the trials and lays out their movie without making it.

plan(trials, output=None, *, titles=None, **settings) -> dict

Takes the arguments of make_movie and returns the record the command prints for --dry-run:
output, fps, plot_area_size_pixels, canvas (width_in, height_in, width_px, height_px),
total_duration, frames, timeline (kind, ds_num, frame1, n_frames per segment), trials
(source, points_loaded, points_retained, duration, title per trial) and warnings.
)doc");

  module.def("render", &render, py::arg("trial"), py::kw_only(), py::arg("title") = py::none(), R"doc(
The finished picture of one trial, as its movie holds it at the end of the trial.

render(trial, *, title=None, **settings) -> numpy.ndarray

trial: a Trial or a point-file path. title: the text above the plot area, or None for none.
settings: as for make_movie. Returns a uint8 array of shape (height, width, 3), RGB, rows
from the top: the movie's frame size.
)doc");
}
