#include "engine/video/frame_handoff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/paint/rgb_image.h"

namespace vovirido {
namespace {

RgbImage picture(int tag) { return RgbImage{1, 1, {std::uint8_t(tag), 0, 0}}; }

struct EncoderBroke : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(FrameHandOff, ConsumesEveryFrameInOrder) {
  std::vector<std::int64_t> numbers;
  std::vector<int> tags;
  {
    FrameHandOff<RgbImage> handoff([&](const RgbImage& image, std::int64_t number) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // slower than the producer
      numbers.push_back(number);
      tags.push_back(image.pixels[0]);
    });
    for (int i = 0; i < 50; ++i) handoff.push(picture(i), i);
    handoff.drain();
    EXPECT_EQ(numbers.size(), 50u);  // drained: all consumed before drain returns
  }
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(numbers[i], i);
    EXPECT_EQ(tags[i], i);
  }
}

TEST(FrameHandOff, ConsumerFailureComesBackOnTheProducersThread) {
  std::vector<std::int64_t> consumed;
  FrameHandOff<RgbImage> handoff([&](const RgbImage&, std::int64_t number) {
    if (number == 3) throw EncoderBroke("disk full");
    consumed.push_back(number);
  });
  bool thrown = false;
  for (int i = 0; i < 100 && !thrown; ++i) {
    try {
      handoff.rethrow_failure();
      handoff.push(picture(i), i);
    } catch (const EncoderBroke& failure) {
      EXPECT_STREQ(failure.what(), "disk full");
      EXPECT_GE(i, 4);
      thrown = true;
    }
  }
  EXPECT_TRUE(thrown);
  EXPECT_THROW(handoff.drain(), EncoderBroke);
  EXPECT_EQ(consumed, (std::vector<std::int64_t>{0, 1, 2}));  // nothing consumed after the failure
}

TEST(FrameHandOff, FinishedFramesComeBackForReuse) {
  FrameHandOff<RgbImage> handoff([](RgbImage&, std::int64_t) {});
  EXPECT_FALSE(handoff.take_finished());
  for (int i = 0; i < 5; ++i) handoff.push(picture(i), i);
  handoff.drain();
  // Frames come back for reuse, no more than the steady state needs.
  std::vector<int> tags;
  while (std::optional<RgbImage> frame = handoff.take_finished()) tags.push_back(frame->pixels[0]);
  EXPECT_FALSE(tags.empty());
  EXPECT_LE(tags.size(), 2u);
}

}  // namespace
}  // namespace vovirido
