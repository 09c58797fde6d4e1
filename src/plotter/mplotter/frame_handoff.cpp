#include "plotter/mplotter/frame_handoff.h"

namespace vovirido {

FrameHandOff::FrameHandOff(Consumer consumer) : consumer_(std::move(consumer)), thread_([this] { run(); }) {}

FrameHandOff::~FrameHandOff() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    waiting_.reset();
  }
  changed_.notify_all();
  thread_.join();
}

void FrameHandOff::push(RgbImage image, std::int64_t frame_number) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !waiting_ || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  waiting_.emplace(std::move(image), frame_number);
  lock.unlock();
  changed_.notify_all();
}

void FrameHandOff::rethrow_failure() {
  std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

void FrameHandOff::drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return (!waiting_ && !busy_) || failure_; });
  if (failure_) std::rethrow_exception(failure_);
}

void FrameHandOff::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return waiting_ || closing_; });
    if (closing_) return;
    auto [image, frame_number] = std::move(*waiting_);
    waiting_.reset();
    busy_ = true;
    lock.unlock();
    changed_.notify_all();  // room for the next frame while this one is consumed

    std::exception_ptr failure;
    try {
      consumer_(image, frame_number);
    } catch (...) {
      failure = std::current_exception();
    }
    image = RgbImage{};  // hold no frame while waiting for the next

    lock.lock();
    busy_ = false;
    failure_ = failure;
    changed_.notify_all();
    if (failure_) return;
  }
}

}  // namespace vovirido
