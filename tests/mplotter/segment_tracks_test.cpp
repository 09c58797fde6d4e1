// The strip's band tracks of segments: one per level, top first, between the panels and the
// seconds, each segment a bar over its time in its ink's colour (the shown level) or in the
// greys taken in turn (the others), written up to the cursor; none without the segments, and
// none on the replay page, whose player draws its own strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "picture_pixels.h"
#include "engine/api/engine_runs.h"
#include "engine/api/movie_plan.h"
#include "engine/api/movie_plotter.h"
#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/paint/band_tracks.h"
#include "engine/paint/kinematics_strip.h"
#include "engine/prepare/prepared_trials.h"

namespace vovirido {
namespace {

using picture_test::Colour;
using picture_test::pixel;
using picture_test::read_png;
using picture_test::rgb_of;

// One stroke of eleven samples on a clock from 2.0 s to 3.0 s: its strip's time axis runs
// from 0 to 1 s.
constexpr const char* kStroke =
    "x,y,pressure,time,on_paper\n"
    "0,0,100,2.0,1\n10,0,100,2.1,1\n20,0,100,2.2,1\n30,0,100,2.3,1\n40,0,100,2.4,1\n50,0,100,2.5,1\n"
    "60,0,100,2.6,1\n70,0,100,2.7,1\n80,0,100,2.8,1\n90,0,100,2.9,1\n100,0,100,3.0,1\n";

// Two words, then three letters listed out of time order (their greys follow time).
constexpr const char* kSegments =
    "file,level,label,start,end\n"
    "stroke.csv,word,first,2.0,2.2\n"
    "stroke.csv,word,second,2.6,2.8\n"
    "stroke.csv,letter,c,2.6,2.7\n"
    "stroke.csv,letter,a,2.0,2.1\n"
    "stroke.csv,letter,b,2.1,2.2\n";

class SegmentTracks : public ::testing::Test {
 protected:
  void SetUp() override {
    trial = write("stroke.csv", kStroke);
    segments = write("segments.csv", kSegments);
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // The trial's figure at 72 dpi, one image pixel a PNG pixel.
  RgbImage figure(const MovieSettings& settings) {
    FigureRequest request{{{trial}, settings}};
    request.output = (folder / "figure.png").string();
    request.files = planned_figure_files(request.output, settings, {trial}, FigureGrid{});
    request.dpi = 72;
    RunObserver observer;
    run_figures(request, observer);
    return read_png(request.output);
  }
  testing::TempFolder folder;
  std::string trial, segments;
};

Colour grey(double level) { return rgb_of({level, level, level}); }

// A figure's tracks: the levels in the file's order under the speed panel, each bar in its
// colour over its segment's time, the background between them; on either background, the
// shown level's colours following --show-level.
TEST_F(SegmentTracks, AFigureShowsEachLevelsBarsAtTheirTimes) {
  const struct {
    const char* name;
    std::optional<std::string> level;
    bool invert;
  } cases[] = {{"words shown", "word", false}, {"letters shown, the default", std::nullopt, false},
               {"words shown, inverted", "word", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieSettings settings{.point_size = 20, .invert = c.invert, .segments = segments, .show_level = c.level,
                                 .strip = {"speed"}};
    const RgbImage image = figure(settings);
    MoviePlotter plotter({trial}, "unused.mp4", settings);
    const StripLayout& strip = *plotter.prepared_trials().strip;
    ASSERT_EQ(strip.tracks, (std::vector<std::string>{"word", "letter"}));
    const int top = plotter.finished_trial_scene(0).geometry().height_pixels();
    ASSERT_EQ(image.height, top + strip_rows(settings, 2));
    // The first row of each track's bars, clear of the labels' glyphs.
    const auto at = [&](std::size_t track, double seconds) {
      const double column = strip.left + seconds * (strip.right - strip.left);
      return pixel(image, column, top + strip.tracks_top() + static_cast<int>(track) * kBandTrackRows + 1);
    };
    const std::array<double, 2>& greys = c.invert ? kBandGreysInverted : kBandGreys;
    const Colour background = c.invert ? Colour{0, 0, 0} : Colour{255, 255, 255};
    const bool words = c.level == "word";
    const std::size_t word = 0, letter = 1;
    // The shown level in the ink's colours, by its segments' order in the file.
    EXPECT_EQ(at(words ? word : letter, 0.05), rgb_of(kOverlayColours[words ? 0 : 1]));
    EXPECT_EQ(at(words ? word : letter, 0.65), rgb_of(kOverlayColours[words ? 1 : 0]));
    if (!words) {
      EXPECT_EQ(at(letter, 0.15), rgb_of(kOverlayColours[2]));
    }
    // The other level's greys in time order.
    if (words) {
      EXPECT_EQ(at(letter, 0.05), grey(greys[0]));
      EXPECT_EQ(at(letter, 0.15), grey(greys[1]));
      EXPECT_EQ(at(letter, 0.65), grey(greys[0]));
    } else {
      EXPECT_EQ(at(word, 0.05), grey(greys[0]));
      EXPECT_EQ(at(word, 0.75), grey(greys[1]));
    }
    // Nothing between the segments, nor after the last.
    for (std::size_t track : {word, letter}) {
      EXPECT_EQ(at(track, 0.4), background) << "track " << track;
      EXPECT_EQ(at(track, 0.9), background) << "track " << track;
    }
  }
}

// A label is written on its bar where it fits, and not at all where it does not.
TEST_F(SegmentTracks, LabelsOnlyWhereTheyFit) {
  write("segments.csv",
        "file,level,label,start,end\n"
        "stroke.csv,word,wide enough,2.0,2.9\n"
        "stroke.csv,word,far too long a label for a bar this short,2.9,3.0\n");
  const MovieSettings settings{.segments = segments, .strip = {"speed"}};
  MoviePlotter plotter({trial}, "unused.mp4", settings);
  const PreparedTrial& prepared = plotter.prepared_trials().trials[0];
  const StripLayout& strip = *plotter.prepared_trials().strip;
  const std::vector<BandBar> bars = band_bars(prepared, strip, 0, strip_duration(prepared), false);
  ASSERT_EQ(bars.size(), 2u);
  const RgbImage image = figure(settings);
  const int top = plotter.finished_trial_scene(0).geometry().height_pixels() + strip.tracks_top();
  // Pixels of the bar's own colour only, or also others (a label's glyphs).
  const auto lettered = [&](const BandBar& bar) {
    for (int row = top + 1; row < top + kBandTrackRows - 1; ++row)
      for (double column = bar.left; column < bar.right; ++column)
        if (pixel(image, column, row) != rgb_of(bar.colour)) return true;
    return false;
  };
  EXPECT_TRUE(lettered(bars[0]));
  EXPECT_FALSE(lettered(bars[1]));
}

// A movie's tracks are written up to the cursor, which crosses them in the ink: faint after it.
TEST_F(SegmentTracks, WrittenUpToTheCursor) {
  const MovieSettings settings{.segments = segments, .show_level = "word", .strip = {"speed"}};
  MoviePlotter plotter({trial}, "unused.mp4", settings);
  const PreparedTrials& trials = plotter.prepared_trials();
  const StripLayout& strip = *trials.strip;
  const int width = 400;
  StripPainter painter(strip, width, false, std::nullopt);
  painter.start_trial(trials.trials[0]);
  painter.show_time(0.5);
  const int stride = width * 4;
  std::vector<std::uint8_t> words(static_cast<std::size_t>(stride) * painter.rows());
  painter.update(words.data(), stride);
  const auto at = [&](int column, int row) {
    const std::uint8_t* word = &words[static_cast<std::size_t>(row) * stride + column * 4];  // 0x00RRGGBB
    return Colour{word[2], word[1], word[0]};
  };
  const int row = strip.tracks_top() + 1;
  const auto column = [&](double seconds) { return static_cast<int>(strip.left + seconds * (strip.right - strip.left)); };
  EXPECT_EQ(at(column(0.1), row), rgb_of(kOverlayColours[0]));
  Rgb faint;
  for (std::size_t c = 0; c < 3; ++c) faint[c] = kOverlayColours[1][c] * (1 - kBandFaintShare) + kBandFaintShare;
  // Cairo rounds the mixed channels its own way: within one level.
  const Colour unwritten = at(column(0.7), row);
  for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(unwritten[c], rgb_of(faint)[c], 1) << "channel " << c;
  const int cursor = painter.cursor_column(0.5);
  EXPECT_EQ(at(cursor, 1), rgb_of(kStripCursorColour));
  for (int track_row = strip.tracks_top(); track_row < strip.cursor_rows(); ++track_row)
    EXPECT_EQ(at(cursor, track_row), (Colour{0, 0, 0})) << "row " << track_row;
  EXPECT_NE(at(cursor, strip.cursor_rows()), (Colour{0, 0, 0}));  // the seconds' axis below
}

// No tracks without the segments, none without a strip, and none on the replay page; the
// dry run names the tracks and counts their rows in the frame.
TEST_F(SegmentTracks, OnlyWithSegmentsAndAStripAndNotOnThePage) {
  const MovieSettings plain{.strip = {"speed"}};
  MovieSettings with_segments = plain;
  with_segments.segments = segments;
  MoviePlotter without({trial}, "unused.mp4", plain);
  EXPECT_TRUE(without.prepared_trials().strip->tracks.empty());
  EXPECT_EQ(without.prepared_trials().strip->rows, strip_rows(plain));
  EXPECT_EQ(without.finished_trial_scene(0).height(), without.finished_trial_scene(0).geometry().height_pixels() + strip_rows(plain));

  MoviePlotter no_strip({trial}, "unused.mp4", {.segments = segments});
  EXPECT_FALSE(no_strip.prepared_trials().strip);

  MoviePlotter page({trial}, (folder / "page.html").string(), with_segments);
  EXPECT_TRUE(page.prepared_trials().strip->tracks.empty());
  EXPECT_EQ(page.prepared_trials().strip->rows, strip_rows(plain));

  MoviePlotter movie({trial}, "unused.mp4", with_segments);
  const nlohmann::ordered_json plan = make_movie_plan(movie, {trial}, std::nullopt, {});
  const nlohmann::ordered_json plain_plan = make_movie_plan(without, {trial}, std::nullopt, {});
  EXPECT_EQ(plan.at("strip").at("tracks").at("levels"), (nlohmann::ordered_json{"word", "letter"}));
  EXPECT_EQ(plan.at("strip").at("tracks").at("height_px"), kBandTrackRows);
  EXPECT_FALSE(plain_plan.at("strip").contains("tracks"));
  EXPECT_EQ(plan.at("canvas").at("height_px").get<int>() - plain_plan.at("canvas").at("height_px").get<int>(),
            strip_rows(with_segments, 2) - strip_rows(plain));
}

}  // namespace
}  // namespace vovirido
