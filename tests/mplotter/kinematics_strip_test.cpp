// The kinematics strip: panels of the trial's signals under the plot area. The picture above
// them is untouched, the cursor follows the pen, holds show the whole curve, figures the same
// strip without the cursor, and frames painted one after another equal frames painted afresh.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "base/engine_errors.h"
#include "frame_steps_plotter.h"
#include "engine/paint/comparison_frames.h"
#include "engine/video/frame_conversion.h"
#include "engine/paint/kinematics_strip.h"
#include "engine/api/movie_plotter.h"
#include "engine/look/picture_style.h"
#include "engine/paint/trial_pictures.h"
#include "prepared_fixture.h"

namespace vovirido {
namespace {

using testing::decode_movie;
using testing::TempFolder;

// Two strokes at 10 samples per second with hover rows between them, then a pause of 0.8 s
// before a third stroke; the pen speeds up along the first.
constexpr const char* kTrial =
    "x,y,pressure,time,on_paper\n"
    "0,0,40,0.0,1\n5,0,60,0.1,1\n15,0,80,0.2,1\n30,0,100,0.3,1\n50,0,100,0.4,1\n"
    "50,8,0,0.5,0\n60,8,0,0.6,0\n"
    "70,0,100,0.7,1\n80,0,90,0.8,1\n90,0,80,0.9,1\n100,0,70,1.0,1\n110,0,60,1.1,1\n"
    "40,-30,100,1.9,1\n50,-30,100,2.0,1\n60,-30,100,2.1,1\n";

MovieSettings base_settings() {
  MovieSettings s;
  s.fps = 10;
  s.point_size = 20;
  s.plot_area_max_size = {4, 2};
  s.end_of_dataset_delay = 0.3;
  s.inter_dataset_delay = 0.2;
  return s;
}

MovieSettings with_strip(MovieSettings s) {
  s.strip = {"speed", "pressure", "acceleration"};
  return s;
}

class StripPlotter : public FrameStepsPlotter {
 public:
  using FrameStepsPlotter::FrameStepsPlotter;
  int canvas_height() { return scene().geometry().height_pixels(); }
};

// The rows [first, end) of an image.
std::vector<std::uint8_t> rows_of(const RgbImage& image, int first, int end) {
  const auto at = [&](int row) { return image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width * 3; };
  return {at(first), at(end)};
}

// The column of the strongest orange in a row; -1 without any.
int orange_column(const RgbImage& image, int row) {
  int best = -1, strongest = 60;
  for (int column = 0; column < image.width; ++column) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(row) * image.width + column) * 3];
    const int orange = p[0] - p[2];  // red well above blue, as #E69F00
    if (orange > strongest) {
      strongest = orange;
      best = column;
    }
  }
  return best;
}

class KinematicsStripTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(trial_path()) << kTrial; }
  std::string trial_path() const { return (temp / "trial.csv").string(); }
  std::string movie_path() const { return (temp / "movie.mp4").string(); }

  TempFolder temp;
};

// Plain and with the research view: every frame of the movie with the strip is, above the
// strip, the frame without it, byte for byte, and the frame grows by the strip's rows.
TEST_F(KinematicsStripTest, EveryFrameAboveTheStripIsTheFrameWithoutIt) {
  MovieSettings research = base_settings();
  research.in_air = true;
  research.pauses_ms = 500;
  research.pen_tip = true;
  research.clock = true;
  research.invert = true;
  for (const MovieSettings& settings : {base_settings(), research}) {
    StripPlotter plain({trial_path(), trial_path()}, movie_path(), settings);
    StripPlotter strip({trial_path(), trial_path()}, movie_path(), with_strip(settings));
    plain.start_run();
    strip.start_run();
    ASSERT_EQ(plain.plt_total_n_frames(), strip.plt_total_n_frames());
    for (long long i = 0; i <= plain.plt_total_n_frames(); ++i) {
      const RgbImage without = plain.frame(i);
      const RgbImage with = strip.frame(i);
      ASSERT_EQ(with.width, without.width);
      ASSERT_EQ(with.height, without.height + strip_rows(with_strip(settings)));
      ASSERT_TRUE(rows_of(with, 0, without.height) == without.pixels) << "frame " << i;
    }
  }
}

// The strip's rows are the canvas' rows below it, and even, whatever the panels' height.
TEST(StripRows, GrowTheFrameByEvenRowsForEachPanel) {
  const struct {
    std::vector<std::string> names;
    double height;
    int rows;
  } cases[] = {
      {{}, 0.8, 0},
      {{"speed"}, 0.8, 58 + 14},           // 57.6 rows round to 58, then the seconds
      {{"speed", "pressure"}, 0.8, 130},   // 2 * 58 + 14
      {{"speed", "pressure", "jerk"}, 0.5, 3 * 36 + 14},
      {{"speed"}, 0.25, 18 + 14},
      {{"vx"}, 0.01, 8 + 14 + 0},          // a panel keeps 8 rows
      {{"vy"}, 0.3, 22 + 14},
      {{"vy"}, 0.32, 24 + 14},             // 23.04 rows: 23 + 14 = 37, made even
  };
  for (const auto& c : cases) {
    MovieSettings s;
    s.strip = c.names;
    s.strip_height = c.height;
    const int expected = c.rows % 2 == 0 ? c.rows : c.rows + 1;
    EXPECT_EQ(strip_rows(s), expected) << c.names.size() << " panels of " << c.height;
    const std::pair<double, double> area{300, 200};
    MovieSettings plain = s;
    plain.strip.clear();
    EXPECT_EQ(frame_size_pixels(area, s).second, frame_size_pixels(area, plain).second + expected);
  }
}

// In the decoded movie the cursor moves right through each trial's draw frames, sits at the
// strip's end in its hold, and the blank between trials shows an empty strip.
TEST_F(KinematicsStripTest, TheCursorFollowsThePenInTheDecodedMovie) {
  MovieSettings settings = with_strip(base_settings());
  StripPlotter plotter({trial_path(), trial_path()}, movie_path(), settings);
  plotter.plot();
  const testing::DecodedMovie movie = decode_movie(movie_path());
  StripPlotter layout({trial_path(), trial_path()}, movie_path(), settings);
  layout.start_run();
  const StripLayout& strip = *layout.prepared_trials().strip;
  const int row = layout.canvas_height() + strip.panel_rows / 2;  // the first panel's middle
  for (const MovieSegment& segment : layout.segments()) {
    int previous = -1;
    for (long long k = 0; k < segment.n_frames; ++k) {
      const RgbImage& frame = movie.frames.at(static_cast<std::size_t>(segment.frame1 + k));
      const int cursor = orange_column(frame, row);
      if (segment.kind == SegmentKind::kDraw) {
        ASSERT_GE(cursor, std::max(previous, strip.left - 1)) << "frame " << segment.frame1 + k;
        previous = cursor;
      } else if (segment.kind == SegmentKind::kHold) {
        EXPECT_NEAR(cursor, strip.right - 1, 1) << "frame " << segment.frame1 + k;
      } else {
        EXPECT_EQ(cursor, -1) << "frame " << segment.frame1 + k;
        const std::vector<std::uint8_t> rows = rows_of(frame, layout.canvas_height(), frame.height);
        EXPECT_GT(*std::min_element(rows.begin(), rows.end()), 230) << "blank frame " << segment.frame1 + k;
      }
    }
    if (segment.kind == SegmentKind::kDraw) {
      // The last draw frame shows the trial finished: the cursor at the strip's end.
      EXPECT_NEAR(previous, strip.right - 1, 1);
      const RgbImage& first = movie.frames.at(static_cast<std::size_t>(segment.frame1));
      EXPECT_NEAR(orange_column(first, row), strip.left, 1);
    }
  }
}

// Frames painted one after another show the strip a fresh painter shows when asked for that
// moment alone: only the newly written columns and the cursor's change, and they change to
// what they should be, forwards, backwards and across trials.
TEST_F(KinematicsStripTest, StripPaintedFrameByFrameEqualsTheStripPaintedAtOnce) {
  MovieSettings settings = with_strip(base_settings());
  settings.pauses_ms = 500;
  settings.invert = true;
  StripPlotter run({trial_path(), trial_path()}, movie_path(), settings);
  run.start_run();
  const PreparedTrials& trials = run.prepared_trials();
  const int top = run.canvas_height();
  std::vector<long long> order;
  for (long long i = 0; i <= run.plt_total_n_frames(); ++i) order.push_back(i);
  for (long long i = 12; i-- > 3;) order.push_back(i);  // and back through the first trial
  for (long long i : order) {
    const RgbImage kept = run.frame(i);
    StripPainter fresh(*trials.strip, kept.width, true, 0.5);
    const MovieSegment* segment = nullptr;
    for (const MovieSegment& s : run.segments())
      if (i >= s.frame1 && i < s.frame1 + std::max(1LL, s.n_frames)) segment = &s;
    ASSERT_NE(segment, nullptr);
    if (segment->kind != SegmentKind::kBlank) fresh.start_trial(trials.trials.at(static_cast<std::size_t>(segment->ds_num)));
    const long long k = i - segment->frame1;
    if (segment->kind == SegmentKind::kDraw) {
      fresh.show_time(k == segment->n_frames - 1 ? 1e9 : static_cast<double>(k) / settings.fps);
    } else if (segment->kind == SegmentKind::kHold) {
      fresh.show_hold();
    } else {
      fresh.blank();
    }
    const int stride = kept.width * 4;
    std::vector<std::uint8_t> words(static_cast<std::size_t>(stride) * fresh.rows());
    fresh.update(words.data(), stride);
    for (int row = 0; row < fresh.rows(); ++row) {
      for (int column = 0; column < kept.width; ++column) {
        const std::uint8_t* word = &words[static_cast<std::size_t>(row) * stride + column * 4];  // 0x00RRGGBB
        const std::uint8_t* rgb = &kept.pixels[(static_cast<std::size_t>(top + row) * kept.width + column) * 3];
        ASSERT_TRUE(rgb[0] == word[2] && rgb[1] == word[1] && rgb[2] == word[0])
            << "frame " << i << " row " << row << " column " << column;
      }
    }
  }
}

// Side by side, each cell has its own strip under it: at the group's hold every cell, strip
// and cursor included, is the hold frame of its trial's own movie.
TEST_F(KinematicsStripTest, SideBySideEachCellHoldsItsTrialsStrip) {
  const std::string second = (temp / "second.csv").string();
  std::ofstream(second) << "x,y,pressure,time\n0,0,50,0\n20,10,90,0.1\n40,0,70,0.2\n60,20,100,0.3\n80,0,60,0.4\n";
  const MovieSettings plain = with_strip(base_settings());
  StripPlotter plotter({trial_path(), second}, movie_path(), plain);
  plotter.start_run();
  std::vector<RgbImage> holds;
  for (long long i = 0; i <= plotter.segments().back().frame1 + plotter.segments().back().n_frames - 1; ++i) {
    RgbImage frame = plotter.frame(i);
    for (const MovieSegment& segment : plotter.segments())
      if (segment.kind == SegmentKind::kHold && segment.frame1 == i) holds.push_back(std::move(frame));
  }
  ASSERT_EQ(holds.size(), 2u);

  MovieSettings compared = plain;
  compared.side_by_side = "2";
  compared = checked_settings(compared);
  const PreparedTrials trials = load_and_prepare_trials({trial_path(), second}, movie_path(), compared);
  ComparisonFrames frames(trials, compared);
  const Timeline& timeline = frames.layout().timeline;
  long long hold = -1;
  for (const MovieSegment& segment : timeline.segments())
    if (segment.kind == SegmentKind::kHold) hold = segment.frame1;
  for (long long i = 0; i < hold; ++i) frames.paint(i);
  const RgbImage both = picture_to_rgb(frames.paint(hold));
  ASSERT_EQ(both.width, 2 * holds[0].width);
  ASSERT_EQ(both.height, holds[0].height);
  for (int cell = 0; cell < 2; ++cell) {
    RgbImage part{holds[0].width, holds[0].height, {}};
    for (int row = 0; row < part.height; ++row) {
      const auto from = both.pixels.begin() + (static_cast<std::ptrdiff_t>(row) * both.width + cell * part.width) * 3;
      part.pixels.insert(part.pixels.end(), from, from + part.width * 3);
    }
    EXPECT_TRUE(part == holds[static_cast<std::size_t>(cell)]) << "cell " << cell;
  }
}

// A figure's strip is the hold frame's strip without the cursor: the same curves, shading,
// ticks and labels, and the cursor's column alone differs.
TEST_F(KinematicsStripTest, FigureStripIsTheHoldStripWithoutTheCursor) {
  MovieSettings settings = with_strip(base_settings());
  settings.pauses_ms = 500;
  StripPlotter plotter({trial_path()}, movie_path(), settings);
  plotter.start_run();
  long long hold = -1;
  for (const MovieSegment& segment : plotter.segments())
    if (segment.kind == SegmentKind::kHold) hold = segment.frame1;
  for (long long i = 0; i < hold; ++i) plotter.frame(i);  // the engine paints frames in order
  const RgbImage held = plotter.frame(hold);

  TrialPictures pictures(plotter.prepared_trials(), plotter.settings());
  const Scene& scene = pictures.finished_scene(0);
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene.width(), scene.height()));
  CairoContext cr(cairo_create(surface.get()));
  scene.paint(cr.get());
  const RgbImage figure = image_surface_to_rgb(surface.get());
  ASSERT_EQ(figure.width, held.width);
  ASSERT_EQ(figure.height, held.height);

  const StripLayout& strip = *plotter.prepared_trials().strip;
  const int top = plotter.canvas_height();
  const int cursor = strip.right - 1;
  int differing_columns = 0;
  for (int column = 0; column < figure.width; ++column) {
    int differs = -1;
    for (int row = top; row < figure.height && differs < 0; ++row) {
      const std::size_t at = (static_cast<std::size_t>(row) * figure.width + column) * 3;
      if (std::memcmp(&figure.pixels[at], &held.pixels[at], 3) != 0) differs = row;
    }
    if (differs >= 0) {
      ++differing_columns;
      const std::size_t at = (static_cast<std::size_t>(differs) * figure.width + column) * 3;
      EXPECT_EQ(column, cursor) << "row " << differs - top << ": figure " << int(figure.pixels[at]) << ", hold "
                                << int(held.pixels[at]);
    }
  }
  EXPECT_EQ(differing_columns, 1);

  EXPECT_EQ(orange_column(held, top + 5), cursor);
  EXPECT_EQ(orange_column(figure, top + 5), -1);
}

// The strip shows what it says: the range of each signal, in-air time shaded, pauses as
// vermillion bars and the written part darker than the rest.
TEST_F(KinematicsStripTest, PanelsShowShadingPausesAndTheWrittenCurve) {
  MovieSettings settings = with_strip(base_settings());
  settings.strip = {"pressure"};
  settings.strip_ranges = {{"pressure", 0, 100}};
  settings.pauses_ms = 500;
  StripPlotter plotter({trial_path()}, movie_path(), settings);
  plotter.start_run();
  const StripLayout& strip = *plotter.prepared_trials().strip;
  ASSERT_EQ(strip.panels.size(), 1u);
  EXPECT_EQ(strip.panels[0].low, 0);
  EXPECT_EQ(strip.panels[0].high, 100);
  StripPainter painter(strip, 400, false, 0.5);
  painter.start_trial(plotter.prepared_trials().trials[0]);
  const auto column_at = [&](double t) { return painter.cursor_column(t); };
  for (long long i = 0; i < 11; ++i) plotter.frame(i);
  const RgbImage frame = plotter.frame(11);  // trial time 1.1 s, during the pause
  const int top = plotter.canvas_height();
  const auto pixel = [&](int column, int row) {
    const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(top + row) * frame.width + column) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Hovering from 0.4 s to 0.7 s: light grey at the panel's top, where no curve runs.
  EXPECT_EQ(pixel(column_at(0.55), 1), (std::array<int, 3>{230, 230, 230}));
  EXPECT_EQ(pixel(column_at(0.2), 1), (std::array<int, 3>{255, 255, 255}));
  // The pause from 1.1 s to 1.9 s: a vermillion bar on the axis.
  const auto bar = pixel(column_at(1.5), strip.panel_rows - 2);
  EXPECT_GT(bar[0], bar[2] + 100);
  // Pressure 100 at the top of the range (a line between rows 2 and 3): written (dark) before
  // the cursor, faint after it.
  const auto darkest_at_top = [&](double t) {
    return std::min(pixel(column_at(t), 2)[0], pixel(column_at(t), 3)[0]);
  };
  EXPECT_LT(darkest_at_top(0.35), 140);
  EXPECT_GT(darkest_at_top(2.0), 150);
  EXPECT_LT(darkest_at_top(2.0), 235);
}

// The cut between strokes (at 0.7 s, after the hover) shows as a tick from the panel's top
// only when the strokes are shown or cut at more than the lifts.
TEST_F(KinematicsStripTest, CutTicksOnlyWithStrokesOrSegmentation) {
  const struct {
    const char* name;
    bool strokes;
    measures::Segmentation segment;
    bool ticks;
  } cases[] = {
      {"neither", false, measures::Segmentation::kLifts, false},
      {"strokes", true, measures::Segmentation::kLifts, true},
      {"speed minima", false, measures::Segmentation::kSpeedMinima, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovieSettings settings = base_settings();
    settings.strip = {"vx"};
    settings.strip_ranges = {{"vx", -1000, 1000}};  // the curve runs mid-panel
    settings.strokes = c.strokes;
    settings.measuring.segment = c.segment;
    StripPlotter plotter({trial_path()}, movie_path(), settings);
    plotter.start_run();
    StripPainter painter(*plotter.prepared_trials().strip, 400, false, std::nullopt);
    painter.start_trial(plotter.prepared_trials().trials[0]);
    const int column = painter.cursor_column(0.7);
    RgbImage frame;
    for (long long i = 0; i <= 15; ++i) frame = plotter.frame(i);  // the last draw frame
    const std::uint8_t* top =
        &frame.pixels[(static_cast<std::size_t>(plotter.canvas_height() + 1) * frame.width + column) * 3];
    EXPECT_EQ(top[0] == 0 && top[1] == 0 && top[2] == 0, c.ticks) << int(top[0]);
  }
}

// A gap in the recording (no samples for many sampling intervals, as when the pen leaves the
// tablet's reach) leaves the curve broken: no line is drawn across it.
TEST_F(KinematicsStripTest, NoCurveAcrossAGapInTheRecording) {
  const std::string gapped = (temp / "gapped.csv").string();
  std::ofstream(gapped) << "x,y,pressure,time\n"
                           "0,0,100,0.0\n10,0,100,0.1\n20,0,100,0.2\n30,0,100,0.3\n"
                           "40,5,100,2.0\n50,5,100,2.1\n60,5,100,2.2\n70,5,100,2.3\n";
  MovieSettings settings = with_strip(base_settings());
  settings.strip = {"pressure"};
  settings.strip_ranges = {{"pressure", 0, 100}};
  StripPlotter plotter({gapped}, movie_path(), settings);
  plotter.start_run();
  StripPainter painter(*plotter.prepared_trials().strip, 400, false, std::nullopt);
  painter.start_trial(plotter.prepared_trials().trials[0]);
  for (long long i = 0; i < 25; ++i) plotter.frame(i);
  const RgbImage hold = plotter.frame(25);  // in the hold: the whole curve, written
  const int top = plotter.canvas_height();
  // Pressure 100 draws a line between rows 2 and 3 of the panel.
  const auto darkest_at_top = [&](double t) {
    int darkest = 255;
    for (int row = top + 2; row <= top + 3; ++row) {
      darkest = std::min<int>(darkest, hold.pixels[(static_cast<std::size_t>(row) * hold.width +
                                                    static_cast<std::size_t>(painter.cursor_column(t))) * 3]);
    }
    return darkest;
  };
  EXPECT_LT(darkest_at_top(0.15), 140);
  EXPECT_LT(darkest_at_top(2.15), 140);
  EXPECT_EQ(darkest_at_top(1.1), 255);
}

// Signals a trial does not hold and settings out of range fail with the name of what is wrong.
TEST_F(KinematicsStripTest, UnknownOrUnrecordedSignalsAndBadRangesAreNamed) {
  const struct {
    std::vector<std::string> strip;
    std::vector<StripRange> ranges;
    std::string message;
  } cases[] = {
      {{"altitude"}, {}, "The strip's signal 'altitude' is not recorded in " + trial_path() + "."},
      {{"speed", "azimuth"}, {}, "The strip's signal 'azimuth' is not recorded in " + trial_path() + "."},
      {{"height"}, {}, "The strip's signal 'height' is not recorded in " + trial_path() + "."},
      {{"sped"}, {}, "Setting 'strip' must be a comma list of speed, pressure, vx, vy, acceleration, jerk, altitude, "
                     "azimuth, height, got \"sped\"."},
      {{"speed"}, {{"speed", 5, 5}}, "Setting 'strip_ranges' must name a strip signal and two finite numbers, the "
                                     "first below the second, got speed 5 5."},
      {{"speed"}, {{"spin", 0, 1}}, "Setting 'strip_ranges' must name a strip signal and two finite numbers, the "
                                    "first below the second, got spin 0 1."},
  };
  for (const auto& c : cases) {
    MovieSettings settings = base_settings();
    settings.strip = c.strip;
    settings.strip_ranges = c.ranges;
    try {
      StripPlotter plotter({trial_path()}, movie_path(), settings);
      plotter.start_run();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const MoviePlotterError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// The dry run tells the strip's signals, sizes and ranges: fixed ones as given, the others
// from the trials' values.
// The colour bar and a strip panel of the same signal read alike: one range, the colour
// scale's (from the ink's dots, or a fixed range of either, the colour's first), and one form
// of number. Fast in-air jumps would widen a range over all samples; speeds above 1000 would
// take an exponent in the legend's own form.
TrialPoints fast_strokes_with_jumps() {
  TrialPoints points;
  double t = 0;
  for (int stroke = 0; stroke < 3; ++stroke) {
    for (int k = 0; k < 20; ++k, t += 0.01) points.push_back({stroke * 400.0 + k * (12 + k), (k % 3) * 4.0, 80, t});
    for (int k = 0; k < 5; ++k, t += 0.01) points.push_back({stroke * 400.0 + 380 + k * 5, 200.0 - k * 40, 0, t});
  }
  return points;
}

TEST(StripAndColourBar, OneRangeAndOneNumberFormForTheSameSignal) {
  struct Case {
    const char* name;
    MovieSettings settings;
    bool shared;  // the panel spans the colour scale's range
    std::optional<std::pair<double, double>> range;  // that range, when fixed
  };
  const auto speed = [](MovieSettings s) {
    s.color_by = ColorBy::kSpeed;
    s.legend = true;
    s.strip = {"speed", "pressure"};
    return s;
  };
  const Case cases[] = {
      {"Percentiles", speed({}), true, std::nullopt},
      {"StripRangeFixesBoth", [&] { MovieSettings s = speed({}); s.strip_ranges = {{"speed", 0, 5000}}; return s; }(),
       true, std::pair{0.0, 5000.0}},
      {"ColourRangeWins", [&] { MovieSettings s = speed({}); s.color_range = std::pair{100.0, 200.0};
         s.strip_ranges = {{"speed", 0, 5000}}; return s; }(), true, std::pair{100.0, 200.0}},
      {"OtherColouring", [&] { MovieSettings s = speed({}); s.color_by = ColorBy::kTime; return s; }(), false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreparedFixture fixture({fast_strokes_with_jumps()}, c.settings);
    ASSERT_TRUE(fixture.trials.colour_scale && fixture.trials.strip);
    const ColourScale& scale = *fixture.trials.colour_scale;
    const StripPanel& panel = fixture.trials.strip->panels.at(0);
    const std::optional<LegendLayout> legend =
        make_painter(fixture.trials, fixture.settings)->scene().legend_layout();
    ASSERT_TRUE(legend);
    const StripPanelLabels labels = strip_panel_labels(*fixture.trials.strip, 0);
    if (c.shared) {
      EXPECT_EQ(panel.low, scale.low);
      EXPECT_EQ(panel.high, scale.high);
      if (c.range) {
        EXPECT_EQ(std::pair(scale.low, scale.high), *c.range);
      }
      EXPECT_EQ(legend->high, labels.high);
      EXPECT_EQ(legend->low, labels.low);
      EXPECT_EQ(legend->middle.find('e'), std::string::npos) << legend->middle;
    } else {
      // The strip's own range over all samples, the in-air jumps' speeds among them.
      EXPECT_GT(panel.high, 1000);
      EXPECT_EQ(legend->high, "1");
    }
  }
  // Without a strip of its signal the legend keeps its own form.
  MovieSettings alone = speed({});
  alone.strip = {"pressure"};
  const PreparedFixture fixture({fast_strokes_with_jumps()}, alone);
  EXPECT_NE(make_painter(fixture.trials, fixture.settings)->scene().legend_layout()->high.find("e+03"), std::string::npos);
}

TEST_F(KinematicsStripTest, TheDryRunDescribesTheStrip) {
  MovieSettings settings = with_strip(base_settings());
  settings.strip = {"speed", "pressure"};
  settings.strip_ranges = {{"pressure", 0, 120}};
  StripPlotter plotter({trial_path()}, movie_path(), settings);
  const nlohmann::ordered_json plan = make_movie_plan(plotter, {trial_path()}, std::nullopt, {});
  const nlohmann::ordered_json& strip = plan.at("strip");
  EXPECT_EQ(strip.at("signals"), nlohmann::ordered_json({"speed", "pressure"}));
  EXPECT_EQ(strip.at("panel_height_px"), 58);
  EXPECT_EQ(strip.at("height_px"), strip_rows(settings));
  EXPECT_GT(strip.at("panel_width_px").get<int>(), 100);
  EXPECT_EQ(strip.at("ranges").at("pressure"),
            nlohmann::ordered_json({{"min", 0.0}, {"max", 120.0}, {"unit", "as recorded"}}));
  // Speeds of the trial run from 50 to 200 units/s on the surface, 100 in the air.
  EXPECT_GE(strip.at("ranges").at("speed").at("min").get<double>(), 50 - 1e-9);
  EXPECT_LE(strip.at("ranges").at("speed").at("max").get<double>(), 200 + 1e-9);
  EXPECT_EQ(strip.at("ranges").at("speed").at("unit"), "units/s");

  StripPlotter plain({trial_path()}, movie_path(), base_settings());
  const nlohmann::ordered_json plain_plan = make_movie_plan(plain, {trial_path()}, std::nullopt, {});
  EXPECT_FALSE(plain_plan.contains("strip"));
  EXPECT_EQ(plan.at("canvas").at("height_px").get<int>(),
            plain_plan.at("canvas").at("height_px").get<int>() + strip_rows(settings));
}

}  // namespace
}  // namespace vovirido
