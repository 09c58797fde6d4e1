#pragma once
// The engine as the command drives it: silent when asked, and able to lay out a movie
// without making it.

#include <string>
#include <vector>

#include "plotter/mplotter/movie_plotter.h"

namespace vovirido::cli {

class CommandPlotter : public MoviePlotter {
 public:
  CommandPlotter(std::vector<DatasetSource> data, std::string out_fn, MovieSettings settings,
                 bool quiet);

  // Lays out the timeline as a run would, without a canvas or a file; gives the total duration.
  double lay_out_timeline() { return _init_data_to_plot(); }
  CanvasLayout canvas_layout() const { return _compute_canvas_size(); }

  void init_progress_bar() override;
  void update_progress_bar(double progress) override;

 private:
  bool quiet_;
};

}  // namespace vovirido::cli
