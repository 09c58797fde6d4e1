#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "engine/api/movie_plotter.h"
#include "engine/video/video_writer.h"

namespace vovirido {
namespace {

using testing::decode_movie;
using testing::DecodedMovie;
using testing::file_names;
using testing::psnr;
using testing::read_bytes;
using testing::TempFolder;

// A loop of handwriting sampled at 200 Hz for `seconds`, with a pressure that swells and fades.
TrialPoints handwriting(double seconds, double phase = 0) {
  TrialPoints points;
  const int samples = static_cast<int>(std::lround(seconds * 200)) + 1;
  for (int i = 0; i < samples; ++i) {
    const double t = i / 200.0;
    points.push_back({40 * t + 10 * std::cos(9 * t + phase), 12 * std::sin(7 * t + phase), 20 + 60 * std::sin(3 * t) * std::sin(3 * t), t});
  }
  return points;
}

struct StopRequested {};

// The engine with its run steps reachable and its hooks observed.
class ObservedPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  using MoviePlotter::_generate_frame;
  using MoviePlotter::_init_data_to_plot;
  using MoviePlotter::_setup_figure;

  void init_progress_bar() override {
    scene_existed_at_init = plt_fig_ != nullptr;
    duration_at_init = plt_total_duration_;
    MoviePlotter::init_progress_bar();
  }
  void update_progress_bar(double progress) override {
    reported.push_back(progress);
    if (progress >= stop_at) throw StopRequested{};
    if (!silent) MoviePlotter::update_progress_bar(progress);
  }

  bool has_scene() const { return plt_fig_ != nullptr; }
  void reset_frame_state() { last_ind_in_segment_.reset(); }

  // Renders frames 0 .. count-1 the way a run does, without encoding them.
  std::vector<RgbImage> render_frames(long long count) {
    plt_total_duration_ = _init_data_to_plot();
    _setup_figure();
    last_ind_in_segment_.reset();
    std::vector<RgbImage> frames;
    for (long long i = 0; i < count; ++i) frames.push_back(_generate_frame(i / settings_.fps));
    return frames;
  }

  bool silent = false;
  double stop_at = 1e9;
  bool scene_existed_at_init = true;
  double duration_at_init = -1;
  std::vector<double> reported;
};

std::string bar(int filled, const std::string& percent) {
  return "\r[" + std::string(filled, '#') + std::string(50 - filled, '-') + "] " + percent + "%";
}

class MovieRunTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

// One trial of 0.1 s and a hold of 0.1 s: frames 0 to 3, reporting 0, 33.3, 66.7 and 100.
TEST_F(MovieRunTest, ShortRunWritesTheExactProgressBytes) {
  const auto output = folder / "short.mp4";
  MoviePlotter plotter({TrialPoints{{0, 0, 50, 0}, {10, 5, 60, 0.05}, {20, 0, 70, 0.1}}}, output.string(),
                       MovieSettings{.end_of_dataset_delay = 0.1});
  ::testing::internal::CaptureStdout();
  plotter.plot();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(plotter.plt_total_n_frames(), 3);
  // The final report of 100 repeats the last frame's and writes nothing.
  EXPECT_EQ(printed, "\n\n" + bar(0, "0") + bar(16, "33") + bar(34, "67") + bar(50, "100"));
  EXPECT_EQ(decode_movie(output).frames.size(), 4u);
}

// The two-trial example of the timeline: 2.7 s at 20 fps is 54 frames, the timeline's all.
TEST_F(MovieRunTest, MovieDecodesToTheRenderedFrames) {
  const auto output = folder / "two trials.mp4";
  const std::vector<TrialSource> data{handwriting(1.0), handwriting(0.5, 1)};
  ObservedPlotter plotter(data, output.string());
  plotter.silent = true;
  plotter.plot();
  EXPECT_DOUBLE_EQ(plotter.plt_total_duration(), 2.7);
  EXPECT_EQ(plotter.reported.size(), 56u);  // the initial 0, 54 frames and the final 100
  EXPECT_EQ(plotter.reported.back(), 100);
  EXPECT_FALSE(plotter.has_scene());

  ObservedPlotter reference(data, "unused.mp4");
  reference.silent = true;
  const std::vector<RgbImage> rendered = reference.render_frames(54);

  const DecodedMovie decoded = decode_movie(output);
  EXPECT_EQ(decoded.video_streams, 1);
  EXPECT_EQ(decoded.other_streams, 0);
  EXPECT_EQ(decoded.rate_num, 20);
  EXPECT_EQ(decoded.rate_den, 1);
  ASSERT_EQ(decoded.frames.size(), 54u);
  for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
    ASSERT_EQ(decoded.frames[i].width, rendered[i].width);
    ASSERT_EQ(decoded.frames[i].height, rendered[i].height);
    EXPECT_GE(psnr(decoded.frames[i], rendered[i]), 40.0) << "frame " << i;
  }
  EXPECT_GE(psnr(decoded.frames[25], rendered[19]), 40.0);  // held frame shows the last draw frame
}

TEST_F(MovieRunTest, RunStepsComeInOrder) {
  ObservedPlotter plotter({handwriting(0.5)}, (folder / "movie.mp4").string());
  plotter.silent = true;
  plotter.plot();
  EXPECT_FALSE(plotter.scene_existed_at_init);         // progress starts before the scene
  EXPECT_DOUBLE_EQ(plotter.duration_at_init, 1.0);     // after the timeline
  EXPECT_FALSE(plotter.has_scene());                   // released at the end
  EXPECT_EQ(plotter.reported.front(), 0);
}

TEST_F(MovieRunTest, SecondRunWritesTheSameMovieAgain) {
  const auto output = folder / "again.mp4";
  MoviePlotter plotter({handwriting(0.6), handwriting(0.4, 2)}, output.string());
  ::testing::internal::CaptureStdout();
  plotter.plot();
  const std::string first_output = ::testing::internal::GetCapturedStdout();
  const DecodedMovie first_movie = decode_movie(output);
  ::testing::internal::CaptureStdout();
  plotter.plot();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), first_output);
  EXPECT_TRUE(first_output.starts_with("\n\n" + bar(0, "0")));
  // The same pictures: libx264 does not promise the same bytes from one process state to the
  // next (a few bytes at the end of a slice can differ), so the movies are compared decoded.
  const DecodedMovie second_movie = decode_movie(output);
  EXPECT_EQ(second_movie.frames.size(), first_movie.frames.size());
  EXPECT_TRUE(second_movie.frames == first_movie.frames) << "the second movie shows other pictures";
  EXPECT_EQ(file_names(folder.path()), std::vector<std::string>{"again.mp4"});
}

// The desktop worker stops a run by throwing from the progress hook: the exception keeps its
// type, the user's older file survives byte for byte, and the scene is not released.
TEST_F(MovieRunTest, StopFromProgressHookLeavesTheOldFile) {
  const auto output = folder / "movie.mp4";
  std::ofstream(output, std::ios::binary) << "the user's older movie";
  ObservedPlotter plotter({handwriting(1.0)}, output.string());
  plotter.silent = true;
  plotter.stop_at = 50;
  EXPECT_THROW(plotter.plot(), StopRequested);
  EXPECT_GE(plotter.reported.back(), 50);
  EXPECT_LT(plotter.reported.back(), 100);  // no final report
  EXPECT_TRUE(plotter.has_scene());
  EXPECT_EQ(read_bytes(output), "the user's older movie");
  EXPECT_EQ(file_names(folder.path()), std::vector<std::string>{"movie.mp4"});
}

TEST_F(MovieRunTest, MissingFolderFailsAfterTheFirstBar) {
  const auto output = folder / "gone" / "movie.mp4";
  MoviePlotter plotter({handwriting(0.5)}, output.string());
  ::testing::internal::CaptureStdout();
  try {
    plotter.plot();
    ADD_FAILURE() << "expected a failure";
  } catch (const VideoWriterError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot write the movie: the folder \"" + (folder / "gone").string() + "\" does not exist.");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n\n" + bar(0, "0"));
}

// A single trial of duration 0 without a hold used to leave a timeline without frames: it
// makes a movie of one frame, its finished picture.
TEST_F(MovieRunTest, TrialOfDurationZeroWithoutHoldIsAOneFrameMovie) {
  ObservedPlotter plotter({TrialPoints{{0, 0, 50, 0}, {30, 10, 90, 0}}}, (folder / "movie.mp4").string(),
                          MovieSettings{.end_of_dataset_delay = 0});
  plotter.silent = true;
  plotter.plot();
  const DecodedMovie movie = decode_movie(folder / "movie.mp4");
  ASSERT_EQ(movie.frames.size(), 1u);
  ObservedPlotter renderer({TrialPoints{{0, 0, 50, 0}, {30, 10, 90, 0}}}, "unused.mp4",
                           MovieSettings{.end_of_dataset_delay = 0});
  renderer.silent = true;
  const std::vector<RgbImage> rendered = renderer.render_frames(1);
  EXPECT_GE(psnr(movie.frames[0], rendered[0]), 40.0);
  // The frame shows the trial's dots, not an empty canvas.
  EXPECT_TRUE(std::any_of(rendered[0].pixels.begin(), rendered[0].pixels.end(), [](std::uint8_t v) { return v < 100; }));
}

}  // namespace
}  // namespace vovirido
