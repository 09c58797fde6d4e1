#include "frontends/gui/ui_movie_plotter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/number_text.h"

namespace vovirido {

UIMoviePlotter::UIMoviePlotter(std::vector<TrialSource> data, std::string out_fn, ProgressCallback progress_cb,
                               MovieSettings settings, StopRequested stop_requested)
    : MoviePlotter(std::move(data), std::move(out_fn), std::move(settings), stop_requested),
      _progress_cb(std::move(progress_cb)),
      _stop_requested(std::move(stop_requested)) {}

void UIMoviePlotter::init_progress_bar() {
  _percent_shown = 0;
  if (_progress_cb) _progress_cb(0, "Starting…");
}

void UIMoviePlotter::update_progress_bar(double progress) {
  // The run's closing report (exactly 100, after the file is written) is not a frame: a stop
  // that arrives after the last frame no longer throws the finished movie away.
  if (progress != 100.0 && _stop_requested && _stop_requested()) throw PlotStopRequested();
  // One report per whole percentage, not per frame: each one crosses to the GUI thread.
  const int percent = progress_percentage(progress);
  if (percent == _percent_shown) return;
  _percent_shown = percent;
  if (_progress_cb) _progress_cb(percent, std::nullopt);
}

}  // namespace vovirido
