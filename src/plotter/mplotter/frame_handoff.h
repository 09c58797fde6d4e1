#pragma once
// Hands frames from the drawing thread to a consumer running on a thread of its own, so the
// next frame is drawn while the previous one is encoded. At most one frame waits between
// them, so memory stays the same however long the movie is.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "plotter/mplotter/rgb_image.h"

namespace vovirido {

class FrameHandOff {
 public:
  using Consumer = std::function<void(const RgbImage& image, std::int64_t frame_number)>;

  explicit FrameHandOff(Consumer consumer);
  // Stops the consumer after the frame it is on and waits for it; frames still waiting are
  // dropped. Used when the run ends early.
  ~FrameHandOff();
  FrameHandOff(const FrameHandOff&) = delete;
  FrameHandOff& operator=(const FrameHandOff&) = delete;

  // Waits while a frame is already waiting, then leaves this one. Rethrows the consumer's
  // failure, if it failed on an earlier frame.
  void push(RgbImage image, std::int64_t frame_number);

  // Rethrows the consumer's failure, if any, without waiting.
  void rethrow_failure();

  // Waits until the consumer has taken and finished every frame; rethrows its failure.
  void drain();

 private:
  void run();

  Consumer consumer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::pair<RgbImage, std::int64_t>> waiting_;
  bool busy_ = false;
  bool closing_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last, so it starts once everything it uses exists
};

}  // namespace vovirido
