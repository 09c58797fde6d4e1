// The research view: in-air samples and jump lines, pauses, the pen tip, lines, colour scales,
// the legend and the clock. Each shows where it must in the decoded movie, none moves the ink,
// and frames painted incrementally equal frames painted from scratch.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "frame_steps_plotter.h"
#include "engine/look/colormap_tables.h"
#include "engine/api/movie_plan.h"
#include "engine/api/movie_plotter.h"
#include "engine/paint/scene.h"
#include "engine/look/picture_style.h"

namespace vovirido {
namespace {

using testing::decode_movie;
using testing::TempFolder;

// Three strokes at 10 samples per second: A along y = 0, hover rows above it, B along y = 0
// after the hover, a lift without any readable row, then C below after a pause of 0.8 s.
constexpr const char* kTrial =
    "x,y,pressure,time,on_paper\n"
    "0,0,100,0.0,1\n10,0,100,0.1,1\n20,0,100,0.2,1\n30,0,100,0.3,1\n40,0,100,0.4,1\n"
    "50,8,0,0.5,0\n60,8,0,0.6,0\n"
    "70,0,100,0.7,1\n80,0,100,0.8,1\n90,0,100,0.9,1\n100,0,100,1.0,1\n110,0,100,1.1,1\n"
    ",,,1.2,0\n"
    "40,-30,100,1.9,1\n50,-30,100,2.0,1\n60,-30,100,2.1,1\n";

MovieSettings base_settings() {
  MovieSettings s;
  s.fps = 10;
  s.point_size = 40;  // large dots, so their colours survive the encoder's chroma subsampling
  s.plot_area_max_size = {4, 2};
  s.end_of_dataset_delay = 0.3;
  s.inter_dataset_delay = 0.2;
  return s;
}

MovieSettings everything_on() {
  MovieSettings s = base_settings();
  s.in_air = true;
  s.pauses_ms = 500;
  s.pen_tip = true;
  s.lines = true;
  s.color_by = ColorBy::kSpeed;
  s.colormap = Colormap::kViridis;
  s.legend = true;
  s.clock = true;
  return s;
}

class ResearchPlotter : public FrameStepsPlotter {
 public:
  using FrameStepsPlotter::FrameStepsPlotter;
  // The frame as a run paints it (incrementally) and the same frame painted from scratch.
  std::pair<RgbImage, RgbImage> frame_both_ways(long long i) {
    RgbImage kept = frame(i);
    return {std::move(kept), scene().render_from_scratch()};
  }
  bool frame_is_grey(long long i) { return _paint_frame(static_cast<double>(i) / settings().fps).grey; }
  const PlotGeometry& geometry() { return scene().geometry(); }
};

struct Pixel {
  int r, g, b;
};
std::ostream& operator<<(std::ostream& out, Pixel p) { return out << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")"; }

Pixel pixel_at(const RgbImage& image, double column, double row) {
  const auto x = static_cast<std::size_t>(column), y = static_cast<std::size_t>(row);
  const std::size_t at = (y * static_cast<std::size_t>(image.width) + x) * 3;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

bool is_white(Pixel p) { return p.r > 235 && p.g > 235 && p.b > 235; }
bool is_bluish(Pixel p) { return p.b > p.r + 40 && p.b > 150; }
bool is_vermillion(Pixel p) { return p.r > p.b + 60 && p.r > 140; }
bool is_green(Pixel p) { return p.g > p.r + 40 && p.g > p.b; }
bool is_dark(Pixel p) { return p.r < 100 && p.g < 100 && p.b < 100; }
bool is_inked(Pixel p) { return p.r < 180 && p.g < 180 && p.b < 180; }

class ResearchViewTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(trial_path()) << kTrial; }
  std::string trial_path() const { return (temp / "trial.csv").string(); }
  std::string movie_path() const { return (temp / "movie.mp4").string(); }

  testing::DecodedMovie movie_with(const MovieSettings& settings) {
    ResearchPlotter plotter({trial_path()}, movie_path(), settings);
    plotter.plot();
    return decode_movie(movie_path());
  }

  TempFolder temp;
};

// Every option, alone and all together: each frame the run paints onto its kept picture is
// the frame painted afresh, bit for bit, over the whole movie.
class IncrementalDrawingTest : public ResearchViewTest, public ::testing::WithParamInterface<int> {};

MovieSettings option_case(int which) {
  MovieSettings s = base_settings();
  switch (which) {
    case 0: s.in_air = true; break;
    case 1: s.pauses_ms = 500; break;
    case 2: s.pen_tip = true; break;
    case 3: s.lines = true; break;
    case 4: s.color_by = ColorBy::kTime; s.colormap = Colormap::kMagma; break;
    case 5: s.legend = true; s.clock = true; break;
    default: s = everything_on(); break;
  }
  return s;
}

TEST_P(IncrementalDrawingTest, FramesEqualFramesPaintedFromScratch) {
  const std::string second = (temp / "second.csv").string();
  std::ofstream(second) << kTrial;
  ResearchPlotter plotter({trial_path(), second}, movie_path(), option_case(GetParam()));
  plotter.start_run();
  for (long long i = 0; i <= plotter.plt_total_n_frames(); ++i) {
    const auto [kept, fresh] = plotter.frame_both_ways(i);
    ASSERT_TRUE(kept.pixels == fresh.pixels) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, IncrementalDrawingTest, ::testing::Range(0, 7));

// No option moves the ink: the normalised points and the plot area's place on the canvas are
// those of the plain movie.
TEST_F(ResearchViewTest, NoOptionMovesTheInk) {
  ResearchPlotter plain({trial_path()}, movie_path(), base_settings());
  ResearchPlotter research({trial_path()}, movie_path(), everything_on());
  EXPECT_EQ(research.datasets(), plain.datasets());
  EXPECT_EQ(research.plot_area_size_pixels(), plain.plot_area_size_pixels());
  const PlotGeometry a = plain.geometry(), b = research.geometry();
  for (const Point& p : plain.datasets()[0]) {
    EXPECT_DOUBLE_EQ(a.column(p.x), b.column(p.x));
    EXPECT_DOUBLE_EQ(a.row(p.y), b.row(p.y));
  }
  // The legend widens the canvas by its own width only.
  EXPECT_EQ(b.width_pixels() - a.width_pixels(), static_cast<int>(72 * kLegendWidthInches));
  EXPECT_EQ(b.height_pixels(), a.height_pixels());
}

TEST_F(ResearchViewTest, InAirSamplesAndJumpLinesShowUnderTheInkAtTheirTime) {
  MovieSettings settings = base_settings();
  settings.in_air = true;
  ResearchPlotter plotter({trial_path()}, movie_path(), settings);
  const TrialView& view = plotter.trial_views().at(0);
  ASSERT_EQ(view.in_air.size(), 2u);  // the row without a position is a lift, not a sample
  EXPECT_EQ(view.stroke_starts, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
  const PlotGeometry g = plotter.geometry();
  const TrialPoints& ink = plotter.datasets()[0];
  const Point hover = view.in_air[0];
  // The jump line from B's lift point (110, 0) to C's touch point (40, -30), at its middle.
  const double jump_x = (g.column(ink[9].x) + g.column(ink[10].x)) / 2;
  const double jump_y = (g.row(ink[9].y) + g.row(ink[10].y)) / 2;

  const testing::DecodedMovie movie = movie_with(settings);
  // Frame k shows the samples up to 0.1 k s: the hover sample at 0.5 s appears in frame 5.
  EXPECT_TRUE(is_white(pixel_at(movie.frames[4], g.column(hover.x), g.row(hover.y))));
  EXPECT_TRUE(is_bluish(pixel_at(movie.frames[5], g.column(hover.x), g.row(hover.y))));
  // C touches down at 1.9 s: the jump line appears with it, dashes of 3 pixels over 5.
  const auto line_shows = [&](const RgbImage& frame) {
    for (int dx = -3; dx <= 3; ++dx)
      if (is_bluish(pixel_at(frame, jump_x + dx, jump_y - dx * 30.0 / 70.0))) return true;
    return false;
  };
  EXPECT_FALSE(line_shows(movie.frames[18]));
  EXPECT_TRUE(line_shows(movie.frames[19]));
  // Under the ink: the dots' centres keep the ink's colour.
  // (Dots at the plot area's edges are half clipped; their centres are left out.)
  for (const Point& p : ink) {
    if (std::abs(p.x) > g.plot_width / 2 - 1 || std::abs(p.y) > g.plot_height / 2 - 1) continue;
    EXPECT_TRUE(is_dark(pixel_at(movie.frames[20], g.column(p.x), g.row(p.y))))
        << pixel_at(movie.frames[20], g.column(p.x), g.row(p.y)) << " at " << p.x << ", " << p.y;
  }
}

TEST_F(ResearchViewTest, PausesAreCirclesAtTheResumingPointGrowingWithTheirLength) {
  MovieSettings settings = base_settings();
  settings.pauses_ms = 500;
  ResearchPlotter plotter({trial_path()}, movie_path(), settings);
  const TrialView& view = plotter.trial_views().at(0);
  ASSERT_EQ(view.pauses.size(), 1u);
  EXPECT_EQ(view.pauses[0].point, 10u);
  EXPECT_NEAR(view.pauses[0].seconds, 0.8, 1e-9);
  const PlotGeometry g = plotter.geometry();
  const Point resume = plotter.datasets()[0][10];
  // Four dots' area at the threshold, growing with the length: radius 2 r sqrt(0.8 / 0.5).
  const double radius = 2 * (std::sqrt(40.0) / 2) * std::sqrt(0.8 / 0.5);
  const testing::DecodedMovie movie = movie_with(settings);
  const double x = g.column(resume.x), y = g.row(resume.y) - radius;  // the circle's top
  EXPECT_TRUE(is_white(pixel_at(movie.frames[18], x, y)));
  EXPECT_TRUE(is_vermillion(pixel_at(movie.frames[19], x, y)));
  EXPECT_TRUE(is_vermillion(pixel_at(movie.frames.back(), x, y)));
}

TEST_F(ResearchViewTest, PenTipFollowsThePenWhileDrawingAndLeavesForTheHold) {
  MovieSettings settings = base_settings();
  settings.pen_tip = true;
  ResearchPlotter plotter({trial_path()}, movie_path(), settings);
  const PlotGeometry g = plotter.geometry();
  const TrialPoints& ink = plotter.datasets()[0];
  const double radius = std::sqrt(40.0);  // twice a dot's radius
  const testing::DecodedMovie movie = movie_with(settings);
  // Frame 2 shows the samples up to 0.2 s; the tip is filled over the last of them.
  EXPECT_TRUE(is_green(pixel_at(movie.frames[2], g.column(ink[2].x), g.row(ink[2].y))));
  EXPECT_FALSE(is_green(pixel_at(movie.frames[3], g.column(ink[2].x), g.row(ink[2].y))));
  // In the air after B's lift (1.2 s to 1.9 s): hollow, so the ink shows at its centre.
  // (B's last dot lies on the plot area's right edge: the left half of the tip is looked at.)
  const Pixel lifted_centre = pixel_at(movie.frames[15], g.column(ink[9].x) - 2, g.row(ink[9].y));
  EXPECT_TRUE(is_dark(lifted_centre)) << lifted_centre;
  EXPECT_TRUE(is_green(pixel_at(movie.frames[15], g.column(ink[9].x) - radius, g.row(ink[9].y))));
  // The hold shows no tip.
  EXPECT_FALSE(is_green(pixel_at(movie.frames.back(), g.column(ink.back().x), g.row(ink.back().y))));
}

// Coloured by stroke, the palette's colours name strokes: the pen tip, the pause circles and
// the in-air marks are greys of their own, in the movie as in the style every picture reads.
bool is_grey(Pixel p, int low, int high) {
  return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12 && p.r >= low && p.r <= high;
}

TEST_F(ResearchViewTest, MarksTurnGreyWhenTheInkIsColouredByStroke) {
  for (const bool by_color_by : {true, false}) {
    MovieSettings settings = base_settings();
    settings.pen_tip = true;
    settings.pauses_ms = 500;
    settings.in_air = true;
    if (by_color_by) settings.color_by = ColorBy::kStroke; else settings.strokes = true;
    const SceneStyle style = scene_style(checked_settings(settings), std::nullopt);
    for (const Rgb& mark : {style.marks.pen_tip, style.marks.pause, style.in_air_colour})
      for (const Rgb& stroke : kOverlayColours) EXPECT_NE(mark, stroke);
    ResearchPlotter plotter({trial_path()}, movie_path(), settings);
    const PlotGeometry g = plotter.geometry();
    const TrialPoints& ink = plotter.datasets()[0];
    const testing::DecodedMovie movie = movie_with(settings);
    const Pixel tip = pixel_at(movie.frames[2], g.column(ink[2].x), g.row(ink[2].y));
    EXPECT_TRUE(is_grey(tip, 60, 120)) << tip;
    // The pause circle's top, above C's first dot, once the pause is over.
    const Point& resume = ink[10];
    const double radius = 2 * (std::sqrt(40.0) / 2) * std::sqrt(0.8 / 0.5);
    const Pixel pause = pixel_at(movie.frames.back(), g.column(resume.x), g.row(resume.y) - radius);
    EXPECT_TRUE(is_grey(pause, 100, 180)) << pause;
  }
  // A chosen in-air colour stays the user's.
  MovieSettings chosen = base_settings();
  chosen.color_by = ColorBy::kStroke;
  chosen.in_air = true;
  chosen.in_air_color = "#FF0000";
  EXPECT_EQ(scene_style(checked_settings(chosen), std::nullopt).in_air_colour, (Rgb{1, 0, 0}));
  // Other colourings keep the palette's marks.
  MovieSettings speed = base_settings();
  speed.color_by = ColorBy::kSpeed;
  speed.pen_tip = true;
  EXPECT_EQ(scene_style(checked_settings(speed), std::nullopt).marks.pen_tip, kPenTipColour);
}

TEST_F(ResearchViewTest, LinesJoinTheDotsOfAStrokeButNeverAcrossALift) {
  MovieSettings settings = base_settings();
  settings.point_size = 5;
  ResearchPlotter plain({trial_path()}, movie_path(), settings);
  const PlotGeometry g = plain.geometry();
  const TrialPoints& ink = plain.datasets()[0];
  const auto between = [&](std::size_t a, std::size_t b) {
    return std::pair{(g.column(ink[a].x) + g.column(ink[b].x)) / 2, (g.row(ink[a].y) + g.row(ink[b].y)) / 2};
  };
  const auto [in_x, in_y] = between(0, 1);      // within stroke A
  const auto [lift_x, lift_y] = between(4, 5);  // from A across the hover to B
  const RgbImage without = movie_with(settings).frames.back();
  settings.lines = true;
  const RgbImage with = movie_with(settings).frames.back();
  EXPECT_TRUE(is_white(pixel_at(without, in_x, in_y)));
  EXPECT_TRUE(is_dark(pixel_at(with, in_x, in_y)));
  EXPECT_TRUE(is_white(pixel_at(with, lift_x, lift_y)));
}

TEST_F(ResearchViewTest, ColourByTimeRunsThroughTheColormap) {
  MovieSettings settings = base_settings();
  settings.color_by = ColorBy::kTime;
  settings.colormap = Colormap::kViridis;
  ResearchPlotter plotter({trial_path()}, movie_path(), settings);
  ASSERT_TRUE(plotter.colour_scale());
  EXPECT_EQ(plotter.colour_scale()->low, 0);
  EXPECT_EQ(plotter.colour_scale()->high, 1);
  const PlotGeometry g = plotter.geometry();
  const TrialPoints& ink = plotter.datasets()[0];
  const RgbImage last = movie_with(settings).frames.back();
  const auto near_table = [](Pixel p, const std::array<float, 3>& c) {
    return std::abs(p.r - 255 * c[0]) < 24 && std::abs(p.g - 255 * c[1]) < 24 && std::abs(p.b - 255 * c[2]) < 24;
  };
  // The first and last dots lie on the plot area's edges: looked at two pixels inside.
  const Pixel first = pixel_at(last, g.column(ink.front().x) + 2, g.row(ink.front().y));
  const Pixel end = pixel_at(last, g.column(ink.back().x), g.row(ink.back().y) - 2);
  EXPECT_TRUE(near_table(first, kViridisTable[0])) << first;
  EXPECT_TRUE(near_table(end, kViridisTable[255])) << end;
}

TEST_F(ResearchViewTest, LegendAndClockAppearBesideThePlotArea) {
  MovieSettings settings = base_settings();
  settings.legend = true;
  settings.clock = true;
  settings.colormap = Colormap::kMagma;
  ResearchPlotter plotter({trial_path()}, movie_path(), settings);
  const PlotGeometry g = plotter.geometry();
  const double right = g.column(g.plot_width / 2);
  const double bar_x = right + 72 * 0.15 + 5;
  const double top = g.row(g.plot_height / 2), bottom = g.row(-g.plot_height / 2);
  const testing::DecodedMovie movie = movie_with(settings);
  const RgbImage& hold = movie.frames.back();
  const auto near = [](Pixel p, const std::array<float, 3>& c) {
    return std::abs(p.r - 255 * c[0]) < 24 && std::abs(p.g - 255 * c[1]) < 24 && std::abs(p.b - 255 * c[2]) < 24;
  };
  EXPECT_TRUE(near(pixel_at(hold, bar_x, bottom - 3), kMagmaTable[0]));
  EXPECT_TRUE(near(pixel_at(hold, bar_x, top + 3), kMagmaTable[255]));
  // The clock's text sits in the top right corner during drawing and hold, not in blanks.
  const auto ink_in_corner = [&](const RgbImage& frame) {
    for (int row = 0; row < static_cast<int>(72 * g.v_margin) + 10; ++row)
      for (int column = static_cast<int>(right) - 30; column < static_cast<int>(right); ++column)
        if (is_inked(pixel_at(frame, column, row))) return true;
    return false;
  };
  EXPECT_TRUE(ink_in_corner(movie.frames[3]));
  EXPECT_TRUE(ink_in_corner(hold));
}

TEST_F(ResearchViewTest, ColourScaleIsCommonToAllTrialsOrFixed) {
  // Speed runs from the 1st to the 99th percentile over every trial.
  const std::string fast = (temp / "fast.csv").string();
  std::ofstream(fast) << "x,y,pressure,time\n0,0,50,0\n100,0,50,0.1\n200,0,50,0.2\n";
  MovieSettings settings = base_settings();
  settings.color_by = ColorBy::kSpeed;
  ResearchPlotter both({trial_path(), fast}, movie_path(), settings);
  ASSERT_TRUE(both.colour_scale());
  EXPECT_NEAR(both.colour_scale()->high, 1000, 1e-6);  // the fast trial's 1000 units/s
  EXPECT_NEAR(both.colour_scale()->low, 100, 1e-6);    // every step of the slow trial
  EXPECT_EQ(both.colour_scale()->unit, "units/s");
  settings.color_range = {{10, 20}};
  ResearchPlotter fixed({trial_path(), fast}, movie_path(), settings);
  EXPECT_EQ(fixed.colour_scale()->low, 10);
  EXPECT_EQ(fixed.colour_scale()->high, 20);
}

TEST_F(ResearchViewTest, DryRunReportsInAirPausesAndTheColourScale) {
  MovieSettings settings = everything_on();
  settings.color_range = {{0, 250}};
  ResearchPlotter plotter({trial_path()}, movie_path(), settings);
  const nlohmann::ordered_json plan = make_movie_plan(plotter, {trial_path()}, std::nullopt, {});
  const nlohmann::ordered_json& trial = plan["trials"][0];
  EXPECT_EQ(trial["in_air_shown"], 2);
  EXPECT_EQ(trial["pauses"]["count"], 1);
  EXPECT_NEAR(trial["pauses"]["seconds"].get<double>(), 0.8, 1e-9);
  EXPECT_EQ(plan["color_scale"].dump(),
            R"({"by":"speed","colormap":"viridis","min":0.0,"max":250.0,"unit":"units/s"})");

  ResearchPlotter plain({trial_path()}, movie_path(), base_settings());
  const nlohmann::ordered_json plain_plan = make_movie_plan(plain, {trial_path()}, std::nullopt, {});
  EXPECT_FALSE(plain_plan["trials"][0].contains("in_air_shown"));
  EXPECT_FALSE(plain_plan.contains("color_scale"));
}

// Colour pictures must take the converter's general path; grey ones keep the fast one.
TEST_F(ResearchViewTest, PicturesSayWhetherTheyAreGrey) {
  for (int which = 0; which < 7; ++which) {
    const MovieSettings settings = option_case(which);
    ResearchPlotter plotter({trial_path()}, movie_path(), settings);
    plotter.start_run();
    const bool colour = settings.in_air || settings.pauses_ms || settings.pen_tip || settings.colormap != Colormap::kGrey;
    EXPECT_EQ(plotter.frame_is_grey(3), !colour) << "case " << which;
  }
}

TEST(ResearchSettings, InvalidValuesAreRejectedWithTheirName) {
  const auto failure = [](MovieSettings s) -> std::string {
    try {
      MoviePlotter({TrialPoints{{0, 0, 1, 0}, {1, 1, 1, 1}}}, "out.mp4", s);
    } catch (const MoviePlotterError& e) {
      return e.what();
    }
    return "";
  };
  MovieSettings colour;
  colour.in_air_color = "blue";
  EXPECT_EQ(failure(colour), "Setting 'in_air_color' must be a colour as #RRGGBB, got \"blue\".");
  MovieSettings pauses;
  pauses.pauses_ms = 0;
  EXPECT_EQ(failure(pauses), "Setting 'pauses_ms' must be greater than 0, got 0.");
  MovieSettings range;
  range.color_range = {{5, 5}};
  EXPECT_EQ(failure(range), "Setting 'color_range' must be two finite numbers, the first below the second, got (5, 5).");
}

}  // namespace
}  // namespace vovirido
