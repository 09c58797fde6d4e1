#pragma once
// What a run of the engine tells the front end that started it, and how that front end stops
// it. Every use case (engine_runs.h) takes one; the engine's text bar is one of them.

#include <string>

namespace vovirido {

// Where a run is: `percent` as the engine reports it (frame number / last frame number x 100,
// not rounded; exactly 100 once the file is written), `frame` the frames done so far and
// `frames` the movie's frame count.
struct RunProgress {
  double percent = 0;
  long long frame = 0;
  long long frames = 0;
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The run starts drawing a movie of `frames` frames (the engine's init_progress_bar).
  virtual void started(long long frames) { (void)frames; }
  // After every frame, then once more with 100 (the engine's update_progress_bar). Whatever
  // it throws ends the run and leaves no file.
  virtual void progressed(const RunProgress& progress) { (void)progress; }
  // What the run noticed without failing, in the words shown after "Warning: ".
  virtual void warned(const std::string& warning) { (void)warning; }
  // Asked before each trial file is loaded and after each frame but the closing report;
  // true ends the run with PlotStopRequested (stop_request.h).
  virtual bool stop_requested() { return false; }
};

// The engine's own text bar on standard output, as the base progress hooks draw it.
class TextBarObserver : public RunObserver {
 public:
  void started(long long frames) override;
  void progressed(const RunProgress& progress) override;

 private:
  int shown_ = -1;  // the whole percentage on screen; -1 before a run
};

}  // namespace vovirido
