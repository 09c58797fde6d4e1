#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {

double _ds_duration(const Dataset&) { throw MoviePlotterError("timeline: not built yet"); }
double MoviePlotter::_init_data_to_plot() { throw MoviePlotterError("timeline: not built yet"); }
std::vector<FrameList> MoviePlotter::_dataset_to_segment(const Dataset&) const { return {}; }
long long MoviePlotter::sec_to_nframes(double) const { return 0; }
const MovieSegment& MoviePlotter::_find_segment_for_frame(long long) const {
  throw MoviePlotterError("timeline: not built yet");
}
long long MoviePlotter::plt_total_n_frames() const { return -1; }

}  // namespace vovirido
