// FFmpeg's log lines are collected per thread while a capture lives there.
#include "engine/video/ffmpeg_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include "engine/video/ffmpeg_raii.h"

namespace vovirido {
namespace {

TEST(FfmpegLogCapture, CollectsWarningsAndErrorsOfItsThreadWithTheirSource) {
  ffmpeg::CodecContextPtr context(avcodec_alloc_context3(avcodec_find_encoder_by_name("mpeg4")));
  ASSERT_TRUE(context);
  FfmpegLogCapture capture;
  av_log(context.get(), AV_LOG_ERROR, "first %d\n", 1);
  av_log(nullptr, AV_LOG_WARNING, "second, ");
  av_log(nullptr, AV_LOG_WARNING, "in two parts\n");
  av_log(nullptr, AV_LOG_INFO, "information is not a failure\n");
  std::thread([] { av_log(nullptr, AV_LOG_ERROR, "another thread's\n"); }).join();
  EXPECT_EQ(capture.take(), "mpeg4: first 1; second, in two parts");
  EXPECT_EQ(capture.take(), "");
}

TEST(FfmpegLogCapture, InnermostCaptureCollectsAndTheOuterOneResumesAfterIt) {
  FfmpegLogCapture outer;
  av_log(nullptr, AV_LOG_ERROR, "outer\n");
  {
    FfmpegLogCapture inner;
    av_log(nullptr, AV_LOG_ERROR, "inner\n");
    EXPECT_EQ(take_ffmpeg_log_of_this_thread(), "inner");
  }
  av_log(nullptr, AV_LOG_ERROR, "outer again");  // an unfinished line counts too
  EXPECT_EQ(outer.take(), "outer; outer again");
}

TEST(FfmpegLogCapture, KeepsOnlyTheLastLinesOfALongLog) {
  FfmpegLogCapture capture;
  for (int i = 0; i < 100; ++i) av_log(nullptr, AV_LOG_ERROR, "line %d\n", i);
  EXPECT_EQ(capture.take(), "line 92; line 93; line 94; line 95; line 96; line 97; line 98; line 99");
}

}  // namespace
}  // namespace vovirido
