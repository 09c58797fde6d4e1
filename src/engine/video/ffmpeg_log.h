#pragma once
// FFmpeg's log lines, put into the writer's error messages instead of onto standard error.
// A program calls configure_ffmpeg_logging() once in its main; the library never changes
// FFmpeg's global logging itself.

#include <deque>
#include <string>

namespace vovirido {

// Routes FFmpeg's log: warnings and errors logged on a thread while an FfmpegLogCapture lives
// there go to that capture; every other line goes to FFmpeg's own printer, which this sets
// quiet. Call once, before any other thread uses FFmpeg.
void configure_ffmpeg_logging();

// Collects, while it lives, the FFmpeg warnings and errors logged on the thread that made it
// (the innermost capture of a thread collects). Without configure_ffmpeg_logging() it stays
// empty.
class FfmpegLogCapture {
 public:
  FfmpegLogCapture();
  ~FfmpegLogCapture();
  FfmpegLogCapture(const FfmpegLogCapture&) = delete;
  FfmpegLogCapture& operator=(const FfmpegLogCapture&) = delete;

  // The lines logged since the last take, oldest first, joined by "; ", each led by the name
  // of the part that logged it ("libx264: ..."); empty when none.
  std::string take();

  void add(const std::string& source, const std::string& text);

 private:
  FfmpegLogCapture* outer_;
  std::deque<std::string> lines_;  // the last few complete lines
  std::string open_line_;          // text of a line still without its newline
};

// take() of this thread's innermost capture, or "" when the thread has none.
std::string take_ffmpeg_log_of_this_thread();

}  // namespace vovirido
