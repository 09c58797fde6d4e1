// Under the ink: the fitted reference spiral, the ink coloured by the distance from it, and the
// stimulus image placed through each trial's normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "base/engine_errors.h"
#include "engine/look/picture_style.h"
#include "engine/paint/png_image.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/trial_pictures.h"
#include "stimulus_sheet.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

// Two turns of r = a + b*theta about (cx, cy) from theta = 1, leaving out the samples of
// `gap` (a range of theta) so that the spiral shows on its own there.
TrialPoints spiral(double a, double b, double cx, double cy, std::pair<double, double> gap = {0, 0}) {
  TrialPoints points;
  for (int i = 0; i <= 600; ++i) {
    const double t = 1 + 4 * kPi * i / 600;
    if (t > gap.first && t < gap.second) continue;
    points.push_back({cx + (a + b * t) * std::cos(t), cy + (a + b * t) * std::sin(t), 80, 0.01 * i});
  }
  return points;
}

PreparedTrials prepared(std::vector<TrialSource> trials, const MovieSettings& settings) {
  return prepare_trials(load_trials(std::move(trials), settings), settings);
}

const std::uint8_t* pixel(const RgbImage& image, double column, double row) {
  const auto c = static_cast<std::size_t>(column), r = static_cast<std::size_t>(row);
  return &image.pixels[(r * static_cast<std::size_t>(image.width) + c) * 3];
}

TEST(ReferenceSpiral, IsFittedInTrajectoryUnitsWhateverTheTrialsScale) {
  // Two trials of different sizes: each is scaled by its own factor, the fit is in its own units.
  const MovieSettings settings{.reference_template = "spiral"};
  const PreparedTrials trials = prepared({spiral(3, 2, 40, -10), spiral(30, 20, -500, 200)}, settings);
  const struct {
    double a, b, cx, cy;
  } want[] = {{3, 2, 40, -10}, {30, 20, -500, 200}};
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(trials.trials[i].spiral.has_value()) << i;
    const measures::SpiralFit& fit = trials.trials[i].spiral->report.fit;
    EXPECT_NEAR(fit.a, want[i].a, 0.01 * want[i].a) << i;
    EXPECT_NEAR(fit.b, want[i].b, 0.01 * want[i].b) << i;
    EXPECT_NEAR(fit.centre_x, want[i].cx, 0.01 * want[i].a) << i;
    EXPECT_NEAR(fit.centre_y, want[i].cy, 0.01 * want[i].a) << i;
    EXPECT_EQ(trials.trials[i].spiral->deviations.size(), trials.trials[i].samples.size());
  }
  // Without the option nothing is fitted.
  EXPECT_FALSE(prepared({spiral(3, 2, 0, 0)}, {}).trials[0].spiral.has_value());
}

TEST(ReferenceSpiral, IsDrawnGreyWhereTheInkLeavesAGap) {
  const TrialPoints with_gap = spiral(3, 2, 0, 0, {7, 8.5});
  const auto picture = [&](const MovieSettings& settings, PreparedTrials& trials) {
    trials = prepared({with_gap}, settings);
    return TrialPictures(trials, settings).finished_picture(0);
  };
  const MovieSettings drawn{.reference_template = "spiral"};
  PreparedTrials trials, plain_trials;
  const RgbImage with_line = picture(drawn, trials);
  const RgbImage plain = picture({}, plain_trials);
  // Where the spiral passes through the gap, at theta = 7.75, as the picture places it.
  const PlotGeometry g = plot_geometry(trials.plot_area_size_pixels, drawn);
  const TrialPlacement& place = trials.trials[0].placement;
  const double r = 3 + 2 * 7.75;
  const double column = g.column(r * std::cos(7.75) * place.factor - place.centre_x);
  const double row = g.row(r * std::sin(7.75) * place.factor - place.centre_y);
  // The line is thin: the darkest pixel around the point is grey, clearly not ink.
  int darkest = 255;
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      darkest = std::min(darkest, int{pixel(with_line, column + dc, row + dr)[0]});
      EXPECT_EQ(pixel(plain, column + dc, row + dr)[0], 255);
    }
  }
  EXPECT_LT(darkest, 230);
  EXPECT_GT(darkest, 100);
}

TEST(ReferenceSpiral, ColourByDeviationGrowsWithTheDistanceFromIt) {
  TrialPoints trace = spiral(3, 2, 0, 0);
  // One sample pushed 4 units outward.
  const double t = 1 + 4 * kPi * 300 / 600;
  trace[300].x += 4 * std::cos(t);
  trace[300].y += 4 * std::sin(t);
  const MovieSettings settings{.color_by = ColorBy::kDeviation};
  const PreparedTrials trials = prepared({trace}, settings);
  ASSERT_TRUE(trials.colour_scale.has_value());
  EXPECT_EQ(trials.colour_scale->unit, "units from spiral");
  EXPECT_EQ(trials.colour_scale->low, 0);
  const std::vector<std::uint8_t>& levels = trials.trials[0].view.levels;
  EXPECT_EQ(levels[300], 255);
  EXPECT_LT(levels[100], 64);
  // A range given in trajectory units: 4 units of 8 is the middle level.
  MovieSettings ranged = settings;
  ranged.color_range = {{0, 8}};
  EXPECT_NEAR(prepared({trace}, ranged).trials[0].view.levels[300], 128, 8);
}

class StimulusFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("stimulus-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path folder_;
};

// The two-marks sheet (stimulus_sheet.h) as a PNG file.
std::string two_marks_png() { return png_bytes(stimulus_test::two_marks_sheet()); }

TEST_F(StimulusFolder, ABackgroundPixelLandsWhereItsExtentSays) {
  const std::string image = write("sheet.png", two_marks_png());
  // The sheet spans x 0..200 and y 100..0 (its top at y = 100): a pixel is 10 units square.
  // Two trials of different sizes: each places the sheet by its own factor.
  TrialPoints small{{20, 20, 80, 0}, {180, 80, 80, 0.1}}, large{{-100, -300, 80, 0}, {600, 400, 80, 0.1}};
  const MovieSettings settings{.background = image, .background_extent = std::array<double, 4>{0, 100, 200, 0}};
  const PreparedTrials trials = prepared({small, large}, checked_settings(settings));
  const PlotGeometry g = plot_geometry(trials.plot_area_size_pixels, settings);
  for (std::size_t i = 0; i < 2; ++i) {
    const RgbImage picture = TrialPictures(trials, settings).finished_picture(i);
    const TrialPlacement& place = trials.trials[i].placement;
    const auto at = [&](double x, double y) {
      return pixel(picture, g.column(x * place.factor - place.centre_x), g.row(y * place.factor - place.centre_y));
    };
    // The red block's middle is the image's pixel (2.5, 2.5): x 25, y 75; the blue block's (17.5, 7.5): x 175, y 25.
    const std::uint8_t* red = at(25, 75);
    const std::uint8_t* blue = at(175, 25);
    const std::uint8_t* white = at(100, 50);
    EXPECT_EQ((std::array<int, 3>{red[0], red[1], red[2]}), (std::array<int, 3>{255, 0, 0})) << "trial " << i;
    EXPECT_EQ((std::array<int, 3>{blue[0], blue[1], blue[2]}), (std::array<int, 3>{0, 0, 255})) << "trial " << i;
    EXPECT_EQ((std::array<int, 3>{white[0], white[1], white[2]}), (std::array<int, 3>{255, 255, 255}))
        << "trial " << i;
  }
}

TEST_F(StimulusFolder, TheCornersTurnAsTheReadingOptionsTurnTheSamples) {
  const StimulusImage image(write("sheet.png", two_marks_png()));
  const TrialPlacement placement{.factor = 2, .centre_x = 1, .centre_y = 3};
  // The corners (0, 100) and (200, 0) as the reader turns a sample there.
  const struct {
    const char* name;
    ImportOptions reading;
    std::pair<double, double> top_left, bottom_right;
  } cases[] = {
      {"as read", {}, {0, 100}, {200, 0}},
      {"swap_xy", {.swap_xy = true}, {100, 0}, {0, 200}},
      {"flip_y", {.flip_y = true}, {0, -100}, {200, 0}},
      {"rotate 90", {.rotate = 90}, {100, 0}, {0, -200}},
  };
  for (const auto& c : cases) {
    const ImagePlacement p = stimulus_placement(image, {0, 100, 200, 0}, placement, c.reading);
    const auto engine = [&](std::pair<double, double> at) {
      return std::pair{at.first * 2 - 1, at.second * 2 - 3};
    };
    const auto [left, top] = engine(c.top_left);
    const auto [right, bottom] = engine(c.bottom_right);
    EXPECT_DOUBLE_EQ(p.x0, left) << c.name;
    EXPECT_DOUBLE_EQ(p.y0, top) << c.name;
    EXPECT_DOUBLE_EQ(p.x0 + 20 * p.ux + 10 * p.vx, right) << c.name;
    EXPECT_DOUBLE_EQ(p.y0 + 20 * p.uy + 10 * p.vy, bottom) << c.name;
  }
}

TEST_F(StimulusFolder, UnusableImagesAreRefusedNamingTheFile) {
  // A PNG header claiming 100000 x 100000 pixels, with nothing after it: refused before decoding.
  constexpr char kHugeHeader[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0";
  const std::string huge(kHugeHeader, sizeof kHugeHeader - 1);  // the signature and IHDR, without its CRC
  const struct {
    std::string name;
    std::string bytes;  // none: no such file
    std::string message;
  } cases[] = {
      {"missing.png", "", "Cannot read the background image {}: No such file or directory."},
      {"text.png", "x,y\n1,2\n", "The background image {} is not a PNG file."},
      {"huge.png", huge,
       "The background image {} is too large: 100000 x 100000 pixels (at most 16384 on a side and 50000000 in "
       "all)."},
      {"cut.png", two_marks_png().substr(0, 40), "Cannot decode the background image {}: "},
  };
  for (const auto& c : cases) {
    const std::string path = c.bytes.empty() ? (folder_ / c.name).string() : write(c.name, c.bytes);
    std::string message = c.message;
    message.replace(message.find("{}"), 2, path);
    const MovieSettings settings{.background = path, .background_extent = std::array<double, 4>{0, 1, 1, 0}};
    try {
      prepared({TrialPoints{{0, 0, 80, 0}, {1, 1, 80, 1}}}, settings);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const MoviePlotterError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message) << c.name;
    }
  }
}

TEST(StimulusSettings, TheImageNeedsItsExtentAndTheExtentAnArea) {
  const struct {
    MovieSettings settings;
    std::string message;
  } cases[] = {
      {{.background = "sheet.png"},
       "Setting 'background' needs 'background_extent': the image's top-left and bottom-right corners X0 Y0 X1 "
       "Y1 in trajectory units."},
      {{.background = "sheet.png", .background_extent = std::array<double, 4>{0, 1, 0, 2}},
       "Setting 'background_extent' must be four finite numbers, X0 differing from X1 and Y0 from Y1, got (0, 1, "
       "0, 2)."},
      {{.background_extent = std::array<double, 4>{0, NAN, 1, 2}},
       "Setting 'background_extent' must be four finite numbers, X0 differing from X1 and Y0 from Y1, got (0, nan, "
       "1, 2)."},
      {{.reference_template = "circle"}, "Setting 'reference_template' must be one of spiral, got \"circle\"."},
  };
  for (const auto& c : cases) {
    try {
      checked_settings(c.settings);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const MoviePlotterError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace vovirido
