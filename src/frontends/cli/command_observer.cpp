#include "frontends/cli/command_observer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/api/progress_bar_text.h"

namespace vovirido::cli {

int frames_done_percentage(const RunProgress& progress) {
  // How much of the frames is done: 100 once every frame is, and not before. (The engine's
  // percentage counts the frame numbers of its timeline, which can end a frame or two past
  // the frames written, and rounds 99.5 up.)
  if (progress.frame == progress.frames) return 100;
  return std::min(progress_percentage(progress.percent), 99);
}

std::string progress_json_line(const RunProgress& progress, ProgressUnit unit) {
  const nlohmann::ordered_json line = {
      {unit.one, progress.frame}, {unit.all, progress.frames}, {"percent", frames_done_percentage(progress)}};
  return line.dump();
}

std::string failure_json_line(const std::string& message) {
  return nlohmann::ordered_json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

CommandObserver::CommandObserver(std::ostream& out, std::ostream& err, ProgressStyle style, ProgressUnit unit)
    : out_(out), err_(err), style_(style), unit_(unit) {}

void CommandObserver::started(long long frames) {
  if (style_ == ProgressStyle::kBar) {
    bar_.started(frames);
    bar_shown_ = true;
  } else if (style_ == ProgressStyle::kJson) {
    json_percent_ = -1;
    json_all_done_ = false;
    held_line_.clear();
    progressed({.percent = 0, .frame = 0, .frames = frames});
  }
}

void CommandObserver::progressed(const RunProgress& progress) {
  if (style_ == ProgressStyle::kBar) {
    bar_.progressed(progress);
  } else if (style_ == ProgressStyle::kJson) {
    // The line with every frame done comes even when its percentage was shown already.
    const int percent = frames_done_percentage(progress);
    const bool all_done = progress.frame == progress.frames;
    if (percent == json_percent_ && !(all_done && !json_all_done_)) return;
    json_percent_ = percent;
    json_all_done_ = json_all_done_ || all_done;
    if (all_done) {
      held_line_ = progress_json_line(progress, unit_);
      return;
    }
    out_ << progress_json_line(progress, unit_) << '\n' << std::flush;
  }
}

void CommandObserver::finished() {
  if (held_line_.empty()) return;
  out_ << held_line_ << '\n' << std::flush;
  held_line_.clear();
}

void CommandObserver::warned(const std::string& warning) {
  out_.flush();
  // On a terminal the warning would otherwise continue the progress bar's line.
  err_ << (bar_shown_ ? "\n" : "") << "Warning: " << warning << '\n';
  err_.flush();
}

}  // namespace vovirido::cli
