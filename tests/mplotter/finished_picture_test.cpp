// The finished picture of a trial, drawn without a run, against the hold frame of a run, and
// its PNG form.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/api/movie_plotter.h"
#include "engine/paint/png_image.h"
#include "engine/paint/scene.h"
#include "engine/paint/trial_pictures.h"
#include "frame_steps_plotter.h"
#include "prepared_fixture.h"

namespace vovirido {
namespace {

TrialPoints zigzag(int n, double dt, double shift) {
  TrialPoints points;
  for (int k = 0; k < n; ++k) points.push_back({shift + k * 3.0, (k % 5) * 7.0, 20.0 + k * 5, k * dt});
  return points;
}

struct PictureCase {
  const char* name;
  MovieSettings settings;
};

class FinishedPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(FinishedPicture, EqualsTheHoldFrameOfEveryTrial) {
  // The second trial lasts no time: it has no draw frames and starts at its hold.
  const std::vector<TrialSource> trials = {zigzag(40, 0.02, 0), TrialPoints{{5, 5, 80, 1.0}, {9, 2, 40, 1.0}},
                                             zigzag(25, 0.03, 50)};
  FrameStepsPlotter run(trials, "unused.mp4", GetParam().settings);
  const std::vector<RgbImage> holds = run.hold_frames();
  ASSERT_EQ(holds.size(), 3u);
  const PreparedFixture prepared(trials, GetParam().settings, "unused.mp4");
  TrialPictures pictures(prepared.trials, prepared.settings);
  for (std::size_t i = 0; i < holds.size(); ++i) EXPECT_TRUE(pictures.finished_picture(i) == holds[i]) << "trial " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FinishedPicture,
    testing::Values(PictureCase{"Titled", {.titles = std::vector<std::string>{"one", "two", "three"}}},
                    PictureCase{"UntitledInverted", {.invert = true}},
                    PictureCase{"BigDotsFast", {.speedup_factor = 3, .fps = 7, .point_size = 40}},
                    PictureCase{"ReferenceSpiralByDeviation",
                                {.color_by = ColorBy::kDeviation, .reference_template = "spiral"}},
                    PictureCase{"StrokesWithLinesAndLegend", {.lines = true, .legend = true, .strokes = true}},
                    PictureCase{"ResearchViewAt144Dpi",
                                {.dpi = 144, .in_air = true, .pauses_ms = 10, .pen_tip = true, .clock = true}},
                    PictureCase{"StrokesAndStripAt200Dpi", {.dpi = 200, .strokes = true, .strip = {"speed"}}},
                    PictureCase{"StrokesCutAtSpeedMinima",
                                {.invert = true,
                                 .strokes = true,
                                 .measuring = {.segment = measures::Segmentation::kSpeedMinima,
                                               .segment_threshold = 0.5}}}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST(FinishedPictureTrial, BeyondTheTrialsIsAnError) {
  MoviePlotter plotter({zigzag(3, 0.1, 0)}, "unused.mp4");
  try {
    plotter.finished_picture(1);
    FAIL() << "no error";
  } catch (const MoviePlotterError& error) {
    EXPECT_STREQ(error.what(), "Trial #1 does not exist: there are 1 trials.");
  }
}

TEST(PngImage, DecodesToTheSamePixels) {
  MoviePlotter plotter({zigzag(30, 0.1, 0)}, "unused.mp4", {.titles = std::vector<std::string>{"png"}});
  const RgbImage picture = plotter.finished_picture(0);
  const std::string png = png_bytes(picture);

  struct Reader {
    const std::string* bytes;
    std::size_t at = 0;
  } reader{&png};
  auto read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  const CairoSurface owner(cairo_image_surface_create_from_png_stream(read, &reader));
  cairo_surface_t* decoded = owner.get();
  ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(decoded), picture.width);
  ASSERT_EQ(cairo_image_surface_get_height(decoded), picture.height);
  const unsigned char* data = cairo_image_surface_get_data(decoded);
  const int stride = cairo_image_surface_get_stride(decoded);
  bool same = true;
  for (int row = 0; row < picture.height; ++row) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + row * stride);
    for (int column = 0; column < picture.width; ++column) {
      const std::uint8_t* rgb = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + column) * 3];
      const std::uint32_t expected = (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
      same = same && (pixels[column] & 0xFFFFFF) == expected;
    }
  }
  EXPECT_TRUE(same);
}

}  // namespace
}  // namespace vovirido
