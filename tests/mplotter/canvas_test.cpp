#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "engine/api/movie_plotter.h"
#include "engine/paint/scene.h"

namespace vovirido {
namespace {

class CanvasPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  using MoviePlotter::_compute_canvas_size;
  using MoviePlotter::_setup_figure;
  Scene& scene() { return *plt_fig_; }
};

// A trial whose normalised plot area is (w, h) engine pixels with the default inner margin.
TrialPoints trial_spanning(double w, double h) {
  const double margin = MovieSettings{}.inner_margin * 2;
  return {{0, 0, 50, 0}, {w - margin, h - margin, 50, 1}};
}

struct LayoutCase {
  std::string name;
  std::pair<double, double> plot_area;
  MovieSettings settings;
  CanvasLayout expected;  // to the printed precision
  int width_pixels;       // whole pixels after rounding up and making even
  int height_pixels;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class CanvasLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(CanvasLayoutTest, SizesAndRectangle) {
  const LayoutCase& c = GetParam();
  CanvasPlotter plotter({trial_spanning(c.plot_area.first, c.plot_area.second)}, "out.mp4", c.settings);
  ASSERT_EQ(plotter.plot_area_size_pixels(), c.plot_area);
  const CanvasLayout layout = plotter._compute_canvas_size();
  EXPECT_NEAR(layout.canvas_width, c.expected.canvas_width, 5e-5);
  EXPECT_NEAR(layout.canvas_height, c.expected.canvas_height, 5e-5);
  EXPECT_NEAR(layout.left, c.expected.left, 5e-7);
  EXPECT_NEAR(layout.bottom, c.expected.bottom, 5e-7);
  EXPECT_NEAR(layout.width, c.expected.width, 5e-7);
  EXPECT_NEAR(layout.height, c.expected.height, 5e-7);

  plotter._setup_figure();
  EXPECT_EQ(plotter.scene().width(), c.width_pixels);
  EXPECT_EQ(plotter.scene().height(), c.height_pixels);
}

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
  CanvasPlotter plotter({trial_spanning(500, 400)}, "out.mp4", {.title_fontsize = 72});
  const CanvasLayout layout = plotter._compute_canvas_size();
  const double plot_height = layout.height * layout.canvas_height;
  EXPECT_DOUBLE_EQ(layout.canvas_height - plot_height - 2 * 0.1, 1.0);
}

TEST(CanvasLayout, EnginePixelsAndTitleOffsetInImagePixels) {
  CanvasPlotter wide({trial_spanning(1000, 500)}, "out.mp4");
  wide._setup_figure();
  const PlotGeometry& g = wide.scene().geometry();
  EXPECT_NEAR(g.column(1) - g.column(0), 0.36, 1e-12);
  EXPECT_NEAR(g.row(0) - g.row(1), 0.36, 1e-12);
  // The title's bottom at y = 250.1 stands 0.036 image pixel above the plot area's top edge.
  EXPECT_NEAR(g.row(250) - g.row(250 + 0.1), 0.036, 1e-12);
  EXPECT_NEAR(g.row(250), 72 * (0.1 + 8.0 / 72), 1e-9);

  CanvasPlotter square({trial_spanning(400, 400)}, "out.mp4");
  square._setup_figure();
  const PlotGeometry& s = square.scene().geometry();
  EXPECT_NEAR(s.row(200) - s.row(200.1), 0.072, 1e-12);
}

TEST(CanvasLayout, PlotAreaCornersMapToTheRectangle) {
  CanvasPlotter plotter({trial_spanning(1000, 500)}, "out.mp4");
  const CanvasLayout layout = plotter._compute_canvas_size();
  plotter._setup_figure();
  const PlotGeometry& g = plotter.scene().geometry();
  const double width_px = layout.canvas_width * 72;
  const double height_px = layout.canvas_height * 72;
  EXPECT_NEAR(g.column(-500), layout.left * width_px, 1e-9);
  EXPECT_NEAR(g.column(500), (layout.left + layout.width) * width_px, 1e-9);
  EXPECT_NEAR(g.row(-250), (1 - layout.bottom) * height_px, 1e-9);
  EXPECT_NEAR(g.row(250), (1 - layout.bottom - layout.height) * height_px, 1e-9);
}

TEST(CanvasLayout, NewSceneShowsBackgroundOnlyAndEmptyLists) {
  for (bool invert : {false, true}) {
    CanvasPlotter plotter({trial_spanning(1000, 500)}, "out.mp4", {.titles = {{"title"}}, .invert = invert});
    plotter._setup_figure();
    const RgbImage image = figure_to_rgb_image(plotter.scene());
    EXPECT_EQ(image.width, 376);
    EXPECT_EQ(image.height, 204);
    const std::uint8_t background = invert ? 0 : 255;
    EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(image.pixels.size(), background)) << "invert " << invert;
    EXPECT_FALSE(plotter.scene().title_visible());
    EXPECT_EQ(plotter.scene().dot_count(), 0u);
  }
}

}  // namespace
}  // namespace vovirido
