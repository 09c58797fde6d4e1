// Hover in the research view: with --in-air, hover dots are paler the higher the pen (and the
// legend says so), a gap out of the tablet's range is a jump line, and the strip has a height
// panel. A spiral file of the UCI tablet records the pen's height (its Z column).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame_steps_plotter.h"
#include "decoded_movie.h"
#include "engine/api/movie_plan.h"
#include "engine/paint/scene.h"

namespace vovirido {
namespace {

using testing::TempFolder;

// X;Y;Z;Pressure;GripAngle;Timestamp(ms);Test ID. Two upright strokes at x 0 and 110 with the
// hover between them at y 20: low (Z 2) at x 30, high (Z 40) at x 60, then a gap of 200 ms (out
// of range at 8 ms steps) to x 80.
constexpr const char* kSpiral =
    "X;Y;Z;Pressure;GripAngle;Timestamp;Test ID\n"
    "0;0;0;100;900;1000;0\n0;20;0;100;900;1008;0\n0;40;0;100;900;1016;0\n"
    "30;20;2;0;900;1024;0\n45;20;20;0;900;1032;0\n60;20;40;0;900;1040;0\n"
    "80;20;30;0;900;1240;0\n"
    "110;0;0;100;900;1248;0\n110;20;0;100;900;1256;0\n110;40;0;100;900;1264;0\n";

MovieSettings hover_settings() {
  MovieSettings s;
  s.fps = 10;
  s.point_size = 60;
  s.plot_area_max_size = {4, 2};
  s.end_of_dataset_delay = 0.5;
  s.in_air = true;
  s.in_air_color = "#000000";  // black dots: paleness is how light they are
  return s;
}

class HoverPlotter : public FrameStepsPlotter {
 public:
  using FrameStepsPlotter::FrameStepsPlotter;
  const PlotGeometry& geometry() { return scene().geometry(); }
  RgbImage last_frame() { return hold_frames().back(); }
};

class HoverViewTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(trial_path()) << kSpiral; }
  std::string trial_path() const { return (temp / "spiral.txt").string(); }
  std::string movie_path() const { return (temp / "movie.mp4").string(); }
  TempFolder temp;
};

int lightness(const RgbImage& image, double column, double row) {
  const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(column)) * 3;
  return image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2];
}

TEST_F(HoverViewTest, HigherHoverIsPalerAndAGapOutOfRangeIsAJumpLine) {
  HoverPlotter plotter({trial_path()}, movie_path(), hover_settings());
  const TrialView& view = plotter.trial_views().at(0);
  ASSERT_EQ(view.in_air.size(), 4u);
  // Heights 2, 20, 40, 30 over 2..40 (255 * 28 / 38 for 30); the step into x 80 (200 ms) is out of range.
  EXPECT_EQ(view.in_air_paleness, (std::vector<std::uint8_t>{0, 121, 255, 188}));
  EXPECT_EQ(view.in_air_out_of_range, (std::vector<std::uint8_t>{0, 0, 0, 1}));
  const RgbImage frame = plotter.last_frame();
  const PlotGeometry g = plotter.geometry();
  const Point low = view.in_air[0], high = view.in_air[2], back = view.in_air[3];
  const int at_low = lightness(frame, g.column(low.x), g.row(low.y));
  const int at_high = lightness(frame, g.column(high.x), g.row(high.y));
  EXPECT_LT(at_low, 100) << "the lowest hover dot is the in-air colour";
  EXPECT_GT(at_high, at_low + 300) << "the highest is much paler";
  EXPECT_LT(at_high, 3 * 255) << "yet shows";
  // The jump line across the gap (thin and dashed): some pixel along it is darkened.
  bool dark = false;
  for (double f = 0.3; f <= 0.7; f += 0.02) {
    const double column = g.column(high.x + f * (back.x - high.x));
    dark = dark || lightness(frame, column, g.row(high.y)) < 600;
  }
  EXPECT_TRUE(dark);
}

TEST_F(HoverViewTest, TheLegendSaysSoAndTheStripHasAHeightPanel) {
  MovieSettings settings = hover_settings();
  settings.legend = true;
  settings.strip = {"height", "speed"};
  HoverPlotter plotter({trial_path()}, movie_path(), settings);
  EXPECT_TRUE(plotter.colour_scale()->hover_heights);
  const std::optional<LegendLayout> legend = plotter.scene().legend_layout();
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->hover, "higher");  // after three hover dots paling towards it
  const nlohmann::ordered_json plan = make_movie_plan(plotter, {trial_path()}, std::nullopt, {});
  EXPECT_EQ(plan.at("strip").at("signals"), nlohmann::ordered_json({"height", "speed"}));
  // Heights 0 on the surface up to 40 in the air, as recorded.
  EXPECT_EQ(plan.at("strip").at("ranges").at("height").at("max").get<double>(), 40);
}

// SVC's angles reach the strip as recorded.
TEST_F(HoverViewTest, SvcAnglesHaveStripPanels) {
  const std::string svc = std::string(VOVIRIDO_TEST_DATA_DIR) + "/recordings/small.svc";
  MovieSettings settings = hover_settings();
  settings.strip = {"altitude", "azimuth"};
  HoverPlotter plotter({svc}, movie_path(), settings);
  const nlohmann::ordered_json plan = make_movie_plan(plotter, {svc}, std::nullopt, {});
  EXPECT_EQ(plan.at("strip").at("signals"), nlohmann::ordered_json({"altitude", "azimuth"}));
  EXPECT_EQ(plan.at("strip").at("ranges").at("altitude").at("unit"), "as recorded");
  EXPECT_NO_THROW(plotter.last_frame());
}

// Without height or range, and without --out-of-range, the view is today's.
TEST_F(HoverViewTest, RecordingsWithoutHeightKeepTheirView) {
  std::ofstream(trial_path()) << "x,y,pressure,time,on_paper\n0,0,100,0,1\n10,0,100,0.01,1\n20,5,0,0.02,0\n"
                                 "30,5,0,0.5,0\n40,0,100,0.51,1\n";
  HoverPlotter plotter({trial_path()}, movie_path(), hover_settings());
  const TrialView& view = plotter.trial_views().at(0);
  EXPECT_FALSE(view.in_air.empty());
  EXPECT_TRUE(view.in_air_paleness.empty());
  EXPECT_TRUE(view.in_air_out_of_range.empty());
  // Given, the limit tells the long gap out of range.
  MovieSettings limited = hover_settings();
  limited.recordings.out_of_range_ms = 100;
  HoverPlotter told({trial_path()}, movie_path(), limited);
  EXPECT_EQ(told.trial_views().at(0).in_air_out_of_range, (std::vector<std::uint8_t>{0, 1}));
}

}  // namespace
}  // namespace vovirido
