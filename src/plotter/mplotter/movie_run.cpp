#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {

void MoviePlotter::plot() { throw MoviePlotterError("run: not built yet"); }
void MoviePlotter::init_progress_bar() {}
void MoviePlotter::update_progress_bar(double) {}

}  // namespace vovirido
