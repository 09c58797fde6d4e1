#pragma once
// The movie engine with its progress hooks redirected to a callback, for the desktop
// front end's worker thread.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {

// Ends a run from inside the per-frame hook when the user asked to stop. It is not an
// error: the worker recognises it and reports no "Error: " line.
class PlotStopRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "Movie preparation stopped on request."; }
};

// Whole percentage for the progress bar: halves to even, limited to 0..100, and 0 for a
// value that cannot be rounded (nan, infinities).
int progress_percentage(double progress);

class UIMoviePlotter : public MoviePlotter {
 public:
  using ProgressCallback = std::function<void(int percent, std::optional<std::string> msg)>;
  using StopRequested = std::function<bool()>;

  // The base construction loads and normalises the datasets first; a failure there is the
  // construction's failure. stop_requested is asked at every frame report.
  UIMoviePlotter(std::vector<DatasetSource> data, std::string out_fn, ProgressCallback progress_cb = {},
                 MovieSettings settings = {}, StopRequested stop_requested = {});

  void init_progress_bar() override;
  void update_progress_bar(double progress) override;

 private:
  ProgressCallback _progress_cb;
  StopRequested _stop_requested;
};

}  // namespace vovirido
