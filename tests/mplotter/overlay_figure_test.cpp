// Figures of overlaid trials: a PNG at 72 dpi of each group is the overlay movie's hold frame
// of that group, pixel for pixel; at any resolution the trials keep their palette colours and
// one scale, with the legend's swatches in the same colours; PDF and SVG stay vector and lay
// the trials over with the blend mode of inks.
#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "straight_stroke.h"
#include "engine/paint/comparison_frames.h"
#include "engine/api/engine_runs.h"
#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"
#include "picture_pixels.h"

namespace vovirido {
namespace {

using picture_test::pixel;
using picture_test::read_png;

using testing::read_bytes;
using testing::TempFolder;
using ::testing::HasSubstr;

using testing::straight_stroke;

// A long horizontal stroke, a vertical one half as long, a short diagonal one and a curve.
std::vector<TrialSource> four_trials() {
  TrialPoints curve;
  for (int i = 0; i <= 80; ++i) curve.push_back({60 * std::cos(i * 0.1), 40 * std::sin(i * 0.1), 40.0 + i, i * 0.01});
  return {straight_stroke(0, 0, 200, 0), straight_stroke(0, 0, 0, 100), straight_stroke(0, 0, 30, 30), curve};
}

MovieSettings overlaid(MovieSettings settings) {
  settings.overlay = true;
  settings.fps = 20;
  settings.titles = std::vector<std::string>{"long", "tall", "short", "round"};
  return checked_settings(std::move(settings));
}

RgbImage rgb_of(const FramePicture& frame) {
  RgbImage image{frame.width, frame.height, {}};
  for (int y = 0; y < frame.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(frame.pixels + y * frame.stride);
    for (int x = 0; x < frame.width; ++x)
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(line[x] >> 16),
                                               static_cast<std::uint8_t>(line[x] >> 8), static_cast<std::uint8_t>(line[x])});
  }
  return image;
}

// The first hold frame of each group, as the movie paints it.
std::vector<RgbImage> movie_holds(const MovieSettings& settings) {
  const PreparedTrials trials = load_and_prepare_trials(four_trials(), "out.mp4", settings);
  ComparisonFrames frames(trials, settings);
  const Timeline& timeline = frames.layout().timeline;
  std::vector<RgbImage> holds;
  for (long long n = 0; n <= timeline.last_frame(); ++n) {
    const FramePicture frame = frames.paint(n);
    const MovieSegment& segment = timeline.segment_for_frame(n);
    if (segment.kind == SegmentKind::kHold && segment.frame1 == n) holds.push_back(rgb_of(frame));
  }
  return holds;
}

// Writes the figures of the four trials to `output` (a name, or a pattern with {n}).
std::vector<FigureFile> write_overlaid(const MovieSettings& settings, const std::string& output, double dpi) {
  FigureRequest request{{four_trials(), settings}};
  request.output = output;
  request.files = plan_figure_files(output, figure_picture_stems(settings, {"a", "b", "c", "d"}), FigureGrid{});
  request.dpi = dpi;
  RunObserver observer;
  run_figures(request, observer);
  return request.files;
}

void expect_colour(const std::array<int, 3>& got, const Rgb& colour, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], colour[c] * 255, 2) << what << ", channel " << c;
}

struct HoldCase {
  std::string name;
  MovieSettings settings;
  std::size_t groups;
};

class OverlaidFigureHoldTest : public ::testing::TestWithParam<HoldCase> {
 protected:
  TempFolder folder_;
};

// Each group's PNG at 72 dpi is the overlay movie's hold frame of that group.
TEST_P(OverlaidFigureHoldTest, PngAt72DpiIsTheGroupsHoldFrame) {
  const MovieSettings settings = overlaid(GetParam().settings);
  const std::vector<RgbImage> holds = movie_holds(settings);
  ASSERT_EQ(holds.size(), GetParam().groups);
  const std::vector<FigureFile> files = write_overlaid(settings, (folder_ / "group{n}.png").string(), 72);
  ASSERT_EQ(files.size(), holds.size());
  for (std::size_t g = 0; g < holds.size(); ++g) {
    const RgbImage figure = read_png(files[g].path);
    EXPECT_EQ(figure.width, holds[g].width);
    EXPECT_EQ(figure.height, holds[g].height);
    if (figure.pixels.size() != holds[g].pixels.size()) continue;
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < figure.pixels.size(); ++i)
      if (figure.pixels[i] != holds[g].pixels[i] && differing++ == 0) first = i / 3;
    EXPECT_EQ(differing, 0u) << "group " << g << ", first at column " << first % static_cast<std::size_t>(figure.width)
                             << ", row " << first / static_cast<std::size_t>(figure.width);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlaidFigureHoldTest,
    ::testing::Values(HoldCase{"AllAtOnce", {}, 1},
                    HoldCase{"FirstSamplesMeet", {.overlay_align = "start"}, 1},
                    HoldCase{"Inverted", {.invert = true}, 1},
                    HoldCase{"ResearchLayersAndClock", {.in_air = true, .pen_tip = true, .clock = true}, 1},
                    HoldCase{"GroupsOfThreeLastShort", {.side_by_side = "3x1"}, 2},
                    HoldCase{"GroupsOfTwoWithLines", {.lines = true, .side_by_side = "1x2"}, 2}),
    [](const auto& info) { return info.param.name; });

class OverlaidFigureTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// At 144 dpi each trial's ink, where no other trial draws, is its palette colour; the trials
// share one scale (the long stroke is twice the tall one's length); the legend's swatches are
// in the same colours, in order.
TEST_F(OverlaidFigureTest, TrialsKeepTheirColoursAndOneScaleWithALegend) {
  const MovieSettings settings = overlaid({.point_size = 40, .side_by_side = "3x1"});
  const std::string output = (folder_ / "group{n}.png").string();
  const std::vector<FigureFile> files = write_overlaid(settings, output, 144);
  const RgbImage figure = read_png(files.front().path);
  const PreparedTrials trials = load_and_prepare_trials(four_trials(), "out.mp4", settings);
  const PlotGeometry geometry = plot_geometry(trials.plot_area_size_pixels, settings);
  const double scale = 2;  // image pixels per movie pixel at 144 dpi
  for (std::size_t k = 0; k < 3; ++k) {
    const Point& far = trials.trials[k].samples[40];
    expect_colour(pixel(figure, geometry.column(far.x) * scale, geometry.row(far.y) * scale), overlay_colour(k),
                  "ink of trial " + std::to_string(k));
  }
  const auto length = [](const PreparedTrial& trial) {
    return std::hypot(trial.samples.back().x - trial.samples.front().x, trial.samples.back().y - trial.samples.front().y);
  };
  EXPECT_NEAR(length(trials.trials[0]), 2 * length(trials.trials[1]), 1e-6);

  // Swatches beside the plot area, as the colour bar is, never over the ink: font_size * 0.8
  // squares whose bottom is each line's baseline, 1.3 font sizes apart, from the plot area's top.
  const double font = settings.title_fontsize;
  const double left = geometry.column(geometry.plot_width / 2) + 72 * kLegendGapInches;
  const double first_baseline = geometry.row(geometry.plot_height / 2) + font;
  EXPECT_GE(geometry.canvas_width * 72, left + 72 * (kLegendWidthInches - kLegendGapInches));
  for (std::size_t k = 0; k < 3; ++k) {
    const double middle_row = first_baseline + static_cast<double>(k) * font * 1.3 - font * 0.4;
    expect_colour(pixel(figure, (left + font * 0.4) * scale, middle_row * scale), overlay_colour(k),
                  "swatch " + std::to_string(k));
  }
  // The second group holds one trial: its swatch is the first colour, and no second swatch.
  const RgbImage second = read_png(files.back().path);
  expect_colour(pixel(second, (left + font * 0.4) * scale, (first_baseline - font * 0.4) * scale), overlay_colour(0),
                "second group's swatch");
  expect_colour(pixel(second, (left + font * 0.4) * scale, (first_baseline + font * 0.9) * scale), {1, 1, 1},
                "no second swatch");
}

// Overlaid with the pen in the air shown, each trial's in-air marks are a paler tint of its
// own ink, halfway to the background: the default in-air colour is the second trial's ink.
// An in-air colour asked for is kept.
TEST_F(OverlaidFigureTest, InAirMarksTakeATintOfTheirTrialsInk) {
  // A horizontal and a vertical stroke, each lifted over a stretch near its start.
  const auto write_trial = [this](const std::string& name, bool vertical) {
    const std::string path = (folder_ / name).string();
    std::ofstream out(path);
    out << "x,y,pressure,time,on_paper\n";
    for (int i = 0; i <= 50; ++i) {
      const bool on_paper = i < 8 || i > 16;
      const int along = 4 * i;
      out << (vertical ? 0 : along) << ',' << (vertical ? along : 0) << ',' << (on_paper ? 100 : 0) << ',' << i * 0.01
          << ',' << on_paper << '\n';
    }
    return path;
  };
  const std::vector<TrialSource> trials = {write_trial("across.csv", false), write_trial("up.csv", true)};
  using Colour = std::array<int, 3>;
  struct Case {
    const char* name;
    bool invert;
    std::string in_air_colour;
    std::vector<Colour> marks;  // of each trial
  };
  const Case cases[] = {
      {"on white", false, kDefaultInAirColour, {{0xF3, 0xCF, 0x80}, {0xAB, 0xDA, 0xF4}}},
      {"on black", true, kDefaultInAirColour, {{0x73, 0x50, 0x00}, {0x2B, 0x5A, 0x75}}},
      {"a colour asked for", false, "#CC79A7", {{0xCC, 0x79, 0xA7}, {0xCC, 0x79, 0xA7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieSettings settings{.point_size = 40};
    settings.invert = c.invert;
    settings.overlay = true;
    settings.in_air = true;
    settings.in_air_color = c.in_air_colour;
    settings = checked_settings(settings);
    FigureRequest request{{trials, settings}};
    request.output = (folder_ / "overlay.png").string();
    request.files = plan_figure_files(request.output, figure_picture_stems(settings, {"across", "up"}), FigureGrid{});
    request.dpi = 72;
    RunObserver observer;
    run_figures(request, observer);
    const RgbImage figure = read_png(request.output);
    const auto count = [&figure](const Colour& colour) {
      int found = 0;
      for (std::size_t at = 0; at + 2 < figure.pixels.size(); at += 3)
        if (std::abs(figure.pixels[at] - colour[0]) <= 2 && std::abs(figure.pixels[at + 1] - colour[1]) <= 2 &&
            std::abs(figure.pixels[at + 2] - colour[2]) <= 2)
          ++found;
      return found;
    };
    for (const Colour& marks : c.marks) EXPECT_GT(count(marks), 20);
  }
}

// PDF pages (one per group) stay vector and lay the trials over by the multiply blend mode, or
// inverted by lighten; an SVG holds the picture Cairo makes of them.
TEST_F(OverlaidFigureTest, PdfAndSvgLayTheTrialsOverAsVectors) {
  for (const bool invert : {false, true}) {
    const MovieSettings settings = overlaid({.invert = invert, .side_by_side = "2x1"});
    const std::string pdf = (folder_ / "overlay.pdf").string();
    write_overlaid(settings, pdf, 300);
    const std::string bytes = read_bytes(pdf);
    EXPECT_THAT(bytes, HasSubstr(invert ? "/BM /Lighten" : "/BM /Multiply"));
    EXPECT_THAT(bytes, HasSubstr("/Count 2"));
  }
  const std::string svg = (folder_ / "overlay{n}.svg").string();
  const std::vector<FigureFile> files = write_overlaid(overlaid({.side_by_side = "2x1"}), svg, 300);
  ASSERT_EQ(files.size(), 2u);
  // SVG 1.1 has no blend modes: Cairo gives the overlaid picture as an embedded image.
  EXPECT_THAT(read_bytes(files.front().path), HasSubstr("<image"));
}

}  // namespace
}  // namespace vovirido
