// Strokes in the picture: each stroke's dots in its palette colour, a tick at each cut, cut
// where the measure command cuts, and the stroke numbers in the legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "base/engine_errors.h"
#include "measures/measure_run.h"
#include "engine/api/movie_plotter.h"
#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/scene.h"
#include "decoded_movie.h"
#include "picture_pixels.h"

namespace vovirido {
namespace {

using picture_test::Colour;
using picture_test::pixel;
using picture_test::rgb_of;

// A stroke along y = 0, a lift with two hover rows, and a stroke along y = -30 from x = 60.
constexpr const char* kTwoStrokes =
    "x,y,pressure,time,on_paper\n"
    "0,0,100,0.0,1\n10,0,100,0.1,1\n20,0,100,0.2,1\n30,0,100,0.3,1\n40,0,100,0.4,1\n"
    "45,-10,0,0.5,0\n50,-20,0,0.6,0\n"
    "60,-30,100,0.7,1\n70,-30,100,0.8,1\n80,-30,100,0.9,1\n90,-30,100,1.0,1\n100,-30,100,1.1,1\n";

// `strokes` strokes of five samples each, one above the other, lifted between them.
std::string stacked_strokes(int strokes) {
  std::string text = "x,y,pressure,time,on_paper\n";
  double t = 0;
  for (int s = 0; s < strokes; ++s) {
    for (int k = 0; k < 5; ++k, t += 0.01)
      text += std::to_string(k * 10) + "," + std::to_string(-s * 20) + ",100," + std::to_string(t) + ",1\n";
    text += "20," + std::to_string(-s * 20 - 10) + ",0," + std::to_string(t) + ",0\n";
    t += 0.01;
  }
  return text;
}

class StrokesPicture : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::ofstream(path) << text;
    return path;
  }
  testing::TempFolder folder;
};

// With --strokes or --color-by stroke, on either background: stroke 1's dots orange, stroke
// 2's sky blue, a tick in the ink across the start of stroke 2, none at stroke 1's start.
TEST_F(StrokesPicture, EachStrokeInItsColourAndATickAtTheCut) {
  const std::string trial = write("two.csv", kTwoStrokes);
  const struct {
    const char* name;
    MovieSettings settings;
  } cases[] = {
      {"strokes", {.point_size = 40, .strokes = true}},
      {"color by stroke, inverted", {.point_size = 40, .invert = true, .color_by = ColorBy::kStroke}},
      {"strokes with lines and in-air", {.point_size = 40, .in_air = true, .lines = true, .strokes = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoviePlotter plotter({trial}, "unused.mp4", c.settings);
    const RgbImage picture = plotter.finished_picture(0);
    const PlotGeometry& g = plotter.finished_trial_scene(0).geometry();
    const TrialPoints& dots = plotter.datasets()[0];
    ASSERT_EQ(dots.size(), 10u);
    const int ink = c.settings.invert ? 255 : 0, background = 255 - ink;
    // Dots away from the cut and from each other's reach.
    EXPECT_EQ(pixel(picture, g.column(dots[2].x), g.row(dots[2].y)), rgb_of(kOverlayColours[0]));
    EXPECT_EQ(pixel(picture, g.column(dots[7].x), g.row(dots[7].y)), rgb_of(kOverlayColours[1]));
    // The tick runs across the stroke (here upright), beyond the dot on both sides.
    const double reach = std::sqrt(c.settings.point_size) / 2 + 3;
    for (double side : {-1.0, 1.0}) {
      int nearest = 255;
      for (int dc = -1; dc <= 1; ++dc) {
        const Colour p = pixel(picture, g.column(dots[5].x) + dc, g.row(dots[5].y) + side * reach);
        nearest = std::min(nearest, std::abs(p[0] - ink));
      }
      EXPECT_LE(nearest, 128) << "side " << side;
      EXPECT_EQ(pixel(picture, g.column(dots[0].x), g.row(dots[0].y) + side * reach),
                (Colour{background, background, background}));
    }
  }
}

// More strokes than colours: the palette starts again at the ninth stroke, and the legend
// shows eight swatches naming every stroke each colour shows.
TEST_F(StrokesPicture, ThePaletteCyclesAndTheLegendNamesTheStrokes) {
  const std::string trial = write("ten.csv", stacked_strokes(10));
  MoviePlotter plotter({trial}, "unused.mp4", {.point_size = 20, .legend = true, .strokes = true});
  const TrialView& view = plotter.trial_views()[0];
  ASSERT_EQ(view.levels.size(), 50u);
  for (std::size_t k = 0; k < view.levels.size(); ++k) EXPECT_EQ(view.levels[k], (k / 5) % 8) << "dot " << k;
  EXPECT_EQ(view.cuts.size(), 9u);
  const RgbImage picture = plotter.finished_picture(0);
  const Scene& scene = plotter.finished_trial_scene(0);
  const PlotGeometry& g = scene.geometry();
  const TrialPoints& dots = plotter.datasets()[0];
  EXPECT_EQ(pixel(picture, g.column(dots[42].x), g.row(dots[42].y)), rgb_of(kOverlayColours[0]));  // stroke 9
  EXPECT_EQ(pixel(picture, g.column(dots[7].x), g.row(dots[7].y)), rgb_of(kOverlayColours[1]));  // stroke 2

  const std::optional<LegendLayout> legend = scene.legend_layout();
  ASSERT_TRUE(legend.has_value());
  std::vector<std::string> labels;
  for (const LegendLayout::Swatch& swatch : legend->swatches) labels.push_back(swatch.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"1, 9", "2, 10", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(legend->unit, "stroke");
  const LegendLayout::Swatch& second = legend->swatches[1];
  EXPECT_EQ(pixel(picture, legend->left + legend->bar_width / 2, second.top + legend->bar_width / 2),
            rgb_of(kOverlayColours[1]));
}

TEST(StrokeNumbersLabel, NamesTheStrokesOfAColour) {
  const struct {
    int level, strokes;
    const char* label;
  } cases[] = {
      {0, 1, "1"}, {0, 9, "1, 9"}, {7, 15, "8"}, {7, 16, "8, 16"}, {2, 19, "3, 11, 19"}, {2, 27, "3, 11, 19\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(stroke_numbers_label(c.level, 8, c.strokes), c.label) << c.strokes;
}

// The eighth colour, black, is the ink, so that it shows on a black background too.
TEST(StrokeColours, CycleThePaletteWithTheInkForBlack) {
  for (const double ink : {0.0, 1.0}) {
    const std::array<Rgb, 256> colours = level_colours(ColorBy::kStroke, Colormap::kViridis, 1 - ink, ink);
    EXPECT_EQ(colours[0], kOverlayColours[0]);
    EXPECT_EQ(colours[8], kOverlayColours[0]);
    EXPECT_EQ(colours[13], kOverlayColours[5]);
    EXPECT_EQ(colours[7], (Rgb{ink, ink, ink}));
    EXPECT_EQ(stroke_level(9), 1);
  }
}

// One colour mode at a time: strokes with another colour-by is refused, naming both.
TEST(StrokesSettings, RefuseAnotherColourBy) {
  const struct {
    ColorBy by;
    const char* message;  // empty: accepted
  } cases[] = {
      {ColorBy::kPressure, ""},
      {ColorBy::kStroke, ""},
      {ColorBy::kSpeed,
       "Setting 'strokes' colours the ink by stroke; it cannot be combined with color_by \"speed\": choose one."},
      {ColorBy::kTime,
       "Setting 'strokes' colours the ink by stroke; it cannot be combined with color_by \"time\": choose one."},
  };
  for (const auto& c : cases) {
    const MovieSettings settings{.color_by = c.by, .strokes = true};
    if (std::string(c.message).empty()) {
      EXPECT_NO_THROW(checked_settings(settings));
      continue;
    }
    try {
      checked_settings(settings);
      ADD_FAILURE() << c.message;
    } catch (const MoviePlotterError& error) {
      EXPECT_EQ(error.what(), std::string(c.message));
    }
  }
}

// Captures the stroke table's on-surface starts as the measure command writes them.
class StrokeStarts : public measures::TableSink {
 public:
  void columns(const std::vector<std::string>& names) override {
    kind_ = std::find(names.begin(), names.end(), "kind") - names.begin();
    start_ = std::find(names.begin(), names.end(), "start") - names.begin();
  }
  void text(std::string_view cell) override {
    if (cell_++ == kind_) on_surface_ = cell == "on_surface";
  }
  void number(double cell) override {
    if (cell_++ == start_) start_cell_ = cell;
  }
  void missing_text() override { ++cell_; }
  void end_row() override {  // the start may come before the kind
    if (on_surface_) starts.push_back(start_cell_);
    cell_ = 0;
  }

  std::vector<double> starts;

 private:
  std::ptrdiff_t kind_ = -1, start_ = -1, cell_ = 0;
  bool on_surface_ = false;
  double start_cell_ = 0;
};

// A pen that slows to a stop four times a second, with a lift in the middle: the picture's
// cuts are the stroke table's on-surface starts after the first, with the same options.
TEST_F(StrokesPicture, CutsAreWhereTheMeasureCommandCuts) {
  std::string text = "x,y,pressure,time,on_paper\n";
  for (int k = 0; k <= 200; ++k) {
    const double t = k * 0.005;
    const double x = 100 * (t - std::sin(8 * M_PI * t) / (8 * M_PI)), y = 20 * std::sin(2 * M_PI * t);
    const bool lifted = k >= 95 && k < 105;
    text += std::to_string(x) + "," + std::to_string(y) + "," + (lifted ? "0" : "80") + "," + std::to_string(t) +
            "," + (lifted ? "0" : "1") + "\n";
  }
  const std::string trial = write("slowing.csv", text);
  using enum measures::Segmentation;
  const struct {
    const char* name;
    measures::MeasureSettings measuring;
    std::size_t at_least;  // cuts expected
  } cases[] = {
      {"lifts", {}, 1},
      {"speed minima", {.segment = kSpeedMinima}, 3},
      {"low threshold", {.segment = kSpeedMinima, .segment_threshold = 0.02}, 2},
      {"long strokes", {.segment = kSpeedMinima, .min_stroke_ms = 300}, 1},
      {"smoothed", {.smooth_ms = 40, .segment = kSpeedMinima}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovieSettings settings{.strokes = true};
    settings.measuring = c.measuring;
    const PreparedTrials prepared = load_and_prepare_trials({trial}, "unused.mp4", checked_settings(settings));
    const PreparedTrial& drawn = prepared.trials[0];
    std::vector<double> cuts;
    for (std::size_t k : drawn.view.cuts) cuts.push_back(drawn.samples[k].t + drawn.placement.start);

    measures::MeasureRequest request{.per = measures::Per::kStroke, .settings = c.measuring};
    request.groups = {{{}, {trial}}};
    StrokeStarts table;
    ASSERT_TRUE(measures::run_measures(request, table).empty());
    ASSERT_FALSE(table.starts.empty());
    ASSERT_EQ(cuts.size(), table.starts.size() - 1);
    EXPECT_GE(cuts.size(), c.at_least);
    for (std::size_t k = 0; k < cuts.size(); ++k) EXPECT_NEAR(cuts[k], table.starts[k + 1], 1e-9) << "cut " << k;
    // The strip's ticks are at the same times.
    ASSERT_TRUE(drawn.strokes.has_value());
    ASSERT_EQ(drawn.strokes->cut_times.size(), cuts.size());
    for (std::size_t k = 0; k < cuts.size(); ++k)
      EXPECT_NEAR(drawn.strokes->cut_times[k] + drawn.placement.start, cuts[k], 1e-9);
  }
}

}  // namespace
}  // namespace vovirido
