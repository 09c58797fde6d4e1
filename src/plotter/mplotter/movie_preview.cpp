#include "plotter/mplotter/movie_preview.h"

#include "plotter/mplotter/movie_plan.h"
#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {

MoviePreview preview_movie(const std::vector<std::string>& trial_files, std::size_t trial,
                           const MovieSettings& settings) {
  std::vector<DatasetSource> data(trial_files.begin(), trial_files.end());
  MoviePlotter plotter(std::move(data), std::string(), settings);
  // The dry run's own figures, so the pane never disagrees with --dry-run.
  const nlohmann::ordered_json plan = make_movie_plan(plotter, trial_files, settings.titles, {});
  MoviePreview preview;
  preview.total_duration = plan.at("total_duration").get<double>();
  preview.frames = plan.at("frames").get<long long>();
  preview.frame_width = plan.at("canvas").at("width_px").get<int>();
  preview.frame_height = plan.at("canvas").at("height_px").get<int>();
  preview.warnings = plotter.load_warnings();
  preview.picture = plotter.finished_picture(trial);
  return preview;
}

}  // namespace vovirido
