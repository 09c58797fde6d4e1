#pragma once
// One engine call per use case: the movie (or its replay page), the plan of a dry run, the
// figures and one finished picture. Each takes its request and an observer for progress,
// warnings and the stop flag; the command, the dialog and the Python package call these
// instead of each driving the engine, or subclassing it for its progress, in its own way.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/figure/figure_writer.h"
#include "settings/movie_settings.h"
#include "engine/paint/rgb_image.h"
#include "engine/api/run_observer.h"
#include "readers/trial_file_loading.h"

namespace vovirido {

class MoviePlotter;

// The trials of a run and how they are drawn; the titles in `settings` are resolved.
struct TrialsRequest {
  std::vector<TrialSource> trials;
  MovieSettings settings;
};

struct MovieRequest : TrialsRequest {
  std::string output;      // a movie file, or a replay page (.html)
  std::string provenance;  // stored in the file; empty: the engine's own record
  int encoder_threads = 0;  // 0: as many as the encoder finds useful
};

// Loads the trials and makes the movie or replay page at request.output. Loading's warnings,
// then the encoder's, go to the observer. Throws the engine's error, or PlotStopRequested.
void run_movie(MovieRequest request, RunObserver& observer);

// The same run of an engine the caller built (the dialog's UIMoviePlotter): progress goes
// through the engine's own hooks, the warnings to the observer.
void run_movie(MoviePlotter& engine, RunObserver& observer);

struct PlanRequest : TrialsRequest {
  std::vector<std::string> sources;   // per trial: its path, or empty for points
  std::string output;                 // may be empty
  std::vector<std::string> warnings;  // noticed before the run (titles); loading's follow them
};

// The movie's layout without making it: the dry-run record (movie_plan.h).
nlohmann::ordered_json run_plan(PlanRequest request, RunObserver& observer);

struct FigureRequest : TrialsRequest {
  std::string output;             // as asked (a name or a pattern), checked against the trial files
  std::vector<FigureFile> files;  // plan_figure_files
  FigureGrid grid;                // as asked; no columns: one picture per trial
  double dpi = 300;
  std::string creator;
  std::string provenance;
};

// The names of the pictures a figure request makes, from the trial files' stems: one per trial,
// or overlaid, one per group, named by its first trial's.
std::vector<std::string> figure_picture_stems(const MovieSettings& settings, const std::vector<std::string>& trial_stems);

// The contact sheet's grid for the settings: as asked, or for trials side by side, the
// --side-by-side grid, so that a sheet is its group's hold frame. Throws FigureRequestError
// when both are asked for.
FigureGrid figure_sheet_grid(const MovieSettings& settings, FigureGrid asked);

// Per trial, the stem that names its figure: its file's name without the extension, or for
// points given without a file "trial_N" (N from 1).
std::vector<std::string> figure_trial_stems(const std::vector<std::string>& sources);

// The files a figure request makes (plan_figure_files): one per picture, or one per sheet of
// the grid. `sources` as for figure_trial_stems. Throws FigureRequestError.
std::vector<FigureFile> planned_figure_files(const std::string& output, const MovieSettings& settings,
                                             const std::vector<std::string>& sources, FigureGrid grid);

// What a front end asks of figures besides the trials.
struct FigureOrder {
  std::string output;                // a name or a pattern ({stem}, {n})
  std::vector<std::string> sources;  // per trial: its file, or empty for points given as they are
  FigureGrid grid;                   // as asked; no columns: one picture per trial
  double dpi = 300;
  std::string program;               // the maker the files name, with the version
  std::string provenance;
};

// The request the command, the dialog and the Python package make of figures: the files
// planned from the order, the creator "<program> <version>", output as asked. Throws
// FigureRequestError.
FigureRequest figure_request(TrialsRequest trials, FigureOrder order);

// Writes the finished picture of every trial (overlaid: of every group) into request.files.
// Progress counts the files written: frame F of `frames` N is F files in place of N.
void run_figures(FigureRequest request, RunObserver& observer);

struct FigurePlanRequest : FigureRequest {
  std::vector<std::string> sources;   // per trial: its path, or empty for points
  std::vector<std::string> warnings;  // noticed before the run (titles); loading's follow them
};

// The figures' dry run: the trials loaded and every check of a run made, nothing written.
// The record holds output, files (path, format, and per page the pictures on it: trials
// from 0, or overlaid groups), grid, dpi, trials (as the movie's dry run lists them) and warnings.
nlohmann::ordered_json run_figure_plan(FigurePlanRequest request, RunObserver& observer);

// The finished picture of trial `trial` (from 0), as the movie's hold shows it.
RgbImage run_finished_picture(TrialsRequest request, std::size_t trial, RunObserver& observer);

}  // namespace vovirido
