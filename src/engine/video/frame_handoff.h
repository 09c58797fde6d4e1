#pragma once
// Hands frames from the drawing thread to a consumer running on a thread of its own, so the
// next frame is drawn while the previous one is encoded. At most one frame waits between
// them, so memory stays the same however long the movie is; frames the consumer has finished
// with come back to the drawing thread for reuse.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vovirido {

template <class Frame>
class FrameHandOff {
 public:
  using Consumer = std::function<void(Frame& frame, std::int64_t frame_number)>;

  explicit FrameHandOff(Consumer consumer) : consumer_(std::move(consumer)), thread_([this] { run(); }) {}

  // Stops the consumer after the frame it is on and waits for it; frames still waiting are
  // dropped. Used when the run ends early.
  ~FrameHandOff() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      waiting_.reset();
    }
    changed_.notify_all();
    thread_.join();
  }
  FrameHandOff(const FrameHandOff&) = delete;
  FrameHandOff& operator=(const FrameHandOff&) = delete;

  // Waits while a frame is already waiting, then leaves this one. Rethrows the consumer's
  // failure, if it failed on an earlier frame.
  void push(Frame frame, std::int64_t frame_number) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !waiting_ || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    waiting_.emplace(std::move(frame), frame_number);
    lock.unlock();
    changed_.notify_all();
  }

  // A frame the consumer has finished with, if there is one, to be filled anew.
  std::optional<Frame> take_finished() {
    std::lock_guard lock(mutex_);
    if (finished_.empty()) return std::nullopt;
    Frame frame = std::move(finished_.back());
    finished_.pop_back();
    return frame;
  }

  // Rethrows the consumer's failure, if any, without waiting.
  void rethrow_failure() {
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
  }

  // Waits until the consumer has taken and finished every frame; rethrows its failure.
  void drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return (!waiting_ && !busy_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // Finished frames kept for reuse: one being filled, one waiting and one being consumed
  // cover the steady state.
  static constexpr std::size_t kMostFinished = 2;

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return waiting_ || closing_; });
      if (closing_) return;
      auto [frame, frame_number] = std::move(*waiting_);
      waiting_.reset();
      busy_ = true;
      lock.unlock();
      changed_.notify_all();  // room for the next frame while this one is consumed

      std::exception_ptr failure;
      try {
        consumer_(frame, frame_number);
      } catch (...) {
        failure = std::current_exception();
      }

      lock.lock();
      if (!failure && finished_.size() < kMostFinished) finished_.push_back(std::move(frame));
      busy_ = false;
      failure_ = failure;
      changed_.notify_all();
      if (failure_) return;
    }
  }

  Consumer consumer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::pair<Frame, std::int64_t>> waiting_;
  std::vector<Frame> finished_;
  bool busy_ = false;
  bool closing_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last, so it starts once everything it uses exists
};

}  // namespace vovirido
