#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/scene.h"

namespace vovirido {

RgbImage MoviePlotter::_generate_frame(double) { throw MoviePlotterError("frames: not built yet"); }
void MoviePlotter::_plot_point(const MovieSegment&, long long) {}
void MoviePlotter::_start_plotting_new_dataset(int) {}
void MoviePlotter::_add_points(FrameList) {}
void MoviePlotter::_set_blank_frame() {}

}  // namespace vovirido
