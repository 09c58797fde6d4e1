#include "engine/video/video_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "engine/prepare/frame_size_limit.h"

namespace vovirido {
namespace {

using testing::decode_movie;
using testing::DecodedMovie;
using testing::Dot;
using testing::draw_dots;
using testing::file_names;
using testing::psnr;
using testing::read_bytes;
using testing::TempFolder;
using ::testing::ElementsAre;

// A little handwriting movie: `draw_frames` frames that each add dots along a loop, then the
// finished picture held. Records every time it is asked for.
class DotMovie {
 public:
  DotMovie(int width, int height, int draw_frames, double fps) : width_(width), height_(height), fps_(fps) {
    for (int frame = 0; frame < draw_frames; ++frame) {
      std::vector<Dot> added;
      for (int k = 0; k < 8; ++k) {
        const double s = (frame * 8 + k) / double(draw_frames * 8);
        added.push_back({width * (0.15 + 0.7 * s), height * (0.5 + 0.3 * std::sin(12 * s)),
                         static_cast<int>(90 + 160 * s)});
      }
      dots_per_frame_.push_back(added);
    }
  }

  RgbImage frame(long long number) const {
    std::vector<Dot> dots;
    for (long long i = 0; i <= number && i < static_cast<long long>(dots_per_frame_.size()); ++i)
      dots.insert(dots.end(), dots_per_frame_[i].begin(), dots_per_frame_[i].end());
    return draw_dots(width_, height_, dots);
  }

  FrameSource source() {
    return [this](double t) {
      requested.push_back(t);
      return frame(std::lround(t * fps_));
    };
  }

  std::vector<double> requested;

 private:
  int width_, height_;
  double fps_;
  std::vector<std::vector<Dot>> dots_per_frame_;
};

struct StopRequested {
  long long frame;
};

class VideoWriterTest : public ::testing::Test {
 protected:
  VideoJob job(DotMovie& movie, double duration, double fps, const std::filesystem::path& output) {
    VideoJob job;
    job.frame_source = movie.source();
    job.duration = duration;
    job.fps = fps;
    job.output_path = output.string();
    job.timeline_frames = 1000;
    return job;
  }

  TempFolder folder;
};

TEST(MovieFrameCount, FloorsTheDurationWithinTheTimeline) {
  struct Case {
    double duration, fps;
    long long timeline_frames, expected;
  };
  const Case cases[] = {
      {2.7, 20, 54, 54},     // 2.7 x 20 is 53.999... in doubles
      {0.1 * 3, 10, 3, 3},   // 0.30000000000000004 x 10
      {1.35, 20, 1000, 27},  // whole part only
      {1.349, 20, 1000, 26},
      {10, 29.97, 1000, 299},
      {2.7, 20, 40, 40},     // never beyond the timeline's last frame
      {0.03, 20, 1, 1},      // a movie shorter than one frame still gets its one frame
      {0, 20, 0, 1},         // no timeline frames: frame 0 is asked for and the source says why
  };
  for (const Case& c : cases)
    EXPECT_EQ(movie_frame_count(c.duration, c.fps, c.timeline_frames), c.expected)
        << c.duration << " s at " << c.fps << " fps, timeline of " << c.timeline_frames;
}

TEST_F(VideoWriterTest, RoundTripKeepsFramesSizeRateAndDots) {
  DotMovie movie(160, 96, 20, 20);
  const auto output = folder / "movie.mp4";
  write_video(job(movie, 1.5, 20, output));

  ASSERT_EQ(movie.requested.size(), 30u);
  for (std::size_t i = 0; i < movie.requested.size(); ++i) EXPECT_DOUBLE_EQ(movie.requested[i], i / 20.0);

  const DecodedMovie decoded = decode_movie(output);
  EXPECT_EQ(decoded.video_streams, 1);
  EXPECT_EQ(decoded.other_streams, 0);  // no audio
  EXPECT_EQ(decoded.codec, "h264");
  EXPECT_EQ(decoded.pixel_format, "yuv420p");
  EXPECT_EQ(decoded.rate_num, 20);
  EXPECT_EQ(decoded.rate_den, 1);
  EXPECT_TRUE(decoded.index_before_data);
  ASSERT_EQ(decoded.frames.size(), 30u);
  for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
    EXPECT_NEAR(decoded.frame_times[i], i / 20.0, 1e-9);
    ASSERT_EQ(decoded.frames[i].width, 160);
    ASSERT_EQ(decoded.frames[i].height, 96);
    EXPECT_GE(psnr(decoded.frames[i], movie.frame(i)), 40.0) << "frame " << i;
  }
  EXPECT_GE(psnr(decoded.frames[25], movie.frame(25)), 40.0);  // a held frame
  EXPECT_EQ(file_names(folder.path()), std::vector<std::string>{"movie.mp4"});
}

TEST_F(VideoWriterTest, FractionalFrameRateIsAnExactRational) {
  DotMovie movie(64, 48, 5, 29.97);
  const auto output = folder / "ntsc.mp4";
  write_video(job(movie, 10 / 29.97, 29.97, output));
  const DecodedMovie decoded = decode_movie(output);
  EXPECT_EQ(decoded.rate_num, 2997);
  EXPECT_EQ(decoded.rate_den, 100);
  EXPECT_EQ(decoded.frames.size(), 10u);
  EXPECT_NEAR(decoded.frame_times.back(), 9 / 29.97, 1e-6);
}

TEST_F(VideoWriterTest, OddPictureIsPaddedByOneEdgeColumnAndRow) {
  DotMovie movie(61, 37, 4, 20);
  const auto output = folder / "odd.mp4";
  write_video(job(movie, 0.25, 20, output));
  const DecodedMovie decoded = decode_movie(output);
  ASSERT_EQ(decoded.frames.size(), 5u);
  const RgbImage& last = decoded.frames.back();
  ASSERT_EQ(last.width, 62);
  ASSERT_EQ(last.height, 38);
  RgbImage cropped{61, 37, {}};
  for (int row = 0; row < 37; ++row)
    cropped.pixels.insert(cropped.pixels.end(), last.pixels.begin() + row * 62 * 3,
                          last.pixels.begin() + row * 62 * 3 + 61 * 3);
  EXPECT_GE(psnr(cropped, movie.frame(4)), 40.0);
}

TEST_F(VideoWriterTest, ReplacesAnExistingFileWhenComplete) {
  const auto output = folder / "movie.mp4";
  std::ofstream(output) << "an older movie";
  DotMovie movie(32, 32, 2, 20);
  write_video(job(movie, 0.2, 20, output));
  EXPECT_EQ(decode_movie(output).frames.size(), 4u);
  EXPECT_EQ(file_names(folder.path()), std::vector<std::string>{"movie.mp4"});
}

// Names that FFmpeg would otherwise read as protocols are plain file names here.
TEST_F(VideoWriterTest, UrlLikeNamesArePlainFiles) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  for (const std::string name : {"pipe:1", "rtmp:x.mp4", "concat:a|b", "file:movie.mp4", "data:x,y"}) {
    DotMovie movie(32, 32, 2, 20);
    EXPECT_NO_THROW(write_video(job(movie, 0.1, 20, name))) << name;
  }
  std::filesystem::current_path(previous);
  EXPECT_THAT(file_names(folder.path()), ElementsAre("concat:a|b", "data:x,y", "file:movie.mp4", "pipe:1", "rtmp:x.mp4"));
  EXPECT_EQ(decode_movie(folder / "pipe:1").frames.size(), 2u);
}

TEST_F(VideoWriterTest, MissingFolderFailsBeforeAnyFrame) {
  DotMovie movie(32, 32, 2, 20);
  const auto output = folder / "no such folder" / "movie.mp4";
  try {
    write_video(job(movie, 1, 20, output));
    FAIL() << "expected a failure";
  } catch (const VideoWriterError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot write the movie: the folder \"" + (folder / "no such folder").string() + "\" does not exist.");
  }
  EXPECT_TRUE(movie.requested.empty());
}

// Root writes into folders whatever their permission bits say; a read-only file system stops
// it too, where one can be mounted.
TEST_F(VideoWriterTest, ReadOnlyFolderFails) {
  const auto read_only = folder / "read-only";
  std::filesystem::create_directory(read_only);
  bool mounted = false;
  if (geteuid() == 0) {
    if (::mount("tmpfs", read_only.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
      GTEST_SKIP() << "root writes into read-only folders and cannot mount here: " << std::strerror(errno);
    mounted = true;
  } else {
    std::filesystem::permissions(read_only, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  DotMovie movie(32, 32, 2, 20);
  std::string message;
  try {
    write_video(job(movie, 1, 20, read_only / "movie.mp4"));
  } catch (const VideoWriterError& error) {
    message = error.what();
  }
  if (mounted) ::umount(read_only.c_str());
  EXPECT_EQ(message, "Cannot write the movie: the folder \"" + read_only.string() + "\" is not writable.");
  EXPECT_TRUE(movie.requested.empty());
}

TEST_F(VideoWriterTest, OutputPathThatIsAFolderFailsAndKeepsTheFolder) {
  std::filesystem::create_directory(folder / "movie.mp4");
  DotMovie movie(32, 32, 2, 20);
  try {
    write_video(job(movie, 0.1, 20, folder / "movie.mp4"));
    FAIL() << "expected a failure";
  } catch (const VideoWriterError& error) {
    EXPECT_THAT(error.what(), ::testing::StartsWith("Cannot write the movie: cannot replace \"" +
                                                    (folder / "movie.mp4").string() + "\" ("));
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "movie.mp4"));
  EXPECT_EQ(file_names(folder.path()), std::vector<std::string>{"movie.mp4"});
}

// A failing frame source, at the first frame or later, passes out unchanged and the user's
// older file survives byte for byte.
class FailingSourceTest : public VideoWriterTest, public ::testing::WithParamInterface<long long> {};

TEST_P(FailingSourceTest, ExceptionPassesThroughAndOldFileSurvives) {
  const long long failing_frame = GetParam();
  const auto output = folder / "movie.mp4";
  const std::string old_bytes("an older movie\0 with every byte kept\n", 37);
  std::ofstream(output, std::ios::binary) << old_bytes;
  DotMovie movie(64, 48, 10, 20);
  VideoJob failing = job(movie, 2, 20, output);
  failing.frame_source = [&, inner = failing.frame_source](double t) {
    if (std::lround(t * 20) == failing_frame) throw StopRequested{failing_frame};
    return inner(t);
  };
  try {
    write_video(failing);
    FAIL() << "expected the source's exception";
  } catch (const StopRequested& stop) {
    EXPECT_EQ(stop.frame, failing_frame);
  }
  EXPECT_EQ(movie.requested.size(), static_cast<std::size_t>(failing_frame));  // nothing asked after it
  EXPECT_EQ(read_bytes(output), old_bytes);
  EXPECT_EQ(file_names(folder.path()), std::vector<std::string>{"movie.mp4"});
}

INSTANTIATE_TEST_SUITE_P(AtFrames, FailingSourceTest, ::testing::Values(0, 1, 17, 39));

TEST_F(VideoWriterTest, FrameOfAnotherSizeFails) {
  DotMovie movie(64, 48, 10, 20);
  DotMovie smaller(64, 46, 10, 20);
  VideoJob mixed = job(movie, 1, 20, folder / "movie.mp4");
  mixed.frame_source = [&](double t) { return std::lround(t * 20) == 3 ? smaller.frame(3) : movie.frame(std::lround(t * 20)); };
  try {
    write_video(mixed);
    FAIL() << "expected a failure";
  } catch (const VideoWriterError& error) {
    EXPECT_EQ(std::string(error.what()), "Frame 3 is 64x46 pixels; the movie's frames are 64x48.");
  }
  EXPECT_TRUE(file_names(folder.path()).empty());
}

TEST_F(VideoWriterTest, FrameRateMustBePositive) {
  DotMovie movie(32, 32, 2, 20);
  for (double fps : {0.0, -20.0, std::nan("")}) {
    try {
      write_video(job(movie, 1, fps, folder / "movie.mp4"));
      FAIL() << "expected a failure for " << fps;
    } catch (const VideoWriterError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot write the movie: the frame rate must be greater than 0.");
    }
  }
  EXPECT_TRUE(file_names(folder.path()).empty());
}

// Only software encoders are tried, and the writer says which one made the movie.
TEST_F(VideoWriterTest, GivesTheEncoderUsed) {
  DotMovie movie(32, 32, 2, 20);
  EXPECT_EQ(write_video(job(movie, 0.1, 20, folder / "default.mp4")), "libx264");
  VideoJob mpeg4 = job(movie, 0.1, 20, folder / "mpeg4.mp4");
  mpeg4.encoders = {"mpeg4"};
  EXPECT_EQ(write_video(mpeg4), "mpeg4");
  EXPECT_EQ(decode_movie(folder / "mpeg4.mp4").frames.size(), 2u);
}

// The encoder's own words reach the message: MPEG-4 takes no time base finer than 1/65535.
TEST_F(VideoWriterTest, EncoderFailureCarriesWhatTheEncoderLogged) {
  DotMovie movie(32, 32, 2, 100000);
  VideoJob refused = job(movie, 0.0001, 100000, folder / "movie.mp4");
  refused.encoders = {"mpeg4"};
  try {
    write_video(refused);
    FAIL() << "expected a failure";
  } catch (const VideoWriterError& error) {
    EXPECT_THAT(error.what(), ::testing::StartsWith("Cannot write the movie: the installed FFmpeg has no usable H.264 "
                                                    "or MPEG-4 encoder (mpeg4: Invalid argument (mpeg4: "));
    EXPECT_THAT(error.what(), ::testing::HasSubstr("the maximum admitted value for the timebase denominator is 65535"));
  }
  EXPECT_TRUE(file_names(folder.path()).empty());
}

TEST_F(VideoWriterTest, FramesTooLargeForH264AreRefusedAtTheFirstFrame) {
  DotMovie movie(8208, 16, 2, 20);
  try {
    write_video(job(movie, 1, 20, folder / "movie.mp4"));
    FAIL() << "expected a failure";
  } catch (const VideoWriterError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot write the movie: its frames would be 8208x16 pixels; H.264 carries at most 139,264 macroblocks "
              "of 16x16 pixels (about 35.6 megapixels) and no side above 8192 pixels. Choose a smaller plot area.");
  }
  EXPECT_EQ(movie.requested.size(), 1u);
  EXPECT_TRUE(file_names(folder.path()).empty());
}

// A failure while the working folder is gone is still reported as the writer's own, with the
// folder named, even for a relative output path.
TEST_F(VideoWriterTest, FailureAfterTheWorkingFolderWasRemoved) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path working = folder / "working";
  std::filesystem::create_directory(working);
  std::filesystem::current_path(working);
  DotMovie movie(32, 32, 4, 20);
  VideoJob job_in_working = job(movie, 0.2, 20, "movie.mp4");
  job_in_working.frame_source = [&](double t) {
    if (std::lround(t * 20) == 1) {
      std::filesystem::remove_all(working);
      return draw_dots(16, 16, {});  // a frame of another size: the writer fails
    }
    return movie.frame(std::lround(t * 20));
  };
  std::string message;
  try {
    write_video(job_in_working);
  } catch (const VideoWriterError& error) {
    message = error.what();
  } catch (const std::exception& other) {
    message = std::string("not the writer's: ") + other.what();
  }
  std::filesystem::current_path(previous);
  EXPECT_EQ(message, "Cannot write the movie: the folder \"" + working.string() + "\" was removed during the run.");
}

TEST(FrameSizeLimit, AcceptsWhatH264LevelsCarryAndNamesTheSizeOtherwise) {
  struct Case {
    int width, height;
    bool accepted;
  };
  const Case cases[] = {
      {7680, 4320, true},   // 8K UHD
      {8192, 4352, true},   // exactly 139,264 macroblocks
      {8192, 4354, false},  // one macroblock row more
      {8194, 16, false},    // a side beyond 8192
      {16, 8194, false},
      {6000, 6000, false},  // 141,376 macroblocks
      {2, 2, true},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = frame_size_problem(c.width, c.height);
    EXPECT_EQ(!problem, c.accepted) << c.width << "x" << c.height;
    if (problem) {
      EXPECT_THAT(*problem, ::testing::HasSubstr(std::to_string(c.width) + "x" + std::to_string(c.height) + " pixels"));
    }
  }
}

}  // namespace
}  // namespace vovirido
