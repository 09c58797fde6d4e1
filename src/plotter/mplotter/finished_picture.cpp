// The finished picture of one trial, drawn without a run: the frame its hold shows.
#include <string>

#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/scene.h"

namespace vovirido {

RgbImage MoviePlotter::finished_picture(std::size_t trial) {
  if (trial >= datasets_.size()) {
    throw MoviePlotterError("Trial #" + std::to_string(trial) + " does not exist: there are " +
                            std::to_string(datasets_.size()) + " trials.");
  }
  _setup_figure();
  // The scene paints its dots in list order whether they came frame by frame or at once, so
  // this is the picture the last draw frame left for the hold.
  _start_trial_without_frames(static_cast<int>(trial));
  RgbImage picture = figure_to_rgb_image(*plt_fig_);
  _drop_painter();
  return picture;
}

}  // namespace vovirido
