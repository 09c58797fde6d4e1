#include "plotter/mplotter/movie_plotter.h"

#include <cmath>
#include <string_view>
#include <type_traits>

#include "number_text.h"
#include "plotter/mplotter/frame_painter.h"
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
  std::vector<SplitTrial> split;
  if (settings_.research_view()) {
    for (std::size_t i = 0; i < datasets_.size(); ++i) {
      split.push_back(split_loaded_trial(datasets_[i], samples_in_air_[i].lifts));
      const Dataset& rows = samples_in_air_[i].in_air;
      split.back().in_air.insert(split.back().in_air.end(), rows.begin(), rows.end());
    }
    samples_in_air_.clear();
  }
  _align_and_rescale_dataset_points();
  if (settings_.research_view()) _prepare_research_view(std::move(split));
  // Frames too large for the encoder fail now, before a run or a dry run has begun.
  const CanvasLayout layout = _compute_canvas_size();
  const PlotGeometry frame{.canvas_width = layout.canvas_width, .canvas_height = layout.canvas_height};
  if (std::optional<std::string> problem = frame_size_problem(frame.width_pixels(), frame.height_pixels()))
    throw MoviePlotterError(*problem);
  last_progress_percent_ = -1;
}

MoviePlotter::~MoviePlotter() = default;

void MoviePlotter::_prepare_research_view(std::vector<SplitTrial> split) {
  trial_views_.clear();
  std::vector<std::vector<double>> values;
  const std::optional<double> pause_seconds =
      settings_.pauses_ms ? std::optional<double>(*settings_.pauses_ms / 1000) : std::nullopt;
  for (std::size_t i = 0; i < datasets_.size(); ++i) {
    trial_views_.push_back(trial_view(datasets_[i], std::move(split.at(i).stroke_starts), split[i].in_air,
                                      placements_.at(i), pause_seconds));
    split[i].in_air = Dataset();
    // Speeds in trajectory units: positions were scaled by the trial's factor.
    values.push_back(sample_values(settings_.color_by, datasets_[i], trial_views_[i].stroke_starts,
                                   placements_[i].factor));
  }
  colour_scale_ = vovirido::colour_scale(settings_.color_by, values, settings_.color_range, settings_.black_pressure);
  // The plain shading is kept where it is the picture asked for: pressure on its usual scale.
  const bool plain_shades = settings_.color_by == ColorBy::kPressure && !settings_.color_range;
  if (plain_shades) return;
  for (std::size_t i = 0; i < datasets_.size(); ++i) {
    std::vector<std::uint8_t>& levels = trial_views_[i].levels;
    levels.reserve(values[i].size());
    for (double value : values[i]) levels.push_back(scale_level(*colour_scale_, value));
  }
}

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
  samples_in_air_.clear();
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
      samples_in_air_.emplace_back();
      loaded.push_back(std::move(trial.points));  // the caller's list, not a copy of it
      dataset_sources_.emplace_back();
    }
  }
  if (loaded.empty()) throw MoviePlotterError("No datasets provided.");
  return loaded;
}

}  // namespace vovirido
