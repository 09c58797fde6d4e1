#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/timeline/timeline.h"
#include "engine/video/video_writer.h"
#include "prepared_fixture.h"

namespace vovirido {
namespace {

// A straight stroke whose samples lie at the given times, all retained.
TrialPoints stroke_at_times(const std::vector<double>& times) {
  TrialPoints points;
  double x = 0;
  for (double t : times) points.push_back({x++, x * 0.5, 50, t});
  return points;
}

TrialPoints stroke_lasting(double seconds) { return stroke_at_times({0, seconds / 2, seconds}); }

struct SegmentView {
  std::string kind;
  int ds_num;
  long long frame1;
  long long n_frames;
  friend bool operator==(const SegmentView&, const SegmentView&) = default;
};

std::ostream& operator<<(std::ostream& os, const SegmentView& s) {
  return os << s.kind << "(ds " << s.ds_num << ", frames " << s.frame1 << "+" << s.n_frames << ")";
}

std::vector<SegmentView> segments_of(const Timeline& timeline) {
  std::vector<SegmentView> views;
  for (const MovieSegment& s : timeline.segments()) views.push_back({std::string(to_string(s.kind)), s.ds_num, s.frame1, s.n_frames});
  return views;
}

std::vector<std::vector<double>> times_of(const std::vector<FrameList>& schedule) {
  std::vector<std::vector<double>> times;
  for (FrameList frame : schedule) {
    times.emplace_back();
    for (const Point& p : frame) times.back().push_back(p.t);
  }
  return times;
}

struct LayoutCase {
  std::string name;
  MovieSettings settings;
  std::vector<SegmentView> segments;
  double total_duration;
  long long last_frame;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class TimelineLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(TimelineLayout, LaysOutSegmentsDurationAndLastFrame) {
  const LayoutCase& c = GetParam();
  const LaidOutTrials laid_out({stroke_lasting(1.0), stroke_lasting(0.5)}, c.settings);
  EXPECT_EQ(segments_of(laid_out.timeline), c.segments);
  EXPECT_NEAR(laid_out.timeline.total_duration(), c.total_duration, 1e-12);
  EXPECT_EQ(laid_out.timeline.last_frame(), c.last_frame);
}

INSTANTIATE_TEST_SUITE_P(
    TwoTrials, TimelineLayout,
    testing::Values(
        LayoutCase{"defaults",
                   {},
                   {{"draw", 0, 0, 20}, {"hold", 0, 20, 10}, {"blank", 0, 30, 4}, {"draw", 1, 34, 10}, {"hold", 1, 44, 10}},
                   2.7,
                   53},
        LayoutCase{"double_speed",
                   {.speedup_factor = 2.0},
                   {{"draw", 0, 0, 10}, {"hold", 0, 10, 5}, {"blank", 0, 15, 2}, {"draw", 1, 17, 5}, {"hold", 1, 22, 5}},
                   1.35,
                   26},
        LayoutCase{"no_delays",
                   {.end_of_dataset_delay = 0, .inter_dataset_delay = 0},
                   {{"draw", 0, 0, 20}, {"draw", 1, 20, 10}},
                   1.5,
                   29},
        LayoutCase{"negative_delays_count_as_none",
                   {.end_of_dataset_delay = -1, .inter_dataset_delay = -0.5},
                   {{"draw", 0, 0, 20}, {"draw", 1, 20, 10}},
                   1.5,
                   29}),
    [](const auto& info) { return info.param.name; });

TEST(Timeline, SlowSpeedRoundsDelayFramesUp) {
  const MovieSettings slow{.speedup_factor = 0.3};
  EXPECT_EQ(Timeline::frames_for_seconds(0.5 / 0.3, slow.fps), 34);
  EXPECT_EQ(Timeline::frames_for_seconds(0.2 / 0.3, slow.fps), 14);
  EXPECT_EQ(Timeline::hold_frames(slow), 34);
  EXPECT_EQ(Timeline::blank_frames(slow), 14);
}

TEST(Timeline, SingleTrialNeverGetsBlank) {
  const LaidOutTrials laid_out({stroke_lasting(1.0)});
  EXPECT_EQ(segments_of(laid_out.timeline), (std::vector<SegmentView>{{"draw", 0, 0, 20}, {"hold", 0, 20, 10}}));
}

struct ScheduleCase {
  std::string name;
  std::vector<double> times;
  std::vector<std::vector<double>> frames;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const ScheduleCase& c, std::ostream* out) { *out << c.name; }

class DrawingSchedule : public testing::TestWithParam<ScheduleCase> {};

// The last frame list takes every remaining point, so the finished picture is complete.
TEST_P(DrawingSchedule, PlacesEveryPointAndTheLastFrameTakesTheRest) {
  const ScheduleCase& c = GetParam();
  const LaidOutTrials laid_out({stroke_at_times(c.times)});
  const TrialPoints& dataset = laid_out.dataset(0);
  EXPECT_EQ(times_of(Timeline::draw_schedule(dataset, laid_out.settings)), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, DrawingSchedule,
    testing::Values(
        ScheduleCase{"uneven_times", {0, 0.02, 0.04, 0.06, 0.10, 0.12}, {{0}, {0.02, 0.04}, {0.06, 0.10, 0.12}}},
        ScheduleCase{"shorter_than_a_frame", {0, 0.03}, {{0, 0.03}}},
        ScheduleCase{"equal_first_times", {0, 0, 0.1}, {{0, 0}, {0.1}}},
        ScheduleCase{"sample_above_every_time_keeps_one_back", {0, 0.01, 0.02, 0.2}, {{0}, {0.01, 0.02}, {}, {0.2}}},
        ScheduleCase{"single_point_has_no_frames", {0}, {}},
        ScheduleCase{"all_points_at_one_time", {0.5, 0.5}, {}},
        // Out-of-order times are placed where the binary search finds them; nothing is sorted.
        ScheduleCase{"unsorted_times", {0, 0.2, 0.01, 0.12, 0.16}, {{0}, {0.2, 0.01}, {}, {0.12, 0.16}}}),
    [](const auto& info) { return info.param.name; });

TEST(Timeline, OnePointTrialGetsEmptyDrawAndHoldWithoutData) {
  const LaidOutTrials laid_out({TrialPoints{{1, 2, 50, 0}}});
  ASSERT_EQ(segments_of(laid_out.timeline), (std::vector<SegmentView>{{"draw", 0, 0, 0}, {"hold", 0, 0, 10}}));
  EXPECT_TRUE(laid_out.timeline.segments()[1].data.empty());
}

TEST(Timeline, HoldCarriesTheLastFrameList) {
  const LaidOutTrials laid_out({stroke_at_times({0, 0.02, 0.04, 0.06, 0.10, 0.12})});
  const MovieSegment& hold = laid_out.timeline.segments()[1];
  ASSERT_EQ(hold.data.size(), 1u);
  EXPECT_EQ(times_of(hold.data), (std::vector<std::vector<double>>{{0.06, 0.10, 0.12}}));
}

TEST(Timeline, FindsTheSegmentOfEveryFrameAndRejectsOthers) {
  const LaidOutTrials laid_out({stroke_lasting(1.0), stroke_lasting(0.5)});
  const Timeline& timeline = laid_out.timeline;
  EXPECT_EQ(to_string(timeline.segment_for_frame(0).kind), "draw");
  EXPECT_EQ(to_string(timeline.segment_for_frame(19).kind), "draw");
  EXPECT_EQ(to_string(timeline.segment_for_frame(20).kind), "hold");
  EXPECT_EQ(to_string(timeline.segment_for_frame(33).kind), "blank");
  EXPECT_EQ(timeline.segment_for_frame(34).ds_num, 1);
  EXPECT_EQ(to_string(timeline.segment_for_frame(53).kind), "hold");
  for (long long frame : {-1LL, 54LL}) {
    try {
      timeline.segment_for_frame(frame);
      ADD_FAILURE() << "frame " << frame << " was found";
    } catch (const MoviePlotterError& e) {
      EXPECT_EQ(std::string(e.what()), "Frame #" + std::to_string(frame) + " is out of range.");
    }
  }
}

// Without a hold, a trial of duration 0 would have no frame at all: it gets one, alone or
// among other trials, and the movie's duration grows by that frame so the writer asks for it.
TEST(Timeline, ZeroDurationTrialWithoutHoldGetsOneFrame) {
  const TrialPoints instant{{1, 2, 50, 3}, {4, 5, 60, 3}};
  struct Case {
    std::vector<TrialSource> trials;
    std::vector<SegmentView> segments;
    double total_duration;
  };
  const Case cases[] = {
      {{instant}, {{"draw", 0, 0, 1}}, 0.05},
      {{stroke_lasting(1.0), instant, stroke_lasting(0.5)},
       {{"draw", 0, 0, 20}, {"draw", 1, 20, 1}, {"draw", 2, 21, 10}},
       1.55},
  };
  for (const Case& c : cases) {
    const LaidOutTrials laid_out(c.trials, {.end_of_dataset_delay = 0, .inter_dataset_delay = 0});
    const Timeline& timeline = laid_out.timeline;
    const double duration = timeline.total_duration();
    EXPECT_EQ(segments_of(timeline), c.segments);
    EXPECT_NEAR(duration, c.total_duration, 1e-12);
    EXPECT_EQ(movie_frame_count(duration, 20, timeline.last_frame() + 1), timeline.last_frame() + 1);
    const MovieSegment& draw = timeline.segment_for_frame(c.segments.size() == 1 ? 0 : 20);
    ASSERT_EQ(draw.data.size(), 1u);
    EXPECT_EQ(draw.data[0].size(), 2u);  // the frame shows every point
  }
}

TEST(Timeline, LayingOutAgainGivesTheSameTimeline) {
  const LaidOutTrials laid_out({stroke_lasting(1.0), stroke_lasting(0.5)});
  EXPECT_EQ(segments_of(lay_out_timeline(laid_out.trials, laid_out.settings)), segments_of(laid_out.timeline));
}

// The timeline as a value of its own, built from trials and settings without an engine.
TEST(TimelineValue, LaysOutTrialsAndFindsFramesInAnyOrder) {
  const std::vector<TrialPoints> trials{stroke_lasting(1.0), stroke_lasting(0.5)};
  const Timeline timeline(trials, MovieSettings{});
  EXPECT_DOUBLE_EQ(timeline.total_duration(), 1.0 + 0.5 + 0.2 + 0.5 + 0.5);
  EXPECT_EQ(timeline.last_frame(), 53);
  ASSERT_EQ(timeline.segments().size(), 5u);
  EXPECT_EQ(timeline.segments()[3].data.front().data(), trials[1].data());  // points into the trial
  // Backwards and far jumps find the same segments as frames in order.
  const std::pair<long long, SegmentKind> lookups[] = {{53, SegmentKind::kHold},  {0, SegmentKind::kDraw},
                                                        {33, SegmentKind::kBlank}, {20, SegmentKind::kHold},
                                                        {34, SegmentKind::kDraw},  {19, SegmentKind::kDraw}};
  for (const auto& [frame, kind] : lookups) {
    const MovieSegment& segment = timeline.segment_for_frame(frame);
    EXPECT_EQ(segment.kind, kind) << frame;
    EXPECT_TRUE(segment.frame1 <= frame && frame < segment.frame1 + segment.n_frames) << frame;
  }
  EXPECT_DOUBLE_EQ(Timeline(trials, {.speedup_factor = 2}).total_duration(), 1.35);
}

TEST(TimelineValue, EmptyTimelineHasNoFrame) {
  const Timeline timeline;
  EXPECT_EQ(timeline.last_frame(), -1);
  EXPECT_EQ(timeline.total_duration(), 0);
  try {
    timeline.segment_for_frame(0);
    FAIL() << "frame 0 was found";
  } catch (const MoviePlotterError& e) {
    EXPECT_STREQ(e.what(), "Frame #0 is out of range.");
  }
}

TEST(TimelineValue, FramesForSecondsRoundUpAndRefuseAbsurdLengths) {
  EXPECT_EQ(Timeline::frames_for_seconds(0.5, 20), 10);
  EXPECT_EQ(Timeline::frames_for_seconds(0.51, 20), 11);
  EXPECT_EQ(Timeline::frames_for_seconds(0, 20), 0);
  try {
    Timeline::frames_for_seconds(1e7, 20);
    FAIL() << "no failure";
  } catch (const MoviePlotterError& e) {
    EXPECT_STREQ(e.what(), "1e+07 seconds of movie would need more than 10000000 frames; are the times in seconds?");
  }
}

// 200 trials of 5 s at 1000 frames per second, slowed 1000 times: each within the limit,
// together a billion frames. The whole movie is refused before a schedule is made.
TEST(TimelineValue, RefusesAMovieOfTooManyFramesInAllBeforeSchedulingAny) {
  const std::vector<TrialPoints> trials(200, stroke_lasting(5));
  const MovieSettings slow{.speedup_factor = 0.1, .end_of_dataset_delay = 0, .inter_dataset_delay = 0, .fps = 1000};
  EXPECT_EQ(Timeline({trials.front()}, slow).last_frame() + 1, 50000);
  struct Case {
    MovieSettings settings;
    std::string message;
  };
  const Case cases[] = {
      {{.speedup_factor = 0.001, .end_of_dataset_delay = 0, .inter_dataset_delay = 0, .fps = 1000},
       "the movie's 1e+06 seconds would need more than 10000000 frames; are the times in seconds, and the frame "
       "rate and speed-up factor as meant?"},
      // The holds and blanks count too.
      {{.speedup_factor = 1, .end_of_dataset_delay = 30, .inter_dataset_delay = 30, .fps = 1000},
       "the movie's 12970 seconds would need more than 10000000 frames; are the times in seconds, and the frame "
       "rate and speed-up factor as meant?"},
  };
  for (const Case& c : cases) {
    try {
      Timeline timeline(trials, c.settings);
      ADD_FAILURE() << "laid out " << timeline.last_frame() + 1 << " frames";
    } catch (const MoviePlotterError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(SegmentKindText, EachKindHasItsText) {
  EXPECT_EQ(to_string(SegmentKind::kDraw), "draw");
  EXPECT_EQ(to_string(SegmentKind::kHold), "hold");
  EXPECT_EQ(to_string(SegmentKind::kBlank), "blank");
  EXPECT_EQ(to_string(static_cast<SegmentKind>(7)), "unknown");
}

}  // namespace
}  // namespace vovirido
