#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "frame_steps_plotter.h"
#include "engine/api/movie_plotter.h"
#include "engine/paint/scene.h"

namespace vovirido {

// gtest shows the settings by their delays, not as bytes, in listings and failures. Found by
// argument lookup, so it lives in the settings' namespace.
void PrintTo(const MovieSettings& s, std::ostream* out) {
  *out << "delays " << s.end_of_dataset_delay << " and " << s.inter_dataset_delay << ", speed " << s.speedup_factor;
}

namespace {

using testing::ElementsAre;

// Runs the engine's frame steps the way a movie run does, without encoding.
class FramePlotter : public FrameStepsPlotter {
 public:
  using FrameStepsPlotter::FrameStepsPlotter;
  using MoviePlotter::_add_points;

  void start_run() {
    FrameStepsPlotter::start_run();
    progress.clear();
  }
  std::vector<RgbImage> whole_movie() {
    std::vector<RgbImage> frames;
    for (long long i = 0; i <= plt_total_n_frames(); ++i) frames.push_back(frame(i));
    return frames;
  }
  std::vector<std::pair<double, double>> xy() const {
    std::vector<std::pair<double, double>> positions;
    for (const Point& p : plt_dots_) positions.emplace_back(p.x, p.y);
    return positions;
  }
  std::vector<int> shades() const { return {plt_dot_shades_.begin(), plt_dot_shades_.end()}; }
  void use_timeline(Timeline timeline) { timeline_ = std::move(timeline); }

  void update_progress_bar(double value) override { progress.push_back(value); }
  std::vector<double> progress;
};

// A looping stroke written in `seconds`, sampled every 10 ms, with pressure that swells and
// fades; `mirrored` flips it left to right, which keeps its extents.
TrialPoints looping_stroke(double seconds, bool mirrored = false) {
  TrialPoints points;
  const int n = static_cast<int>(seconds * 100) + 1;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / (n - 1);
    const double x = 120 * std::cos(a) * (mirrored ? -1 : 1);
    const double y = 60 * std::sin(2 * a);
    const double z = 60 + 55 * std::sin(5 * a);
    points.push_back({x, y, z, k * 0.01});
  }
  return points;
}

std::uint8_t background_of(const MovieSettings& settings) { return settings.invert ? 0 : 255; }

bool all_background(const RgbImage& image, std::uint8_t background) {
  return std::all_of(image.pixels.begin(), image.pixels.end(), [&](std::uint8_t v) { return v == background; });
}

// True when some pixel of the rows above the plot area differs from the background.
bool has_ink_above_plot_area(const RgbImage& image, const PlotGeometry& g, std::uint8_t background) {
  const int top_row = static_cast<int>(std::floor(g.row(g.plot_height / 2)));
  for (int row = 0; row < top_row; ++row) {
    for (int i = 0; i < image.width * 3; ++i) {
      if (image.pixels[static_cast<std::size_t>(row) * image.width * 3 + i] != background) return true;
    }
  }
  return false;
}

struct ShadeCase {
  double pressure;
  double black_pressure;
  int shade;
};

TEST(FrameGeneration, ShadeIsPressureOverBlackPressureRoundedHalfToEven) {
  const std::vector<ShadeCase> cases = {
      {50, 100, 128},  // 127.5
      {100, 100, 255}, {250, 100, 255}, {0.2, 100, 1}, {0.1, 100, 0}, {0.3, 100, 1},
      {1.5, 2, 191},   // 191.25
      {1, 2, 128},     // 127.5 again, from another pair
  };
  for (const ShadeCase& c : cases) {
    FramePlotter plotter({looping_stroke(0.1)}, "out.mp4", {.black_pressure = c.black_pressure});
    const Point p{1, 2, c.pressure, 0};
    plotter._add_points(FrameList(&p, 1));
    EXPECT_THAT(plotter.shades(), ElementsAre(c.shade)) << c.pressure << " / " << c.black_pressure;
    EXPECT_THAT(plotter.xy(), ElementsAre(std::pair(1.0, 2.0)));
  }
}

TEST(FrameGeneration, FrameZeroTwiceGivesTheSameImageWithoutDoubledDots) {
  FramePlotter plotter({looping_stroke(1.0)}, "out.mp4", {.titles = {{"first"}}});
  plotter.start_run();
  const std::size_t frame0_dots = plotter.segment("draw", 0).data[0].size();
  const RgbImage probe = plotter.frame(0);
  const RgbImage first = plotter.frame(0);
  EXPECT_EQ(probe, first);
  EXPECT_EQ(plotter.xy().size(), frame0_dots);
  EXPECT_EQ(plotter.scene().dot_count(), frame0_dots);

  // The rest of the movie is as if frame 0 had been asked for once.
  std::vector<RgbImage> after_probe{first};
  for (long long i = 1; i <= plotter.plt_total_n_frames(); ++i) after_probe.push_back(plotter.frame(i));
  plotter.start_run();
  EXPECT_EQ(after_probe, plotter.whole_movie());
}

TEST(FrameGeneration, HoldShowsTheLastDrawFrameAndBlankShowsBackgroundOnly) {
  for (bool invert : {false, true}) {
    const MovieSettings settings{.titles = {{"first", "second"}}, .invert = invert};
    FramePlotter plotter({looping_stroke(1.0), looping_stroke(0.5, true)}, "out.mp4", settings);
    plotter.start_run();
    const std::vector<RgbImage> frames = plotter.whole_movie();
    const MovieSegment& draw = plotter.segment("draw", 0);
    const MovieSegment& hold = plotter.segment("hold", 0);
    const MovieSegment& blank = plotter.segment("blank", 0);
    const RgbImage& last_draw = frames[static_cast<std::size_t>(draw.frame1 + draw.n_frames - 1)];
    ASSERT_TRUE(has_ink_above_plot_area(last_draw, plotter.scene().geometry(), background_of(settings)));
    for (long long i = hold.frame1; i < hold.frame1 + hold.n_frames; ++i) {
      EXPECT_EQ(frames[static_cast<std::size_t>(i)], last_draw) << "hold frame " << i;
    }
    for (long long i = blank.frame1; i < blank.frame1 + blank.n_frames; ++i) {
      EXPECT_TRUE(all_background(frames[static_cast<std::size_t>(i)], background_of(settings))) << "blank " << i;
    }
  }
}

TEST(FrameGeneration, FinishedPictureHoldsEveryPointOfTheTrial) {
  FramePlotter plotter({looping_stroke(1.0)}, "out.mp4");
  plotter.start_run();
  plotter.whole_movie();
  EXPECT_EQ(plotter.xy().size(), plotter.datasets()[0].size());
  EXPECT_EQ(plotter.scene().dot_count(), plotter.datasets()[0].size());
}

// A trial drawn after another one looks exactly as when it is the only trial of a movie: the
// second trial's extents equal the first one's, so both movies share the plot area.
class NextTrialTest : public testing::TestWithParam<MovieSettings> {};


std::string next_trial_case_name(const testing::TestParamInfo<MovieSettings>& info) {
  static const char* const kNames[] = {"Defaults", "NoDelays", "HoldWithoutBlank", "DoubleSpeedInverted"};
  return kNames[info.index];
}

TEST_P(NextTrialTest, ShowsOnlyItsOwnDotsAndTitle) {
  MovieSettings both = GetParam();
  both.titles = {"first", "second"};
  MovieSettings alone = GetParam();
  alone.titles = {"second"};
  FramePlotter two({looping_stroke(1.0), looping_stroke(0.5, true)}, "two.mp4", both);
  FramePlotter one({looping_stroke(0.5, true)}, "one.mp4", alone);
  ASSERT_EQ(two.plot_area_size_pixels(), one.plot_area_size_pixels());
  two.start_run();
  one.start_run();
  const std::vector<RgbImage> two_frames = two.whole_movie();
  const std::vector<RgbImage> one_frames = one.whole_movie();
  const long long start = two.segment("draw", 1).frame1;
  ASSERT_EQ(two_frames.size() - static_cast<std::size_t>(start), one_frames.size());
  for (std::size_t k = 0; k < one_frames.size(); ++k) {
    EXPECT_EQ(two_frames[static_cast<std::size_t>(start) + k], one_frames[k]) << "frame " << k << " of trial 2";
  }
}

INSTANTIATE_TEST_SUITE_P(Delays, NextTrialTest,
                         testing::Values(MovieSettings{},
                                         MovieSettings{.end_of_dataset_delay = 0, .inter_dataset_delay = 0},
                                         MovieSettings{.end_of_dataset_delay = 0.3, .inter_dataset_delay = 0},
                                         MovieSettings{.speedup_factor = 2, .invert = true}),
                         next_trial_case_name);

TEST(FrameGeneration, WithoutTitlesNoFrameShowsATitle) {
  const std::vector<TrialSource> trials = {looping_stroke(1.0), looping_stroke(0.5, true)};
  FramePlotter untitled(trials, "out.mp4");
  untitled.start_run();
  for (const RgbImage& image : untitled.whole_movie()) {
    ASSERT_FALSE(has_ink_above_plot_area(image, untitled.scene().geometry(), 255));
  }
  EXPECT_FALSE(untitled.scene().title_visible());
}

TEST(FrameGeneration, TooFewTitlesFailWhenTheUntitledTrialStarts) {
  FramePlotter plotter({looping_stroke(0.5), looping_stroke(0.5, true)}, "out.mp4", {.titles = {{"first"}}});
  plotter.start_run();
  const long long second_start = plotter.segment("draw", 1).frame1;
  for (long long i = 0; i < second_start; ++i) plotter.frame(i);
  try {
    plotter.frame(second_start);
    FAIL() << "expected a failure";
  } catch (const MoviePlotterError& e) {
    EXPECT_STREQ(e.what(), "Titles must hold one text per dataset: 1 given for 2 datasets.");
  }
}

TEST(FrameGeneration, UnknownSegmentKindFails) {
  FramePlotter plotter({looping_stroke(0.5)}, "out.mp4");
  plotter.start_run();
  // A kind no timeline makes, as a damaged segment would hold.
  plotter.use_timeline(Timeline({MovieSegment{static_cast<SegmentKind>(7), 0, {}, 3, 0}}, 0.15));
  try {
    plotter.frame(1);
    FAIL() << "expected a failure";
  } catch (const MoviePlotterError& e) {
    EXPECT_STREQ(e.what(), "Unknown segment kind: 7");
  }
}

TEST(FrameGeneration, FrameBeyondTheTimelineFails) {
  FramePlotter plotter({looping_stroke(0.5)}, "out.mp4");
  plotter.start_run();
  const long long beyond = plotter.plt_total_n_frames() + 1;
  try {
    plotter.frame(beyond);
    FAIL() << "expected a failure";
  } catch (const MoviePlotterError& e) {
    EXPECT_EQ(std::string(e.what()), "Frame #" + std::to_string(beyond) + " is out of range.");
  }
  EXPECT_TRUE(plotter.progress.empty());
}

TEST(FrameGeneration, ReportsFrameNumberOverLastFrameNumberAsPercent) {
  // 20 draw frames and a hold of 81 frames: the last frame is number 100.
  FramePlotter plotter({looping_stroke(1.0)}, "out.mp4", {.end_of_dataset_delay = 4.05});
  plotter.start_run();
  ASSERT_EQ(plotter.plt_total_n_frames(), 100);
  plotter.whole_movie();
  ASSERT_EQ(plotter.progress.size(), 101u);
  EXPECT_EQ(plotter.progress[0], 0.0);
  EXPECT_DOUBLE_EQ(plotter.progress[37], 37.0);
  EXPECT_EQ(plotter.progress[100], 100.0);
}

TEST(FrameGeneration, SingleFrameMovieReportsHundred) {
  // One point: no draw frames, a hold of one frame.
  FramePlotter plotter({TrialPoints{{5, 5, 80, 0}}}, "out.mp4", {.end_of_dataset_delay = 0.05});
  plotter.start_run();
  ASSERT_EQ(plotter.plt_total_n_frames(), 0);
  plotter.frame(0);
  EXPECT_THAT(plotter.progress, ElementsAre(100.0));
}

// A trial of duration 0 has no draw frames; its hold starts it with its title and all its points.
TEST(FrameGeneration, TrialOfDurationZeroIsShownDuringItsHold) {
  const TrialPoints instant = {{10, 10, 100, 2}, {40, 30, 50, 2}, {25, -20, 80, 2}};
  const MovieSettings settings{.titles = {{"first", "instant", "third"}}};
  FramePlotter plotter({looping_stroke(0.5), instant, looping_stroke(0.5, true)}, "out.mp4", settings);
  plotter.start_run();
  const MovieSegment& hold = plotter.segment("hold", 1);
  ASSERT_EQ(plotter.segment("draw", 1).n_frames, 0);
  for (long long i = 0; i < hold.frame1; ++i) plotter.frame(i);
  const RgbImage first_hold = plotter.frame(hold.frame1);
  EXPECT_EQ(plotter.xy().size(), 3u);
  EXPECT_THAT(plotter.shades(), ElementsAre(255, 128, 204));
  EXPECT_EQ(plotter.scene().title_text(), "instant");
  EXPECT_TRUE(plotter.scene().title_visible());
  EXPECT_EQ(first_hold, plotter.scene().render_from_scratch());
  for (long long i = hold.frame1 + 1; i < hold.frame1 + hold.n_frames; ++i) {
    EXPECT_EQ(plotter.frame(i), first_hold) << "hold frame " << i;
  }
  EXPECT_TRUE(all_background(plotter.frame(hold.frame1 + hold.n_frames), 255));  // the blank after it
  plotter.frame(plotter.segment("draw", 2).frame1);
  EXPECT_EQ(plotter.scene().title_text(), "third");
}

TEST(FrameGeneration, TrialOfDurationZeroFirstInTheMovie) {
  FramePlotter plotter({TrialPoints{{0, 0, 100, 0}}, looping_stroke(0.5)}, "out.mp4", {.titles = {{"dot", "loop"}}});
  plotter.start_run();
  const RgbImage probe = plotter.frame(0);  // a hold frame
  EXPECT_EQ(plotter.frame(0), probe);
  EXPECT_EQ(plotter.xy().size(), 1u);
  EXPECT_EQ(plotter.scene().title_text(), "dot");
  EXPECT_FALSE(all_background(probe, 255));
}

// Painting only the new dots onto the kept picture gives, frame by frame, exactly the picture
// painted from scratch.
TEST(FrameGeneration, KeptPictureEqualsFreshRenderOverAWholeMovie) {
  for (bool invert : {false, true}) {
    const MovieSettings settings{.titles = {{"one", "two", "three"}}, .point_size = 12, .invert = invert};
    FramePlotter plotter({looping_stroke(1.5), looping_stroke(0.7, true), looping_stroke(1.0)}, "out.mp4", settings);
    plotter.start_run();
    for (long long i = 0; i <= plotter.plt_total_n_frames(); ++i) {
      const RgbImage image = plotter.frame(i);
      ASSERT_EQ(image, plotter.scene().render_from_scratch()) << "frame " << i << " invert " << invert;
    }
  }
}

TEST(FrameGeneration, KeptPictureEqualsFreshRenderWhenFramesComeOutOfOrder) {
  FramePlotter plotter({looping_stroke(1.0), looping_stroke(0.5, true)}, "out.mp4", {.titles = {{"a", "b"}}});
  plotter.start_run();
  // Skips, repeats of earlier frames (their dots are added again), a jump back into the first
  // trial after the blank, and back to the very first frame.
  const std::vector<long long> order = {0, 5, 3, 3, 9, 25, 31, 12, 13, 36, 35, 0, 2, 44, 7};
  for (long long i : order) {
    const RgbImage image = plotter.frame(i);
    ASSERT_EQ(image, plotter.scene().render_from_scratch()) << "frame " << i;
  }
}

}  // namespace
}  // namespace vovirido
