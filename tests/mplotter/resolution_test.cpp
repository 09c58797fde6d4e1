// Frames at a chosen resolution (--dpi): sizes scale and stay even, every part of the picture
// is drawn afresh at the resolution (a hold frame is the figure's PNG at the same dpi, pixel for
// pixel, not an enlarged 72 dpi frame), and compared trials scale alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "decoded_movie.h"
#include "engine/api/engine_runs.h"
#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/paint/comparison_frames.h"
#include "engine/paint/trial_pictures.h"
#include "engine/prepare/frame_size_limit.h"
#include "frame_steps_plotter.h"
#include "picture_pixels.h"
#include "prepared_fixture.h"
#include "straight_stroke.h"

namespace vovirido {
namespace {

using picture_test::read_png;
using testing::straight_stroke;
using testing::TempFolder;

// A loop with swelling pressure, wider than high.
TrialPoints loop_trial() {
  TrialPoints points;
  for (int k = 0; k <= 60; ++k) {
    const double a = 2 * std::numbers::pi * k / 60;
    points.push_back({120 * std::cos(a), 30 * std::sin(2 * a), 60 + 40 * std::sin(5 * a), k * 0.01});
  }
  return points;
}

MovieSettings at_dpi(double dpi, MovieSettings settings = {}) {
  settings.dpi = dpi;
  return settings;
}

// The number of pixels differing between two pictures of one size; -1 when the sizes differ.
long long differing_pixels(const RgbImage& a, const RgbImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long long differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i += 3)
    differing += !std::equal(&a.pixels[i], &a.pixels[i] + 3, &b.pixels[i]);
  return differing;
}

struct SizeCase {
  const char* name;
  MovieSettings settings;
  int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class FrameSizeAtResolution : public ::testing::TestWithParam<SizeCase> {};

// The frame the painter draws, the size the run encodes and the dry run's figures agree; each is
// the 72 dpi frame (376x142 for the loop) scaled and rounded up to even sides, so an odd product
// gains a background pixel.
TEST_P(FrameSizeAtResolution, IsTheScaledFrameMadeEven) {
  const PreparedFixture prepared({loop_trial()}, GetParam().settings);
  TrialPictures pictures(prepared.trials, prepared.settings);
  const RgbImage picture = pictures.finished_picture(0);
  EXPECT_EQ(picture.width, GetParam().width);
  EXPECT_EQ(picture.height, GetParam().height);
  EXPECT_EQ(frame_size_pixels(prepared.trials.plot_area_size_pixels, prepared.settings),
            std::pair(GetParam().width, GetParam().height));
  EXPECT_EQ(picture.width % 2, 0);
  EXPECT_EQ(picture.height % 2, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameSizeAtResolution,
    ::testing::Values(SizeCase{"Default", {}, 376, 142}, SizeCase{"At72", at_dpi(72), 376, 142},
                      SizeCase{"Twice", at_dpi(144), 752, 284},
                      // 1044.4 and 394.4 rounded up to even.
                      SizeCase{"At200", at_dpi(200), 1046, 396},
                      // 376 * 100/72 = 522.2 rounds up to 523, made even with a background column.
                      SizeCase{"OddWidthMadeEven", at_dpi(100), 524, 198},
                      // 142 / 2 = 71 rows, made even.
                      SizeCase{"HalfWithOddHeight", at_dpi(36), 188, 72},
                      // The strip's 72 rows scale on their own: 284 + 144.
                      SizeCase{"StripTwice", at_dpi(144, {.strip = {"speed"}}), 752, 428},
                      // The legend's inch beside the plot area: 448 * 300/72 = 1866.7.
                      SizeCase{"LegendAt300", at_dpi(300, {.legend = true}), 1868, 592},
                      // A few pixels: 5.2 x 2.0 and 1 row of strip, each made even; the strip's
                      // cursor stays within its axis.
                      SizeCase{"TinyWithStrip", at_dpi(1, {.strip = {"speed"}}), 6, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A hold frame at 144 or 200 dpi is the PNG figure of the trial at that resolution, pixel for
// pixel: the movie draws every part afresh as the figure does (at 144 on twice the 72 dpi
// frame's sides; at 200 the frame's even sides add background to the figure's).
TEST(ResolutionPicture, HoldFrameIsTheFiguresPngAtTheSameDpi) {
  TempFolder folder;
  const MovieSettings look{.titles = std::vector<std::string>{"Trial one"}, .point_size = 12, .legend = true};
  for (const double dpi : {144.0, 200.0}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    FrameStepsPlotter run({loop_trial()}, "unused.mp4", at_dpi(dpi, look));
    const std::vector<RgbImage> holds = run.hold_frames();
    ASSERT_EQ(holds.size(), 1u);
    FigureRequest request{{{loop_trial()}, look}};
    request.output = (folder / "hold.png").string();
    request.files = plan_figure_files(request.output, {"hold"}, FigureGrid{});
    request.dpi = dpi;
    RunObserver observer;
    run_figures(request, observer);
    const RgbImage figure = read_png(request.output);
    ASSERT_LE(holds[0].width - figure.width, 1);
    ASSERT_LE(holds[0].height - figure.height, 1);
    long long differing = 0;
    for (int y = 0; y < holds[0].height; ++y) {
      for (int x = 0; x < holds[0].width; ++x) {
        const picture_test::Colour white{255, 255, 255};
        const bool in_figure = x < figure.width && y < figure.height;
        differing += picture_test::pixel(holds[0], x, y) != (in_figure ? picture_test::pixel(figure, x, y) : white);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// How much ink lies along row `row` (or, `down`, along column `row`) between `from` and `to`, in
// pixels of full ink: a mark's width there, to a fraction of a pixel.
double ink_across(const RgbImage& image, int row, int from, int to, bool down = false) {
  double ink = 0;
  for (int k = from; k < to; ++k) ink += 1 - (down ? picture_test::pixel(image, row, k) : picture_test::pixel(image, k, row))[0] / 255.0;
  return ink;
}

// The rows holding pixels darker than mid-grey above row `bottom`: a text's height.
int dark_rows(const RgbImage& image, int bottom) {
  int first = bottom, last = -1;
  for (int y = 0; y < bottom; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (picture_test::pixel(image, x, y)[0] >= 128) continue;
      first = std::min(first, y), last = std::max(last, y);
    }
  }
  return last - first + 1;
}

// At 144 dpi a dot and a line of joined dots are twice as wide and the title's text twice as
// high, within a pixel (the text's height counted in whole rows, within one at 72 dpi).
TEST(ResolutionPicture, DotsLinesAndTextDoubleAt144) {
  struct Measured {
    double dot, line;
    int title;
  };
  const auto measure = [](double dpi) {
    // One dot at the plot area's centre; in a second trial, a horizontal line through it.
    const MovieSettings settings =
        at_dpi(dpi, {.titles = std::vector<std::string>{"Hg", "Hg"}, .point_size = 100, .lines = true});
    const PreparedFixture prepared({TrialPoints{{0, 0, 100, 0}}, straight_stroke(-150, 0, 150, 0)}, settings);
    TrialPictures pictures(prepared.trials, prepared.settings);
    const RgbImage dot = pictures.finished_picture(0);
    const RgbImage line = pictures.finished_picture(1);
    const PlotGeometry g = plot_geometry(prepared.trials.plot_area_size_pixels, prepared.settings);
    const double s = g.pixel_scale;
    const int plot_top = static_cast<int>(g.row(g.plot_height / 2) * s);
    const int centre_row = static_cast<int>(g.row(0) * s), centre_column = static_cast<int>(g.column(0) * s);
    return Measured{ink_across(dot, centre_row, 0, dot.width), ink_across(line, centre_column, plot_top, line.height, true),
                    dark_rows(dot, plot_top)};
  };
  const Measured at72 = measure(72), at144 = measure(144);
  EXPECT_NEAR(at72.dot, 10, 1);  // the dot's diameter: the square root of 100 square points
  EXPECT_NEAR(at144.dot, 2 * at72.dot, 1);
  EXPECT_NEAR(at72.line, 10, 1);
  EXPECT_NEAR(at144.line, 2 * at72.line, 1);
  EXPECT_GT(at72.title, 4);
  EXPECT_NEAR(at144.title, 2 * at72.title, 2);
}

// The strip's cursor is a movie pixel wide: one frame column at 72 dpi, two at 144, three at 200;
// the strip's rows follow the frame's.
TEST(ResolutionPicture, StripCursorIsAMoviePixelWide) {
  const picture_test::Colour cursor = picture_test::rgb_of(kStripCursorColour);
  for (const auto& [dpi, columns] : {std::pair{72.0, 1}, std::pair{144.0, 2}, std::pair{200.0, 3}}) {
    const MovieSettings settings = at_dpi(dpi, {.strip = {"speed"}});
    const PreparedFixture prepared({loop_trial()}, settings);
    TrialPictures pictures(prepared.trials, prepared.settings);
    const RgbImage hold = pictures.finished_picture(0);  // the cursor at the axis's end
    const PlotGeometry g = plot_geometry(prepared.trials.plot_area_size_pixels, prepared.settings);
    const int strip_row = g.frame_canvas_height() + 1;
    int shown = 0;
    for (int x = 0; x < hold.width; ++x) shown += picture_test::pixel(hold, x, strip_row) == cursor;
    EXPECT_EQ(shown, columns) << dpi << " dpi";
    EXPECT_EQ(hold.height - g.frame_canvas_height(), frame_pixels(strip_rows(prepared.settings), dpi / 72));
  }
}

// Compared trials at 144 dpi: side by side, each cell is its trial's own picture at that
// resolution; overlaid, the hold frame is the overlay figure's PNG at 144 dpi. Both twice the
// 72 dpi frame each way.
TEST(ResolutionPicture, ComparedTrialsScaleAlike) {
  TempFolder folder;
  const std::vector<TrialSource> trials = {straight_stroke(0, 0, 200, 0), straight_stroke(0, 0, 0, 100)};
  const MovieSettings side{.side_by_side = "2x1"};
  const PreparedFixture side72(trials, side), side144(trials, at_dpi(144, side));
  const RgbImage sheet72 = group_hold_picture(side72.trials, side72.settings, 0);
  const RgbImage sheet144 = group_hold_picture(side144.trials, side144.settings, 0);
  EXPECT_EQ(sheet144.width, 2 * sheet72.width);
  EXPECT_EQ(sheet144.height, 2 * sheet72.height);
  TrialPictures cells(side144.trials, side144.settings);
  for (int k = 0; k < 2; ++k) {
    const RgbImage cell = cells.finished_picture(static_cast<std::size_t>(k));
    RgbImage part{cell.width, cell.height, {}};
    for (int y = 0; y < cell.height; ++y) {
      const auto start = sheet144.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * sheet144.width + k * cell.width) * 3;
      part.pixels.insert(part.pixels.end(), start, start + cell.width * 3);
    }
    EXPECT_EQ(differing_pixels(part, cell), 0) << "cell " << k;
  }

  const MovieSettings overlay{.titles = std::vector<std::string>{"long", "tall"}, .overlay = true};
  const PreparedFixture over72(trials, overlay), over144(trials, at_dpi(144, overlay));
  const RgbImage held72 = group_hold_picture(over72.trials, over72.settings, 0);
  const RgbImage held144 = group_hold_picture(over144.trials, over144.settings, 0);
  EXPECT_EQ(held144.width, 2 * held72.width);
  EXPECT_EQ(held144.height, 2 * held72.height);
  FigureRequest request{{trials, over72.settings}};
  request.output = (folder / "overlay.png").string();
  request.files = plan_figure_files(request.output, figure_picture_stems(over72.settings, {"a", "b"}), FigureGrid{});
  request.dpi = 144;
  RunObserver observer;
  run_figures(request, observer);
  EXPECT_EQ(differing_pixels(held144, read_png(request.output)), 0);
}

// The size check counts the frame's own pixels: a frame that fits at 72 dpi can be refused at a
// higher resolution, with the size it would have.
TEST(ResolutionPicture, SizeCheckCountsTheFramesPixels) {
  const std::vector<TrialSource> trials = {loop_trial()};
  EXPECT_NO_THROW(PreparedFixture(trials, at_dpi(1500)));  // 7834 pixels wide
  try {
    PreparedFixture too_wide(trials, at_dpi(1600));
    FAIL() << "no error";
  } catch (const MoviePlotterError& error) {
    EXPECT_EQ(std::string(error.what()).substr(0, 64),
              "Cannot write the movie: its frames would be 8356x3156 pixels; H.");
  }
  try {
    MoviePlotter grid(trials, "out.mp4", at_dpi(400, {.side_by_side = "4x1"}));
    FAIL() << "no error";
  } catch (const MoviePlotterError& error) {
    EXPECT_EQ(std::string(error.what()).substr(0, 78),
              "Cannot write the movie: its frames would be 8360x790 pixels, 4x1 cells of 2090");
  }
}

}  // namespace
}  // namespace vovirido
