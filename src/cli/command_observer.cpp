#include "cli/command_observer.h"

#include <nlohmann/json.hpp>

#include "plotter/mplotter/progress_bar_text.h"

namespace vovirido::cli {

std::string progress_json_line(const RunProgress& progress) {
  const nlohmann::ordered_json line = {
      {"frame", progress.frame}, {"frames", progress.frames}, {"percent", progress_percentage(progress.percent)}};
  return line.dump();
}

CommandObserver::CommandObserver(std::ostream& out, std::ostream& err, ProgressStyle style)
    : out_(out), err_(err), style_(style) {}

void CommandObserver::started(long long frames) {
  if (style_ == ProgressStyle::kBar) {
    bar_.started(frames);
    bar_shown_ = true;
  } else if (style_ == ProgressStyle::kJson) {
    json_percent_ = -1;
    progressed({.percent = 0, .frame = 0, .frames = frames});
  }
}

void CommandObserver::progressed(const RunProgress& progress) {
  if (style_ == ProgressStyle::kBar) {
    bar_.progressed(progress);
  } else if (style_ == ProgressStyle::kJson) {
    const int percent = progress_percentage(progress.percent);
    if (percent == json_percent_) return;
    json_percent_ = percent;
    out_ << progress_json_line(progress) << '\n' << std::flush;
  }
}

void CommandObserver::warned(const std::string& warning) {
  out_.flush();
  // On a terminal the warning would otherwise continue the progress bar's line.
  err_ << (bar_shown_ ? "\n" : "") << "Warning: " << warning << '\n';
  err_.flush();
}

}  // namespace vovirido::cli
