#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/scene.h"

namespace vovirido {

CanvasLayout MoviePlotter::_compute_canvas_size() const { return {}; }
void MoviePlotter::_setup_figure() { throw MoviePlotterError("canvas: not built yet"); }

}  // namespace vovirido
