#include "plotter/mplotter_ui/ui_movie_plotter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "number_text.h"

namespace vovirido {

int progress_percentage(double progress) {
  if (!std::isfinite(progress)) return 0;
  return static_cast<int>(std::clamp(round_half_even(progress), 0.0, 100.0));
}

UIMoviePlotter::UIMoviePlotter(std::vector<DatasetSource> data, std::string out_fn, ProgressCallback progress_cb,
                               MovieSettings settings, StopRequested stop_requested)
    : MoviePlotter(std::move(data), std::move(out_fn), std::move(settings)),
      _progress_cb(std::move(progress_cb)),
      _stop_requested(std::move(stop_requested)) {}

void UIMoviePlotter::init_progress_bar() {
  if (_progress_cb) _progress_cb(0, "Starting…");
}

void UIMoviePlotter::update_progress_bar(double progress) {
  // The run's closing report (exactly 100, after the file is written) is not a frame: a stop
  // that arrives after the last frame no longer throws the finished movie away.
  if (progress != 100.0 && _stop_requested && _stop_requested()) throw PlotStopRequested();
  if (_progress_cb) _progress_cb(progress_percentage(progress), std::nullopt);
}

}  // namespace vovirido
