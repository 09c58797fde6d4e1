#pragma once
// The movie engine with its progress hooks redirected to a callback, for the desktop
// front end's worker thread.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/movie_plotter.h"
#include "engine/api/progress_bar_text.h"  // progress_percentage
#include "base/stop_request.h"

namespace vovirido {

class UIMoviePlotter : public MoviePlotter {
 public:
  using ProgressCallback = std::function<void(int percent, std::optional<std::string> msg)>;

  // The base construction loads and normalises the datasets first; a failure there is the
  // construction's failure. stop_requested is asked before each point file is loaded and at
  // every frame report.
  UIMoviePlotter(std::vector<TrialSource> data, std::string out_fn, ProgressCallback progress_cb = {},
                 MovieSettings settings = {}, StopRequested stop_requested = {});

  void init_progress_bar() override;
  void update_progress_bar(double progress) override;

 private:
  ProgressCallback _progress_cb;
  StopRequested _stop_requested;
  std::optional<int> _percent_shown;  // the last percentage reported in this run
};

}  // namespace vovirido
