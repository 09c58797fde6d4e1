#pragma once
// How the commands show a run of the engine: warnings on standard error, progress as the
// text bar, as JSON lines (--progress json, for programs such as the study runner) or not at all.

#include <ostream>
#include <string>

#include "engine/api/run_observer.h"

namespace vovirido::cli {

enum class ProgressStyle { kNone, kBar, kJson };

// What the JSON lines count: a movie's frames, or the files of a figure command.
struct ProgressUnit {
  const char* one = "frame";
  const char* all = "frames";
};
inline constexpr ProgressUnit kFrameUnit{};
inline constexpr ProgressUnit kFileUnit{"file", "files"};

// One line per change of the whole percentage, and one when every frame is done:
// {"frame":F,"frames":N,"percent":P}, where F counts the frames done (0 at the start, N at the end).
std::string progress_json_line(const RunProgress& progress, ProgressUnit unit = kFrameUnit);
// The line's percentage: the engine's, rounded as the bar rounds, but 100 only once every
// frame is done.
int frames_done_percentage(const RunProgress& progress);
// The last line of a run that failed: {"error":"<message>"}. A run that succeeded ends with
// the line with every frame done, written once the file is in place.
std::string failure_json_line(const std::string& message);

class CommandObserver : public RunObserver {
 public:
  CommandObserver(std::ostream& out, std::ostream& err, ProgressStyle style, ProgressUnit unit = kFrameUnit);

  void started(long long frames) override;
  void progressed(const RunProgress& progress) override;
  void warned(const std::string& warning) override;
  // The file is in place: the line with every frame done, held back until now, is written.
  // Frames can all be drawn and the run still fail on a full disk.
  void finished();

 private:
  std::ostream& out_;
  std::ostream& err_;
  ProgressStyle style_;
  ProgressUnit unit_;
  TextBarObserver bar_;
  bool bar_shown_ = false;  // a warning then starts on a line of its own
  int json_percent_ = -1;   // the whole percentage of the last JSON line
  bool json_all_done_ = false;  // the line with every frame done was reached
  std::string held_line_;       // that line, until the run has finished
};

}  // namespace vovirido::cli
