#pragma once
// Still figures of finished trials: PDF (vector, one page per trial or per sheet), SVG
// (vector) or PNG (raster at a chosen resolution), one trial per picture or many on a
// contact sheet. Every picture is painted by the scene that paints the movie's frames, so a
// PNG at 72 dpi of one trial is the movie's hold frame, pixel for pixel.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/engine_errors.h"  // FigureError, FigureRequestError
#include "settings/grid_text.h"

// Cairo's handle type, declared here so the header does not pull in cairo.h.
using cairo_t = struct _cairo;

namespace vovirido {

class Scene;

enum class FigureFormat { kPdf, kSvg, kPng };

// One file to write: its sheets (PDF pages), each listing trial numbers (from 0) in reading
// order, left to right and top to bottom.
struct FigureFile {
  std::string path;
  FigureFormat format = FigureFormat::kPdf;
  std::vector<std::vector<std::size_t>> sheets;
};

// The files a request makes. `output` may hold {stem} (the trial file's name without its
// extension) or {n} (the number of the trial, or of the sheet with a grid, from 1, with
// leading zeros to the width of the last number); then each trial, or each sheet, gets a
// file of its own. `stems` holds one name per trial. Throws FigureRequestError.
std::vector<FigureFile> plan_figure_files(const std::string& output, const std::vector<std::string>& stems,
                                          FigureGrid grid);

struct FigureJob {
  std::vector<FigureFile> files;
  int columns = 1;  // cells per sheet row (1 without a grid)
  int rows = 1;     // cell rows per sheet
  // The finished picture of a trial, valid until the next call. All have the same size.
  std::function<const Scene&(std::size_t trial)> trial_scene;
  // Paints picture `trial` in the target's user space, one unit per movie pixel, where its
  // scene's own painting is not the picture (overlaid trials); none: trial_scene's paint.
  std::function<void(cairo_t* cr, std::size_t trial)> paint_picture;
  double dpi = 300;         // PNG resolution; 72 gives one pixel per movie pixel
  std::string creator;      // the program, as PDF Creator and PNG Software: "vovirido-figure 2.0.0"
  std::string provenance;   // how the figure was made (JSON), stored in every file's metadata
  // Called as each file is in place, with the number of files in place so far; may be empty.
  std::function<void(std::size_t files_written)> file_written;
};

// Writes every file, each through a temporary file renamed into place when complete.
void write_figures(const FigureJob& job);

// Throws what write_figures throws for the job's resolution, grid or pages before it writes
// anything (a page larger than any viewer shows, say).
void check_figure_pages(const FigureJob& job);

// The grid a job uses for a plan made with `grid` for `trials` trials.
FigureGrid sheet_cells(FigureGrid grid, std::size_t trials);

}  // namespace vovirido
