/*
 * Steers FFmpeg's log lines to the innermost capture of the thread that logs them. Captures on a
 * thread form a stack linked through outer_, so they must be destroyed in reverse order of
 * construction. Text comes in pieces, which add gathers into lines and take hands over joined.
 */
#include "engine/video/ffmpeg_log.h"

#include <cstdarg>
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

namespace vovirido {
namespace {

// A failure is explained by its last lines; a log that runs on is cut to them.
constexpr std::size_t kLinesKept = 8;
constexpr std::size_t kLongestLine = 500;

thread_local FfmpegLogCapture* innermost_capture = nullptr;

std::string source_name(void* logging_object) {
  if (!logging_object) return {};
  // An FFmpeg logging object starts with a pointer to its AVClass, hence the read through a
  // pointer to a pointer.
  const AVClass* log_class = *static_cast<const AVClass* const*>(logging_object);
  return log_class && log_class->item_name ? log_class->item_name(logging_object) : "";
}

void route_log_line(void* logging_object, int level, const char* format, va_list arguments) {
  // Higher levels are less severe, so info and debug lines go to the default printer.
  if (level > AV_LOG_WARNING || !innermost_capture) {
    av_log_default_callback(logging_object, level, format, arguments);
    return;
  }
  char text[kLongestLine];
  std::vsnprintf(text, sizeof text, format, arguments);
  innermost_capture->add(source_name(logging_object), text);
}

}  // namespace

void configure_ffmpeg_logging() {
  av_log_set_level(AV_LOG_QUIET);
  av_log_set_callback(route_log_line);
}

FfmpegLogCapture::FfmpegLogCapture() : outer_(innermost_capture) { innermost_capture = this; }

FfmpegLogCapture::~FfmpegLogCapture() { innermost_capture = outer_; }

void FfmpegLogCapture::add(const std::string& source, const std::string& text) {
  // Only the start of a line gets the source; later pieces of the same line are appended without
  // it.
  if (open_line_.empty() && !source.empty()) open_line_ = source + ": ";
  for (char c : text) {
    if (c != '\n') {
      if (open_line_.size() < kLongestLine) open_line_ += c;
      continue;
    }
    lines_.push_back(std::move(open_line_));
    open_line_.clear();
    if (lines_.size() > kLinesKept) lines_.pop_front();
  }
}

std::string FfmpegLogCapture::take() {
  // A last line without its newline still counts as a line here.
  if (!open_line_.empty()) lines_.push_back(std::move(open_line_));
  open_line_.clear();
  std::string joined;
  for (const std::string& line : lines_) {
    if (line.empty()) continue;
    if (!joined.empty()) joined += "; ";
    joined += line;
  }
  lines_.clear();
  return joined;
}

std::string take_ffmpeg_log_of_this_thread() { return innermost_capture ? innermost_capture->take() : std::string(); }

}  // namespace vovirido
