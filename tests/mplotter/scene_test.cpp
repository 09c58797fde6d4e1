#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "engine/paint/scene.h"

namespace vovirido {
namespace {

using Position = Scene::Position;

// A 2 x 2 inch canvas (144 x 144 image pixels) whose 100 x 100 engine-pixel plot area is one
// inch square: columns 18 to 90 and rows 54 to 126, so its edges fall on pixel boundaries.
// One engine pixel is 0.72 image pixel.
PlotGeometry square_geometry() {
  return {.canvas_width = 2,
          .canvas_height = 2,
          .h_margin = 0.25,
          .v_margin = 0.25,
          .inches_per_engine_pixel = 0.01,
          .plot_width = 100,
          .plot_height = 100};
}

// The canvas of a 1000 x 500 engine-pixel plot area with the default settings.
PlotGeometry default_wide_geometry() {
  return {.canvas_width = 5.2,
          .canvas_height = 2.5 + 8.0 / 72 + 0.2,
          .h_margin = 0.1,
          .v_margin = 0.1,
          .inches_per_engine_pixel = 0.005,
          .plot_width = 1000,
          .plot_height = 500};
}

struct Pixel {
  int column;
  int row;
};

std::uint8_t red_at(const RgbImage& image, Pixel p) {
  return image.pixels[(static_cast<std::size_t>(p.row) * image.width + p.column) * 3];
}

bool is_grey(const RgbImage& image) {
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
    if (image.pixels[i] != image.pixels[i + 1] || image.pixels[i] != image.pixels[i + 2]) return false;
  }
  return true;
}

bool all_background(const RgbImage& image, std::uint8_t background) {
  return std::all_of(image.pixels.begin(), image.pixels.end(), [&](std::uint8_t v) { return v == background; });
}

// Pixels whose colour differs from the background, each weighted by how far it differs.
struct InkStats {
  double weight = 0;
  double column = 0;  // weighted mean of pixel centres
  double row = 0;
  int first_row = -1, last_row = -1, first_column = -1, last_column = -1;
};

InkStats ink_of(const RgbImage& image, std::uint8_t background) {
  InkStats s;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const double w = std::abs(red_at(image, {column, row}) - background);
      if (w == 0) continue;
      s.weight += w;
      s.column += w * (column + 0.5);
      s.row += w * (row + 0.5);
      if (s.first_row < 0) s.first_row = row;
      s.last_row = row;
      s.first_column = s.first_column < 0 ? column : std::min(s.first_column, column);
      s.last_column = std::max(s.last_column, column);
    }
  }
  if (s.weight > 0) {
    s.column /= s.weight;
    s.row /= s.weight;
  }
  return s;
}

void add_dot(Scene& scene, Position p, int shade) {
  const Position positions[] = {p};
  const int shades[] = {shade};
  scene.append_dots(positions, shades);
}

TEST(SceneDots, DotCentreLiesWhereTheMappingPutsIt) {
  const std::vector<Position> positions = {{0, 0}, {-321.7, 118.2}, {402.25, -203.9}, {-0.5, 0.3}};
  for (Position p : positions) {
    Scene scene(default_wide_geometry(), {.point_size = 64});
    add_dot(scene, p, 255);
    const InkStats ink = ink_of(figure_to_rgb_image(scene), 255);
    const double expected_column = 72 * (0.1 + (p.first + 500) * 0.005);
    const double expected_row = 72 * ((2.5 + 8.0 / 72 + 0.2) - 0.1 - (p.second + 250) * 0.005);
    EXPECT_NEAR(ink.column, expected_column, 0.02) << p.first << ", " << p.second;
    EXPECT_NEAR(ink.row, expected_row, 0.02) << p.first << ", " << p.second;
  }
}

TEST(SceneDots, DiameterIsTheSquareRootOfThePointSize) {
  // An 8-pixel disc on pixel centres covers pi * 16 pixels of ink in all.
  Scene scene(square_geometry(), {.point_size = 64});
  add_dot(scene, {0, 0}, 255);
  const InkStats ink = ink_of(figure_to_rgb_image(scene), 255);
  EXPECT_NEAR(ink.weight / 255, 3.14159265 * 16, 0.5);
  EXPECT_EQ(ink.last_column - ink.first_column + 1, 8);
}

struct ShadeCase {
  int shade;
  bool invert;
  std::uint8_t centre;  // the colour of a dot's middle
};

// gtest shows the case by its fields, not as bytes, in listings and failures.
void PrintTo(const ShadeCase& c, std::ostream* out) { *out << "shade " << c.shade << (c.invert ? " inverted" : ""); }

class SceneShadeTest : public testing::TestWithParam<ShadeCase> {};

TEST_P(SceneShadeTest, ShadeLiesOnTheRampFromBackgroundToInk) {
  const ShadeCase& c = GetParam();
  Scene scene(square_geometry(), {.point_size = 400, .invert = c.invert});
  add_dot(scene, {0, 0}, c.shade);
  const RgbImage image = figure_to_rgb_image(scene);
  EXPECT_EQ(red_at(image, {54, 90}), c.centre);
  EXPECT_TRUE(is_grey(image));
}

INSTANTIATE_TEST_SUITE_P(Ramp, SceneShadeTest,
                         testing::Values(ShadeCase{0, false, 255}, ShadeCase{1, false, 254},
                                         ShadeCase{128, false, 127}, ShadeCase{255, false, 0},
                                         ShadeCase{0, true, 0}, ShadeCase{1, true, 1},
                                         ShadeCase{128, true, 128}, ShadeCase{255, true, 255}));

TEST(SceneDots, ShadeZeroOnEmptyBackgroundChangesNothing) {
  for (bool invert : {false, true}) {
    Scene scene(square_geometry(), {.point_size = 30, .invert = invert});
    add_dot(scene, {10.3, -7.9}, 0);
    EXPECT_TRUE(all_background(figure_to_rgb_image(scene), invert ? 0 : 255)) << "invert " << invert;
  }
}

TEST(SceneDots, ShadeZeroCoversTheOverlapInBackgroundColour) {
  Scene scene(square_geometry(), {.point_size = 400});
  add_dot(scene, {0, 0}, 255);   // centre at column 54, row 90, radius 10
  add_dot(scene, {10, 0}, 0);    // centre 7.2 pixels to the right
  const RgbImage image = figure_to_rgb_image(scene);
  EXPECT_EQ(red_at(image, {57, 90}), 255);  // inside both: the later dot wins
  EXPECT_EQ(red_at(image, {46, 90}), 0);    // inside the first dot only
}

TEST(SceneDots, LaterDotCoversEarlierOne) {
  Scene scene(square_geometry(), {.point_size = 400});
  const std::vector<Position> positions = {{0, 0}, {0, 0}};
  scene.replace_dots(positions, std::vector<int>{255, 100});
  EXPECT_EQ(red_at(figure_to_rgb_image(scene), {54, 90}), 155);
}

struct EdgeCase {
  std::string name;
  Position centre;       // on one edge of the plot area
  Pixel inside;          // a pixel just inside the edge, next to the centre
  Pixel outside;         // its neighbour just outside
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class SceneClipTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(SceneClipTest, DotOnTheEdgeShowsOnlyItsInnerHalf) {
  const EdgeCase& c = GetParam();
  Scene scene(square_geometry(), {.point_size = 400});
  add_dot(scene, c.centre, 255);
  const RgbImage image = figure_to_rgb_image(scene);
  EXPECT_EQ(red_at(image, c.inside), 0);
  EXPECT_EQ(red_at(image, c.outside), 255);
  // Nothing at all outside the plot area (columns 18..89, rows 54..125).
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      if (column >= 18 && column < 90 && row >= 54 && row < 126) continue;
      ASSERT_EQ(red_at(image, {column, row}), 255) << column << ", " << row;
    }
  }
  // Half of the disc's ink remains.
  EXPECT_NEAR(ink_of(image, 255).weight / 255, 3.14159265 * 100 / 2, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Edges, SceneClipTest,
                         testing::Values(EdgeCase{"Left", {-50, 0}, {18, 90}, {17, 90}},
                                         EdgeCase{"Right", {50, 0}, {89, 90}, {90, 90}},
                                         EdgeCase{"Top", {0, 50}, {54, 54}, {54, 53}},
                                         EdgeCase{"Bottom", {0, -50}, {54, 125}, {54, 126}}),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(SceneTitle, HiddenAtFirstAndEmptyTextDrawsNothing) {
  Scene scene(square_geometry(), {.title_fontsize = 20});
  scene.set_title_text("Trial 1");
  EXPECT_TRUE(all_background(figure_to_rgb_image(scene), 255));
  scene.set_title_text("");
  scene.show_title();
  EXPECT_TRUE(all_background(figure_to_rgb_image(scene), 255));
}

TEST(SceneTitle, CentredAboveThePlotAreaInInkColour) {
  for (bool invert : {false, true}) {
    Scene scene(square_geometry(), {.title_fontsize = 20, .invert = invert});
    scene.set_title_text("HOH");
    scene.show_title();
    const std::uint8_t background = invert ? 0 : 255;
    const RgbImage image = figure_to_rgb_image(scene);
    const InkStats ink = ink_of(image, background);
    ASSERT_GT(ink.weight, 0);
    EXPECT_TRUE(is_grey(image));
    // Fully inked pixels are the ink colour.
    bool found_full_ink = false;
    for (int row = ink.first_row; row <= ink.last_row; ++row) {
      for (int column = ink.first_column; column <= ink.last_column; ++column) {
        found_full_ink = found_full_ink || red_at(image, {column, row}) == 255 - background;
      }
    }
    EXPECT_TRUE(found_full_ink);
    // Centred on x = 0, that is column 54; above the plot area's top edge at row 54.
    EXPECT_NEAR((ink.first_column + ink.last_column + 1) / 2.0, 54, 1.0);
    EXPECT_LT(ink.last_row, 54);
    // Capital letters of a 20-point bold face stand about 14.6 pixels tall.
    EXPECT_NEAR(ink.last_row - ink.first_row + 1, 14.6, 1.5);
    scene.hide_title();
    EXPECT_TRUE(all_background(figure_to_rgb_image(scene), background));
  }
}

TEST(SceneTitle, BottomOfTheTextBoxRestsOnTheGivenHeight) {
  // Raising the title band moves the text with it: the box bottom follows h_margin engine
  // pixels above the plot area, here 10 engine pixels = 7.2 image pixels higher.
  PlotGeometry low = square_geometry();
  PlotGeometry high = square_geometry();
  high.h_margin = 10.25;  // also widens the canvas; the title stays centred on x = 0
  high.canvas_width = 2 + 2 * 10;
  Scene low_scene(low, {.title_fontsize = 20});
  Scene high_scene(high, {.title_fontsize = 20});
  for (Scene* s : {&low_scene, &high_scene}) {
    s->set_title_text("Hg");
    s->show_title();
  }
  const InkStats low_ink = ink_of(figure_to_rgb_image(low_scene), 255);
  const InkStats high_ink = ink_of(figure_to_rgb_image(high_scene), 255);
  EXPECT_NEAR(low_ink.row - high_ink.row, 10 * 0.72, 0.06);
  EXPECT_NEAR(high_ink.column - low_ink.column, 72 * 10, 0.06);
}

// Dots added in batches onto the kept picture give the same pixels as painting everything
// afresh, whatever happened in between.
TEST(SceneIncremental, KeptPictureEqualsFreshPainting) {
  Scene scene(square_geometry(), {.point_size = 7, .title_fontsize = 12});
  std::uint32_t state = 12345;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  auto batch = [&](int n) {
    std::vector<Position> positions;
    std::vector<int> shades;
    for (int i = 0; i < n; ++i) {
      // A small area so the dots overlap a lot; some straddle the plot area's corner.
      positions.emplace_back(30 + next(3000) / 100.0, 30 + next(3000) / 100.0);
      shades.push_back(next(256));
    }
    return std::pair(positions, shades);
  };
  auto check = [&](const std::string& step) {
    const RgbImage kept = figure_to_rgb_image(scene);
    ASSERT_EQ(kept, scene.render_from_scratch()) << step;
  };
  scene.set_title_text("Trial");
  scene.show_title();
  for (int round = 0; round < 20; ++round) {
    auto [positions, shades] = batch(round % 4 == 0 ? 0 : 25);
    scene.append_dots(positions, shades);
    check("append " + std::to_string(round));
  }
  check("render twice");
  auto [positions, shades] = batch(40);
  scene.replace_dots(positions, shades);
  check("replace");
  scene.hide_title();
  check("hide title");
  scene.clear_dots();
  check("clear");
  EXPECT_TRUE(all_background(figure_to_rgb_image(scene), 255));
  scene.set_title_text("Next");
  scene.show_title();
  auto [more, more_shades] = batch(30);
  scene.append_dots(more, more_shades);
  check("append after clear");
}

// Many dots at once are painted in bands of rows on several threads; dots added a few at a
// time onto the kept picture are painted one by one on one thread. Both give the same pixels,
// also for dots that straddle a band's edge or the plot area's, and for joined strokes.
struct ManyDotsCase {
  const char* name;
  SceneStyle style;
};

class SceneManyDots : public testing::TestWithParam<ManyDotsCase> {};

TEST_P(SceneManyDots, PaintedAtOnceEqualsPaintedAFewAtATime) {
  std::uint32_t state = 777;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  // A scribble over the whole plot area and a little past its edges, in short strokes.
  std::vector<Point> dots;
  std::vector<std::uint8_t> shades, starts;
  for (int i = 0; i < 30'000; ++i) {
    const double t = i / 200.0;
    dots.push_back({520 * std::sin(t / 5.9) + 40 * std::cos(t * 19.5) + next(100) / 37.0,
                    270 * std::sin(t / 3.7) + 30 * std::sin(t * 14.4) + next(100) / 41.0, 0, t});
    shades.push_back(static_cast<std::uint8_t>(next(256)));
    starts.push_back(next(50) == 0 ? 1 : 0);
  }
  Scene at_once(default_wide_geometry(), GetParam().style);
  at_once.show_dots(dots, shades, starts);
  const RgbImage whole = figure_to_rgb_image(at_once);

  Scene few_at_a_time(default_wide_geometry(), GetParam().style);
  for (std::size_t shown = 0; shown < dots.size();) {
    shown = std::min(dots.size(), shown + 1 + static_cast<std::size_t>(next(900)));
    few_at_a_time.extend_dots(std::span(dots).first(shown), std::span(shades).first(shown),
                              std::span(starts).first(shown));
    figure_to_rgb_image(few_at_a_time);
  }
  EXPECT_TRUE(figure_to_rgb_image(few_at_a_time) == whole);
  EXPECT_TRUE(at_once.render_from_scratch() == whole);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SceneManyDots,
    testing::Values(ManyDotsCase{"SmallDots", {.point_size = 1}}, ManyDotsCase{"DefaultDots", {}},
                    ManyDotsCase{"BigInvertedDots", {.point_size = 60, .invert = true}},
                    ManyDotsCase{"ColouredStrokes", {.point_size = 9, .colormap = Colormap::kViridis, .lines = true}},
                    ManyDotsCase{"InkOverTheInAirLayer", {.point_size = 4, .in_air = true, .pauses = true}}),
    [](const testing::TestParamInfo<ManyDotsCase>& info) { return info.param.name; });

struct SizeCase {
  double inches;
  int pixels;
};

TEST(PlotGeometry, FrameSizeIsRoundedUpToEvenPixels) {
  const std::vector<SizeCase> cases = {
      {5.0, 360}, {5.2, 376}, {5.0 + 1.0 / 72, 362}, {5.0 + 0.5 / 72, 362}, {5.0 + 1.5 / 72, 362},
      {360.00000000000006 / 72, 360}, {4.2, 304}, {1.0 / 72, 2}};
  for (const SizeCase& c : cases) {
    PlotGeometry g = square_geometry();
    g.canvas_width = c.inches;
    g.canvas_height = c.inches;
    EXPECT_EQ(g.width_pixels(), c.pixels) << c.inches * 72;
    EXPECT_EQ(g.height_pixels(), c.pixels) << c.inches * 72;
  }
}

TEST(PlotGeometry, PlotAreaKeepsItsPlaceInTheWidenedFrame) {
  // 374.4 x 202.4 image pixels become 376 x 204. The mapping is measured from the top-left
  // corner and is not stretched: a dot on the plot area's bottom-right corner is cut at
  // column 367.2 and row 195.2.
  Scene scene(default_wide_geometry(), {.point_size = 400});
  add_dot(scene, {500, -250}, 255);
  const RgbImage image = figure_to_rgb_image(scene);
  ASSERT_EQ(image.width, 376);
  ASSERT_EQ(image.height, 204);
  const InkStats ink = ink_of(image, 255);
  EXPECT_EQ(ink.last_column, 367);
  EXPECT_EQ(ink.last_row, 195);
}

}  // namespace
}  // namespace vovirido
