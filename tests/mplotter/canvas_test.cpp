/*
 * Checks how a plot area in engine pixels becomes a canvas in inches, a plot rectangle in
 * fractions of that canvas, and a scene in whole image pixels at 72 per inch. Each test builds a
 * trial of known extent, prepares it through Canvas, then compares the computed layout or the
 * scene's geometry with numbers worked out by hand. The last test renders a scene before any frame
 * is drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "engine/paint/frame_painter.h"
#include "engine/look/picture_style.h"
#include "engine/paint/scene.h"
#include "engine/paint/trial_pictures.h"
#include "prepared_fixture.h"

namespace vovirido {
namespace {

// The prepared trials' canvas: its layout and the scene a movie's painter draws on.
struct Canvas : PreparedFixture {
  using PreparedFixture::PreparedFixture;
  CanvasLayout layout() const { return canvas_layout(trials.plot_area_size_pixels, settings); }
  // The painter is made on the first call and kept, so repeated calls return the same scene. The
  // reference is valid only while this Canvas lives.
  Scene& scene() {
    if (!painter) painter = make_painter(trials, settings);
    return painter->scene();
  }
  std::unique_ptr<FramePainter> painter;
};

// A trial whose normalised plot area is (w, h) engine pixels with the default inner margin.
TrialPoints trial_spanning(double w, double h) {
  // The margin counts on both sides. Two samples at opposite corners, w - margin by h - margin
  // apart, therefore prepare to exactly (w, h), which needs w and h larger than the margin.
  const double margin = MovieSettings{}.inner_margin * 2;
  return {{0, 0, 50, 0}, {w - margin, h - margin, 50, 1}};
}

struct LayoutCase {
  // Also the test's name suffix, so it must be unique and made of letters and digits.
  std::string name;
  std::pair<double, double> plot_area;
  MovieSettings settings;
  CanvasLayout expected;  // to the printed precision
  // For example 374.4 rounds up to 375, which is odd, so the scene is 376 wide.
  int width_pixels;       // whole pixels after rounding up and making even
  int height_pixels;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class CanvasLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(CanvasLayoutTest, SizesAndRectangle) {
  const LayoutCase& c = GetParam();
  Canvas canvas({trial_spanning(c.plot_area.first, c.plot_area.second)}, c.settings);
  ASSERT_EQ(canvas.trials.plot_area_size_pixels, c.plot_area);
  const CanvasLayout layout = canvas.layout();
  // The tolerances are half a unit in the last digit written in the cases: four decimals for
  // inches, six for fractions.
  EXPECT_NEAR(layout.canvas_width, c.expected.canvas_width, 5e-5);
  EXPECT_NEAR(layout.canvas_height, c.expected.canvas_height, 5e-5);
  EXPECT_NEAR(layout.left, c.expected.left, 5e-7);
  EXPECT_NEAR(layout.bottom, c.expected.bottom, 5e-7);
  EXPECT_NEAR(layout.width, c.expected.width, 5e-7);
  EXPECT_NEAR(layout.height, c.expected.height, 5e-7);
  EXPECT_EQ(canvas.scene().width(), c.width_pixels);
  EXPECT_EQ(canvas.scene().height(), c.height_pixels);
}

// The first case traced: the plot is 5 by 2.5 inches. Margins of 0.1 inch on each side make the
// width 5.2; the height also gains an 8 point title band, 2.5 + 0.2 + 8/72 = 2.8111. Then left is
// 0.1 / 5.2 = 0.019231 and height is 2.5 / 2.8111 = 0.889328.
INSTANTIATE_TEST_SUITE_P(
    Examples, CanvasLayoutTest,
    testing::Values(
        // 374.4 x 202.4 image pixels
        LayoutCase{"WideAreaFillsTheWidth", {1000, 500}, {}, {5.2, 2.8111, 0.019231, 0.035573, 0.961538, 0.889328}, 376, 204},
        // 302.4 x 310.4 image pixels
        LayoutCase{"SquareAreaFillsTheHeight", {400, 400}, {}, {4.2, 4.3111, 0.023810, 0.023196, 0.952381, 0.927835}, 304, 312},
        // 360 x 310.4: a whole even width stays as it is
        LayoutCase{"WholePixelWidthKept", {500, 400}, {.h_margin = 0}, {5.0, 4.3111, 0, 0.023196, 1, 0.927835}, 360, 312},
        // 374.4 x 374.4
        LayoutCase{"TitleBandOfOneInch", {500, 400}, {.title_fontsize = 72}, {5.2, 5.2, 0.019231, 0.019231, 0.961538, 0.769231}, 376, 376}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(CanvasLayout, TitleBandIsTheFontSizeInPoints) {
  Canvas canvas({trial_spanning(500, 400)}, {.title_fontsize = 72});
  const CanvasLayout layout = canvas.layout();
  const double plot_height = layout.height * layout.canvas_height;
  // Taking the plot and both 0.1 inch margins from the canvas height leaves the band: 72 points
  // are one inch.
  EXPECT_DOUBLE_EQ(layout.canvas_height - plot_height - 2 * 0.1, 1.0);
}

TEST(CanvasLayout, EnginePixelsAndTitleOffsetInImagePixels) {
  Canvas wide({trial_spanning(1000, 500)});
  const PlotGeometry& g = wide.scene().geometry();
  // 1000 engine pixels span 5 inches, or 360 image pixels, hence 0.36 each. Rows count downwards
  // while y grows upwards, so the row difference is taken the other way round.
  EXPECT_NEAR(g.column(1) - g.column(0), 0.36, 1e-12);
  EXPECT_NEAR(g.row(0) - g.row(1), 0.36, 1e-12);
  // The title's bottom at y = 250.1 stands 0.036 image pixel above the plot area's top edge.
  EXPECT_NEAR(g.row(250) - g.row(250 + 0.1), 0.036, 1e-12);
  // The top edge lies below the margin and the title band: 7.2 + 8 = 15.2 image pixels.
  EXPECT_NEAR(g.row(250), 72 * (0.1 + 8.0 / 72), 1e-9);

  // Here the height sets the scale: 400 engine pixels over 4 inches give 0.72 image pixel each, so
  // the same 0.1 offset doubles to 0.072.
  Canvas square({trial_spanning(400, 400)});
  const PlotGeometry& s = square.scene().geometry();
  EXPECT_NEAR(s.row(200) - s.row(200.1), 0.072, 1e-12);
}

TEST(CanvasLayout, PlotAreaCornersMapToTheRectangle) {
  Canvas canvas({trial_spanning(1000, 500)});
  const CanvasLayout layout = canvas.layout();
  const PlotGeometry& g = canvas.scene().geometry();
  // The geometry maps onto the unrounded canvas, 374.4 pixels wide, not the scene's 376.
  const double width_px = layout.canvas_width * 72;
  const double height_px = layout.canvas_height * 72;
  EXPECT_NEAR(g.column(-500), layout.left * width_px, 1e-9);
  EXPECT_NEAR(g.column(500), (layout.left + layout.width) * width_px, 1e-9);
  // Engine coordinates have their origin at the plot's centre. The layout measures bottom upwards
  // from the canvas's lower edge, so it is subtracted from 1 to get a row counted from the top.
  EXPECT_NEAR(g.row(-250), (1 - layout.bottom) * height_px, 1e-9);
  EXPECT_NEAR(g.row(250), (1 - layout.bottom - layout.height) * height_px, 1e-9);
}

TEST(CanvasLayout, NewSceneShowsBackgroundOnlyAndEmptyLists) {
  for (bool invert : {false, true}) {
    // A title is set so that its absence from the picture shows that a new scene keeps it hidden.
    Canvas canvas({trial_spanning(1000, 500)}, {.titles = {{"title"}}, .invert = invert});
    const RgbImage image = figure_to_rgb_image(canvas.scene());
    EXPECT_EQ(image.width, 376);
    EXPECT_EQ(image.height, 204);
    const std::uint8_t background = invert ? 0 : 255;
    EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(image.pixels.size(), background)) << "invert " << invert;
    EXPECT_FALSE(canvas.scene().title_visible());
    EXPECT_EQ(canvas.scene().dot_count(), 0u);
  }
}

}  // namespace
}  // namespace vovirido
