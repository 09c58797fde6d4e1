#include "plotter/mplotter/movie_plotter.h"

#include <type_traits>

#include "plotter/mplotter/scene.h"

namespace vovirido {

MoviePlotter::MoviePlotter(std::vector<DatasetSource> data, std::string out_fn, MovieSettings settings)
    : filename_(std::move(out_fn)), settings_(std::move(settings)) {
  datasets_ = _load_data(data);
  _align_and_rescale_dataset_points();
  progress_last_ = -1;
  plt_segments_.clear();
}

MoviePlotter::~MoviePlotter() = default;

std::vector<Dataset> MoviePlotter::_load_data(const std::vector<DatasetSource>& data) {
  std::vector<Dataset> loaded;
  dataset_sources_.clear();
  for (const DatasetSource& element : data) {
    if (const auto* path = std::get_if<std::string>(&element)) {
      loaded.push_back(_load_points_from_csv(*path));
      dataset_sources_.push_back(*path);
    } else {
      const Dataset& points = std::get<Dataset>(element);
      if (points.empty()) throw MoviePlotterError("Each dataset must contain at least one Point.");
      loaded.push_back(points);
      dataset_sources_.emplace_back();
    }
  }
  if (loaded.empty()) throw MoviePlotterError("No datasets provided.");
  return loaded;
}

}  // namespace vovirido
