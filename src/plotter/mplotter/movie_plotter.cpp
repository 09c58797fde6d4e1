#include "plotter/mplotter/movie_plotter.h"

#include <cmath>
#include <string_view>
#include <type_traits>

#include "number_text.h"
#include "plotter/mplotter/frame_size_limit.h"
#include "plotter/mplotter/output_path_check.h"
#include "plotter/mplotter/scene.h"
#include "plotter/mplotter/settings_validation.h"
#include "stop_request.h"
#include "utf8_text.h"

namespace vovirido {

MoviePlotter::MoviePlotter(std::vector<DatasetSource> data, std::string out_fn, MovieSettings settings,
                           const std::function<bool()>& stop_requested)
    : filename_(std::move(out_fn)), settings_(std::move(settings)) {
  validate_movie_settings(settings_);
  if (settings_.titles) {
    // Cairo draws only UTF-8: a bad byte would end the run at that trial's first frame.
    for (std::string& title : *settings_.titles) {
      if (!is_valid_utf8(title)) title = with_invalid_utf8_replaced(title);
    }
  }
  std::vector<std::string> point_files;
  for (const DatasetSource& element : data) {
    if (const auto* path = std::get_if<std::string>(&element)) point_files.push_back(*path);
  }
  if (std::optional<std::string> problem = output_path_problem(filename_, point_files))
    throw MoviePlotterError(*problem);
  datasets_ = _load_data(std::move(data), stop_requested);
  for (const Dataset& dataset : datasets_) points_loaded_.push_back(dataset.size());
  _align_and_rescale_dataset_points();
  // Frames too large for the encoder fail now, before a run or a dry run has begun.
  const CanvasLayout layout = _compute_canvas_size();
  const PlotGeometry frame{.canvas_width = layout.canvas_width, .canvas_height = layout.canvas_height};
  if (std::optional<std::string> problem = frame_size_problem(frame.width_pixels(), frame.height_pixels()))
    throw MoviePlotterError(*problem);
  last_progress_percent_ = -1;
}

MoviePlotter::~MoviePlotter() = default;

std::vector<Dataset> MoviePlotter::_load_data(const std::vector<DatasetSource>& data,
                                              const std::function<bool()>& stop_requested) {
  return _load_data(std::vector<DatasetSource>(data), stop_requested);
}

std::vector<Dataset> MoviePlotter::_load_data(std::vector<DatasetSource>&& data,
                                              const std::function<bool()>& stop_requested) {
  std::vector<Dataset> loaded;
  dataset_sources_.clear();
  trial_readings_.clear();
  recordings_.clear();
  load_warnings_.clear();
  for (DatasetSource& element : data) {
    stop_if_requested(stop_requested);
    if (const auto* path = std::get_if<std::string>(&element)) {
      try {
        loaded.push_back(_load_trial_file(*path));
      } catch (const UnusablePointFileError& failure) {
        // Which of many trial files it was; the other failures of a file name it already.
        throw MoviePlotterError(std::string(failure.what()) + " (trial " + std::to_string(loaded.size() + 1) + ": " +
                                *path + ")");
      }
      dataset_sources_.push_back(*path);
    } else {
      LoadedTrialFile trial = trial_from_source(std::move(element), loaded.size(), settings_.recordings,
                                                  settings_.black_pressure);
      trial_readings_.push_back(std::move(trial.reading));
      recordings_.emplace_back();
      loaded.push_back(std::move(trial.points));  // the caller's list, not a copy of it
      dataset_sources_.emplace_back();
    }
  }
  if (loaded.empty()) throw MoviePlotterError("No datasets provided.");
  return loaded;
}

}  // namespace vovirido
