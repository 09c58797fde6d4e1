#include <stdexcept>

#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {

Dataset MoviePlotter::_load_points_from_csv(const std::string& csv_path) {
  throw MoviePlotterError("Point files are not readable yet: " + csv_path);
}

}  // namespace vovirido
