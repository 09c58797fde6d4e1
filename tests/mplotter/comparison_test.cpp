// Trials compared side by side: the groups and their cells, the frames the cells paint (each
// hold is the contact sheet's cell), where the cells meet (--align, --time) and the movie as
// decoded from its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mplotter/decoded_movie.h"
#include "mplotter/straight_stroke.h"
#include "engine/paint/comparison_frames.h"
#include "engine/page/comparison_page_content.h"
#include "engine/paint/overlay_picture.h"
#include "engine/timeline/comparison_layout.h"
#include "engine/api/engine_runs.h"
#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/trial_pictures.h"

namespace vovirido {
namespace {

// A trial of `samples` samples at 100 Hz along a curve of its own.
TrialPoints curve(int shape, int samples) {
  TrialPoints points;
  for (int i = 0; i < samples; ++i) {
    const double a = 0.05 * i * (shape + 1);
    points.push_back({std::cos(a) * (20 + i) + shape * 7, std::sin(a) * (10 + 2 * shape) + i * 0.5,
                      40.0 + (i * 7 + shape * 13) % 60, i * 0.01});
  }
  return points;
}

// Four trials of different lengths: 0.39, 0.79, 0.19 and 0.59 s.
std::vector<TrialSource> four_trials() { return {curve(0, 40), curve(1, 80), curve(2, 20), curve(3, 60)}; }

MovieSettings compared(std::string grid, MovieSettings settings = {}) {
  settings.side_by_side = std::move(grid);
  settings.fps = 20;
  settings.titles = std::vector<std::string>{"first", "second", "third", "fourth"};
  return checked_settings(std::move(settings));
}

PreparedTrials prepared(const MovieSettings& settings) {
  return load_and_prepare_trials(four_trials(), "out.mp4", settings);
}

// The picture's part at a cell, as an RGB image.
RgbImage cell_of(const FramePicture& frame, int column, int row, int width, int height) {
  RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(frame.pixels + (row * height + y) * frame.stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = line[column * width + x];
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                               static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)});
    }
  }
  return image;
}

RgbImage cell_of(const RgbImage& frame, int column, int row, int width, int height) {
  RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    const auto from = frame.pixels.begin() + ((row * height + y) * frame.width + column * width) * 3;
    image.pixels.insert(image.pixels.end(), from, from + width * 3);
  }
  return image;
}

// Groups, cells and the timeline for each way of asking.
TEST(ComparisonLayout, GroupsCellsAndDelays) {
  struct Case {
    std::string grid, align;
    int columns, rows;
    std::vector<std::vector<int>> groups;  // trials per group
    std::vector<long long> delays;         // per trial, in trial order
  };
  const std::vector<Case> cases = {
      {"2x1", "start", 2, 1, {{0, 1}, {2, 3}}, {0, 0, 0, 0}},
      {"2x1", "end", 2, 1, {{0, 1}, {2, 3}}, {8, 0, 8, 0}},
      {"2", "start", 2, 2, {{0, 1, 2, 3}}, {0, 0, 0, 0}},
      {"3", "end", 3, 2, {{0, 1, 2, 3}}, {8, 0, 12, 4}},
      {"3x1", "start", 3, 1, {{0, 1, 2}, {3}}, {0, 0, 0, 0}},
      {"1x1", "end", 1, 1, {{0}, {1}, {2}, {3}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid + " " + c.align);
    const MovieSettings settings = compared(c.grid, {.align = c.align});
    const ComparisonLayout layout = lay_out_comparison(prepared(settings), settings);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
    ASSERT_EQ(layout.groups.size(), c.groups.size());
    long long frame = 0;
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      const ComparisonGroup& group = layout.groups[g];
      ASSERT_EQ(group.cells.size(), c.groups[g].size());
      long long longest = 0;
      for (std::size_t k = 0; k < group.cells.size(); ++k) {
        const ComparisonCell& cell = group.cells[k];
        EXPECT_EQ(cell.trial, c.groups[g][k]);
        EXPECT_EQ(cell.column, static_cast<int>(k) % c.columns);
        EXPECT_EQ(cell.row, static_cast<int>(k) / c.columns);
        EXPECT_EQ(cell.delay, c.delays[static_cast<std::size_t>(cell.trial)]);
        longest = std::max(longest, static_cast<long long>(cell.schedule.size()));
      }
      EXPECT_EQ(group.draw_frames, longest);
      // Each group: its draw stretch, the hold, and a blank before the next group.
      const MovieSegment& draw = layout.timeline.segment_for_frame(frame);
      EXPECT_EQ(draw.kind, SegmentKind::kDraw);
      EXPECT_EQ(draw.ds_num, static_cast<int>(g));
      EXPECT_EQ(draw.n_frames, group.draw_frames);
      frame += draw.n_frames;
      EXPECT_EQ(layout.timeline.segment_for_frame(frame).kind, SegmentKind::kHold);
      frame += 10;  // 0.5 s at 20 fps
      if (g + 1 < c.groups.size()) {
        EXPECT_EQ(layout.timeline.segment_for_frame(frame).kind, SegmentKind::kBlank);
        frame += 4;
      }
    }
    EXPECT_EQ(layout.timeline.last_frame(), frame - 1);
  }
}

// Normalised time stretches every trial of a group to its longest: all draw as many frames,
// and each cell's clock runs at its own trial's pace.
TEST(ComparisonLayout, NormalisedTimeStretchesEachTrialToTheLongest) {
  const MovieSettings settings = compared("2", {.comparison_time = "normalised"});
  const ComparisonLayout layout = lay_out_comparison(prepared(settings), settings);
  ASSERT_EQ(layout.groups.size(), 1u);
  for (const ComparisonCell& cell : layout.groups[0].cells) {
    EXPECT_NEAR(static_cast<double>(cell.schedule.size()), static_cast<double>(layout.groups[0].draw_frames), 1);
    std::size_t points = 0;
    for (const FrameList& frame : cell.schedule) points += frame.size();
    EXPECT_EQ(points, prepared(settings).trials[static_cast<std::size_t>(cell.trial)].samples.size());
  }
  EXPECT_NEAR(layout.groups[0].cells[2].time_factor, 0.19 / 0.79, 1e-9);
}

// Every frame of a side-by-side run, painted in order: at each group's hold every cell is its
// trial's contact-sheet cell, pixel for pixel, and a cell without a trial is background.
TEST(ComparisonFrames, EachHoldCellIsTheTrialsContactSheetCell) {
  for (const MovieSettings& settings :
       {compared("2x1"), compared("3x1", {.in_air = true, .pen_tip = true, .color_by = ColorBy::kSpeed,
                                           .colormap = Colormap::kViridis, .legend = true, .clock = true})}) {
    const PreparedTrials trials = prepared(settings);
    ComparisonFrames frames(trials, settings);
    TrialPictures pictures(trials, settings);
    const RgbImage one = pictures.finished_picture(0);
    EXPECT_EQ(frames.width(), one.width * frames.layout().columns);
    EXPECT_EQ(frames.height(), one.height);
    const Timeline& timeline = frames.layout().timeline;
    for (long long n = 0; n <= timeline.last_frame(); ++n) {
      const FramePicture frame = frames.paint(n);
      const MovieSegment& segment = timeline.segment_for_frame(n);
      if (segment.kind != SegmentKind::kHold || n != segment.frame1) continue;
      const ComparisonGroup& group = frames.layout().groups[static_cast<std::size_t>(segment.ds_num)];
      for (int column = 0; column < frames.layout().columns; ++column) {
        SCOPED_TRACE("frame " + std::to_string(n) + ", column " + std::to_string(column));
        const RgbImage cell = cell_of(frame, column, 0, one.width, one.height);
        if (static_cast<std::size_t>(column) < group.cells.size()) {
          EXPECT_TRUE(cell == pictures.finished_picture(static_cast<std::size_t>(group.cells[column].trial)));
        } else {
          EXPECT_TRUE(std::all_of(cell.pixels.begin(), cell.pixels.end(), [](std::uint8_t v) { return v == 255; }));
        }
      }
    }
  }
}

// With --align end (or normalised time) the cells reach their finished pictures at one frame,
// the group's last draw frame; with start they finish at their own lengths.
TEST(ComparisonFrames, CellsFinishTogetherWhenAlignedAtTheEnd) {
  struct Case {
    MovieSettings settings;
    bool together;
  };
  for (const Case& c : std::vector<Case>{{compared("2", {.align = "end"}), true},
                                         {compared("2", {.comparison_time = "normalised"}), true},
                                         {compared("2"), false}}) {
    SCOPED_TRACE(c.settings.align + " " + c.settings.comparison_time);
    const PreparedTrials trials = prepared(c.settings);
    ComparisonFrames frames(trials, c.settings);
    const ComparisonGroup& group = frames.layout().groups.at(0);
    TrialPictures pictures(trials, c.settings);
    const RgbImage one = pictures.finished_picture(0);
    std::vector<long long> finished(group.cells.size(), -1);  // first frame showing the hold picture
    for (long long n = 0; n < group.draw_frames; ++n) {
      const FramePicture frame = frames.paint(n);
      for (std::size_t k = 0; k < group.cells.size(); ++k) {
        const ComparisonCell& cell = group.cells[k];
        if (finished[k] < 0 && cell_of(frame, cell.column, cell.row, one.width, one.height) ==
                                   pictures.finished_picture(static_cast<std::size_t>(cell.trial)))
          finished[k] = n;
      }
    }
    for (std::size_t k = 0; k < group.cells.size(); ++k) {
      if (c.together) {
        EXPECT_EQ(finished[k], group.draw_frames - 1) << "cell " << k;
      } else {
        EXPECT_EQ(finished[k], static_cast<long long>(group.cells[k].schedule.size()) - 1) << "cell " << k;
      }
    }
  }
}

using testing::straight_stroke;

// The pixel of the frame under an engine position.
std::array<int, 3> pixel_at(const FramePicture& frame, const PlotGeometry& geometry, double x, double y) {
  const int column = static_cast<int>(geometry.column(x));
  const int row = static_cast<int>(geometry.row(y));
  if (column < 0 || row < 0 || column >= frame.width || row >= frame.height) return {-1, -1, -1};
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(frame.pixels + row * frame.stride)[column];
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

// Overlaid trials share one plot area at one scale, each inked in its own colour of the
// Okabe-Ito palette, in order; with --overlay-align start their first samples meet.
TEST(ComparisonOverlay, TrialsKeepTheirColoursAndOneScale) {
  // A long horizontal stroke, a vertical one half as long, a short diagonal one.
  const std::vector<TrialSource> sources = {straight_stroke(0, 0, 200, 0), straight_stroke(0, 0, 0, 100),
                                            straight_stroke(0, 0, 30, 30)};
  for (const std::string align : {"centre", "start"}) {
    SCOPED_TRACE(align);
    const MovieSettings settings =
        checked_settings({.point_size = 40, .overlay = true, .overlay_align = align});
    const PreparedTrials trials = load_and_prepare_trials(sources, "out.mp4", settings);
    for (const PreparedTrial& trial : trials.trials)
      EXPECT_DOUBLE_EQ(trial.placement.factor, trials.trials[0].placement.factor);  // one scale

    ComparisonFrames frames(trials, settings);
    ASSERT_EQ(frames.layout().groups.size(), 1u);
    EXPECT_EQ(frames.width(), TrialPictures(trials, settings).finished_picture(0).width);  // one plot area
    const Timeline& timeline = frames.layout().timeline;
    FramePicture hold;
    for (long long n = 0; n <= timeline.last_frame(); ++n) {
      hold = frames.paint(n);
      if (timeline.segment_for_frame(n).kind == SegmentKind::kHold) break;
    }
    const PreparedTrials placed = align == "start" ? aligned_at_first_samples(trials, settings.inner_margin) : trials;
    if (align == "start") {
      for (const PreparedTrial& trial : placed.trials) {
        EXPECT_NEAR(trial.samples.front().x, placed.trials[0].samples.front().x, 1e-9);
        EXPECT_NEAR(trial.samples.front().y, placed.trials[0].samples.front().y, 1e-9);
      }
    }
    const PlotGeometry geometry = plot_geometry(trials.plot_area_size_pixels, settings);
    // Each trial's sample four fifths along, where no other trial draws and its dot is whole
    // (a trial filling the plot area has its last dot on the edge), is in its own colour.
    for (std::size_t k = 0; k < placed.trials.size(); ++k) {
      const Point& far = placed.trials[k].samples[40];
      const std::array<int, 3> got = pixel_at(hold, geometry, far.x, far.y);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], overlay_colour(k)[c] * 255, 2) << "trial " << k << " channel " << c;
    }
  }
}

// Overlaid, the clock runs until the group's last trial ends: it is the longest trial's (the
// second here, 0.79 s), in the movie as on the page, and only that layer shows it.
TEST(ComparisonOverlay, TheClockRunsUntilTheLongestTrialEnds) {
  MovieSettings asked{.fps = 20, .overlay = true};
  asked.clock = true;
  const MovieSettings settings = checked_settings(asked);
  const PreparedTrials trials = prepared(settings);
  ComparisonFrames frames(trials, settings);
  const PlotGeometry geometry = plot_geometry(trials.plot_area_size_pixels, settings);
  // The clock's text, right-aligned at the plot area's right edge above it.
  const int right = static_cast<int>(geometry.column(geometry.plot_width / 2));
  const int rows = static_cast<int>(72 * geometry.v_margin + kClockFontSize + 4);
  const auto clock_pixels = [&](long long frame) {
    const FramePicture picture = frames.paint(frame);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < rows; ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(picture.pixels + y * picture.stride);
      pixels.insert(pixels.end(), line + right - 40, line + right);
    }
    return pixels;
  };
  // 0.5 s and 0.7 s: the first trial (0.39 s) has ended, the second has not.
  const std::vector<std::uint32_t> at_half = clock_pixels(10);
  EXPECT_NE(at_half, clock_pixels(14));
  const ReplayPage page = comparison_page_content(trials, settings, "{}");
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(page.trials.at(k).cell->clock, k == 1) << k;
  EXPECT_EQ(overlay_clock_layer(trials, std::vector<int>{2, 0, 3}), 2u);
  EXPECT_EQ(overlay_clock_layer(trials, std::vector<int>{0, 0}), 0u);
}

// The palette in its documented order.
TEST(ComparisonOverlay, ColoursAreTheOkabeItoPaletteInOrder) {
  const char* const expected[] = {"#E69F00", "#56B4E9", "#009E73", "#F0E442",
                                  "#0072B2", "#D55E00", "#CC79A7", "#000000", "#E69F00"};
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    const auto colour = parse_hex_colour(expected[k]);
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(overlay_colour(k)[c], (*colour)[c]) << k;
  }
}

class ComparisonMovie : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

// The decoded movie: a grid of cells, each group's hold frame its contact sheet.
TEST_F(ComparisonMovie, DecodedHoldFramesAreTheContactSheetCells) {
  const MovieSettings settings = compared("2x1", {.align = "end"});
  const std::string output = (folder_ / "compared.mp4").string();
  RunObserver observer;
  run_movie({{four_trials(), settings}, output, {}}, observer);
  const testing::DecodedMovie movie = testing::decode_movie(output);

  const PreparedTrials trials = prepared(settings);
  const ComparisonLayout layout = lay_out_comparison(trials, settings);
  TrialPictures pictures(trials, settings);
  const RgbImage one = pictures.finished_picture(0);
  ASSERT_FALSE(movie.frames.empty());
  EXPECT_EQ(movie.frames[0].width, 2 * one.width);
  EXPECT_EQ(movie.frames[0].height, one.height);
  for (const MovieSegment& segment : layout.timeline.segments()) {
    if (segment.kind != SegmentKind::kHold) continue;
    ASSERT_LT(segment.frame1, static_cast<long long>(movie.frames.size()));
    const RgbImage& frame = movie.frames[static_cast<std::size_t>(segment.frame1)];
    for (const ComparisonCell& cell : layout.groups[static_cast<std::size_t>(segment.ds_num)].cells) {
      EXPECT_GT(testing::psnr(cell_of(frame, cell.column, cell.row, one.width, one.height),
                              pictures.finished_picture(static_cast<std::size_t>(cell.trial))),
                35)
          << "trial " << cell.trial;
    }
  }
}

// The dry run's plan shows the groups and cells only when asked to compare, and the frame the
// grid makes.
TEST(ComparisonPlan, GroupsAndCellsOnlyWhenComparing) {
  RunObserver observer;
  PlanRequest plain{{four_trials(), compared("")}};
  plain.sources.assign(4, "");
  const nlohmann::ordered_json without = run_plan(plain, observer);
  EXPECT_FALSE(without.contains("comparison"));

  PlanRequest request{{four_trials(), compared("2x1", {.align = "end"})}};
  request.sources.assign(4, "");
  const nlohmann::ordered_json plan = run_plan(request, observer);
  ASSERT_TRUE(plan.contains("comparison"));
  const nlohmann::ordered_json& comparison = plan["comparison"];
  EXPECT_EQ(comparison["mode"], "side_by_side");
  EXPECT_EQ(comparison["columns"], 2);
  EXPECT_EQ(comparison["rows"], 1);
  ASSERT_EQ(comparison["groups"].size(), 2u);
  const nlohmann::ordered_json& second = comparison["groups"][1];
  EXPECT_EQ(second["cells"][0]["trial"], 2);
  EXPECT_EQ(second["cells"][1]["column"], 1);
  // Aligned at the end: the shorter trial starts later and both end at the group's last draw frame.
  for (const nlohmann::ordered_json& cell : second["cells"]) {
    EXPECT_EQ(cell["first_draw_frame"].get<long long>() + cell["draw_frames"].get<long long>(),
              second["frame1"].get<long long>() + second["draw_frames"].get<long long>());
  }
  EXPECT_EQ(plan["canvas"]["width_px"], 2 * without["canvas"]["width_px"].get<int>());
  EXPECT_EQ(plan["canvas"]["height_px"], without["canvas"]["height_px"]);
  EXPECT_LT(plan["frames"].get<long long>(), without["frames"].get<long long>());
}

// Settings the engine refuses, with the setting named.
TEST(ComparisonSettings, BadValuesAreRefusedByName) {
  const std::vector<std::pair<MovieSettings, std::string>> cases = {
      {{.side_by_side = "0x2"}, "Setting 'side_by_side' must be COLS or COLSxROWS"},
      {{.side_by_side = "2x"}, "Setting 'side_by_side' must be COLS or COLSxROWS"},
      {{.side_by_side = "two"}, "Setting 'side_by_side' must be COLS or COLSxROWS"},
      {{.align = "middle"}, "Setting 'align' must be start or end"},
      {{.comparison_time = "normalized"}, "Setting 'comparison_time' must be real or normalised"},
      {{.overlay_align = "end"}, "Setting 'overlay_align' must be centre or start"},
  };
  for (const auto& [settings, message] : cases) {
    try {
      checked_settings(settings);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const MoviePlotterError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace vovirido
