// Segments in the picture: the ink of each segment of the shown level in its palette colour,
// the samples outside every segment in the plain shading, their labels in the legend, and the
// segments file's warnings and refusals.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/engine_errors.h"
#include "decoded_movie.h"
#include "picture_pixels.h"
#include "engine/api/engine_runs.h"
#include "engine/api/movie_plotter.h"
#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/paint/scene.h"
#include "engine/prepare/prepared_trials.h"

namespace vovirido {
namespace {

using picture_test::Colour;
using picture_test::pixel;
using picture_test::read_png;
using picture_test::rgb_of;

// One stroke along y = 0 of eleven samples, x = 0 to 100, on a clock from 2.0 s to 3.0 s, full
// pressure but a light sample at x = 50.
constexpr const char* kStroke =
    "x,y,pressure,time,on_paper\n"
    "0,0,100,2.0,1\n10,0,100,2.1,1\n20,0,100,2.2,1\n30,0,100,2.3,1\n40,0,100,2.4,1\n50,0,1,2.5,1\n"
    "60,0,100,2.6,1\n70,0,100,2.7,1\n80,0,100,2.8,1\n90,0,100,2.9,1\n100,0,100,3.0,1\n";

// Two words and, below them, a letter (the lowest level); the first word ends, and the second begins, on a sample.
constexpr const char* kSegments =
    "file,level,label,start,end\n"
    "stroke.csv,word,first,2.0,2.2\n"
    "stroke.csv,word,second,2.6,2.8\n"
    "stroke.csv,letter,f,2.0,2.1\n"
    "elsewhere.csv,word,lost,0,1\n";

class SegmentsPicture : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::ofstream(path) << text;
    return path;
  }
  testing::TempFolder folder;
};

// A figure at 72 dpi: the first word's dots orange, the second's sky blue (their bounds
// included), the dots outside both in the plain shading, on either background.
TEST_F(SegmentsPicture, AFigureShowsEachSegmentInItsColour) {
  const std::string trial = write("stroke.csv", kStroke);
  const std::string segments = write("segments.csv", kSegments);
  for (const bool invert : {false, true}) {
    SCOPED_TRACE(invert ? "inverted" : "white background");
    const MovieSettings settings{.point_size = 20, .invert = invert, .segments = segments, .show_level = "word"};
    FigureRequest request{{{trial}, settings}};
    request.output = (folder / "figure.png").string();
    request.files = planned_figure_files(request.output, settings, {trial}, FigureGrid{});
    request.dpi = 72;
    RunObserver observer;
    run_figures(request, observer);
    const RgbImage figure = read_png(request.output);
    MoviePlotter plotter({trial}, "unused.mp4", settings);
    const PlotGeometry& g = plotter.finished_trial_scene(0).geometry();
    const TrialPoints& dots = plotter.datasets()[0];
    ASSERT_EQ(dots.size(), 11u);
    const auto at = [&](std::size_t k) { return pixel(figure, g.column(dots[k].x), g.row(dots[k].y)); };
    const int ink = invert ? 255 : 0;
    for (std::size_t k : {0u, 1u, 2u}) EXPECT_EQ(at(k), rgb_of(kOverlayColours[0])) << "dot " << k;
    for (std::size_t k : {6u, 7u, 8u}) EXPECT_EQ(at(k), rgb_of(kOverlayColours[1])) << "dot " << k;
    for (std::size_t k : {3u, 4u, 9u, 10u}) EXPECT_EQ(at(k), (Colour{ink, ink, ink})) << "dot " << k;
    // The light sample keeps a faint shade of its own, neither a segment's colour nor the ink.
    const Colour light = at(5);
    EXPECT_NE(light, (Colour{ink, ink, ink}));
    EXPECT_EQ(light[0], light[1]);
    EXPECT_EQ(light[1], light[2]);
  }
}

// The lowest level by default; the legend names each colour's segments under the level.
TEST_F(SegmentsPicture, TheShownLevelAndItsLegend) {
  const std::string trial = write("stroke.csv", kStroke);
  const std::string segments = write("segments.csv", kSegments);
  MoviePlotter letters({trial}, "unused.mp4", {.segments = segments});
  const std::vector<std::uint8_t>& levels = letters.trial_views()[0].levels;
  ASSERT_EQ(levels.size(), 11u);
  EXPECT_EQ(levels[0], segment_level(0));
  EXPECT_EQ(levels[1], segment_level(0));
  for (std::size_t k = 2; k < levels.size(); ++k) EXPECT_GE(levels[k], kSegmentShadeFloor) << "dot " << k;

  MoviePlotter words({trial}, "unused.mp4", {.legend = true, .segments = segments, .show_level = "word"});
  const std::optional<LegendLayout> legend = words.finished_trial_scene(0).legend_layout();
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->unit, "word");
  ASSERT_EQ(legend->swatches.size(), 2u);
  EXPECT_EQ(legend->swatches[0].label, "first");
  EXPECT_EQ(legend->swatches[1].label, "second");
}

// What the measure command warns of: a segment naming no trial given, a trial no segment names.
TEST_F(SegmentsPicture, SegmentsAndTrialsThatMatchNothingAreWarnedOf) {
  const std::string trial = write("stroke.csv", kStroke);
  const std::string other = write("other.csv", kStroke);
  const std::string segments = write("segments.csv", kSegments);
  const PreparedTrials trials =
      load_and_prepare_trials({trial, other}, (folder / "out.mp4").string(), {.segments = segments});
  const std::vector<std::string>& warnings = trials.load_warnings;
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("line 5: trial elsewhere.csv, level word, label \"lost\""), std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[0].find(": it names no trial given"), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[1], other + ": no segment of " + segments + " names this trial");
  // The unnamed trial is drawn in the plain shading, above the segments' levels.
  const std::vector<std::uint8_t>& levels = trials.trials[1].view.levels;
  ASSERT_EQ(levels.size(), 11u);
  for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_EQ(levels[k], k == 5 ? kSegmentShadeFloor : 255) << k;
}

// A broken hierarchy is warned of as the measures per segment warn of it: a letter that
// straddles two words, one that overlaps another of its level, one outside every word.
TEST_F(SegmentsPicture, SegmentsThatBreakTheHierarchyAreWarnedOf) {
  const std::string trial = write("stroke.csv", kStroke);
  const std::string segments = write("segments.csv",
                                     "file,level,label,start,end\n"
                                     "stroke.csv,word,first,2.0,2.4\n"
                                     "stroke.csv,word,second,2.5,2.9\n"
                                     "stroke.csv,letter,a,2.0,2.2\n"
                                     "stroke.csv,letter,b,2.1,2.3\n"
                                     "stroke.csv,letter,c,2.3,2.6\n"
                                     "stroke.csv,letter,d,2.95,3.0\n");
  const PreparedTrials trials = load_and_prepare_trials({trial}, (folder / "out.png").string(), {.segments = segments});
  const std::string place = segments + ", line ";
  EXPECT_EQ(trials.load_warnings,
            (std::vector<std::string>{
                place + "5: trial " + trial + ", level letter, label \"b\", 2.1 to 2.3 s: it overlaps \"a\" of its level (2 to 2.2 s, line 4)",
                place + "6: trial " + trial + ", level letter, label \"c\", 2.3 to 2.6 s: it straddles 2 segments of level word (\"first\" and \"second\")",
                place + "7: trial " + trial + ", level letter, label \"d\", 2.95 to 3 s: it lies in no segment of level word",
            }));
}

// Each sample takes the first segment in the file's order that holds it, bounds included,
// however the segments overlap, nest or touch, and whatever the samples' order: checked
// against that definition, sample by sample, on segments laid over one another.
TEST(SegmentLevels, TheFirstSegmentThatHoldsASampleColoursIt) {
  const double start = 10;
  const std::vector<ShownSegment> segments = {
      {"wide", 10.2, 10.8}, {"inside", 10.3, 10.4}, {"before", 10.0, 10.25}, {"point", 10.5, 10.5},
      {"touching", 10.8, 10.9}, {"again", 10.2, 10.8}, {"late", 10.95, 11.5},
  };
  TrialPoints samples;
  for (int k = 0; k <= 120; ++k) samples.push_back({.x = 0, .y = 0, .z = k % 7 == 0 ? 1.0 : 100.0, .t = (k * 37 % 121) / 100.0});
  for (double t : {0.2, 0.25, 0.5, 0.8, 0.9, 0.95, -0.1, 1.6}) samples.push_back({.x = 0, .y = 0, .z = 100, .t = t});
  const std::vector<std::uint8_t> levels = segment_levels(samples, start, segments, 100);
  ASSERT_EQ(levels.size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = samples[i].t;
    std::optional<std::size_t> first;
    for (std::size_t k = 0; k < segments.size() && !first; ++k)
      if (segments[k].start - start <= t && t <= segments[k].end - start) first = k;
    const std::uint8_t expected =
        first ? segment_level(*first) : std::max(kSegmentShadeFloor, pressure_shade(samples[i].z, 100));
    EXPECT_EQ(levels[i], expected) << "sample at " << t;
  }
  // No segment: every sample in the plain shading.
  const std::vector<std::uint8_t> plain = segment_levels(samples, start, {}, 100);
  for (std::size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(plain[i], std::max(kSegmentShadeFloor, pressure_shade(samples[i].z, 100))) << "sample " << i;
}

// Settings the segments cannot go with, and a level the file does not have.
TEST_F(SegmentsPicture, RefusedCombinations) {
  const std::string trial = write("stroke.csv", kStroke);
  const std::string segments = write("segments.csv", kSegments);
  const struct {
    const char* name;
    MovieSettings settings;
    const char* message;
  } cases[] = {
      {"strokes", {.strokes = true, .segments = segments}, "cannot be combined with strokes"},
      {"colour by stroke", {.color_by = ColorBy::kStroke, .segments = segments}, "cannot be combined with color_by \"stroke\""},
      {"colour by speed", {.color_by = ColorBy::kSpeed, .segments = segments}, "cannot be combined with color_by \"speed\""},
      {"a level of no own segments", {.show_level = "word"}, "shows the trials' own segments, and none has any"},
      {"own segments and strokes", {.strokes = true, .show_level = "word"},
       "Setting 'show_level' colours the ink by segment; it cannot be combined with strokes"},
      {"overlaid", {.segments = segments, .overlay = true}, "overlaid trials are coloured by trial"},
      {"a level not in the file", {.segments = segments, .show_level = "sentence"},
       "has no segment of level sentence (its levels: word, letter)"},
      {"no such file", {.segments = (folder / "missing.csv").string()}, "missing.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      MoviePlotter plotter({trial}, "unused.mp4", c.settings);
      ADD_FAILURE() << "accepted";
    } catch (const MoviePlotterError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// Without a segments file, --show-level shows a UNIPEN file's own segments of that level: its
// words here, the dots of each in its colour; a trial without any is warned of.
TEST_F(SegmentsPicture, AUnipenFileShowsItsOwnSegments) {
  const std::string unipen = write("w.unp",
                                   ".COORD X Y T\n.SEGMENT WORD 0 ? \"on\"\n.SEGMENT WORD 1 ? \"in\"\n"
                                   ".SEGMENT CHARACTER 0 ? \"o\"\n"
                                   ".PEN_DOWN\n0 0 0\n10 0 10\n20 0 20\n.PEN_DOWN\n50 0 50\n60 0 60\n");
  const std::string plain = write("stroke.csv", kStroke);
  const PreparedTrials trials =
      load_and_prepare_trials({unipen, plain}, (folder / "out.mp4").string(), {.legend = true, .show_level = "word"});
  const std::vector<std::uint8_t>& levels = trials.trials[0].view.levels;
  ASSERT_EQ(levels.size(), 5u);
  for (std::size_t k : {0u, 1u, 2u}) EXPECT_EQ(levels[k], segment_level(0)) << "dot " << k;
  for (std::size_t k : {3u, 4u}) EXPECT_EQ(levels[k], segment_level(1)) << "dot " << k;
  ASSERT_EQ(trials.trials[0].segments.size(), 2u);
  EXPECT_EQ(trials.trials[0].segments[1].label, "in");
  ASSERT_TRUE(trials.colour_scale);
  EXPECT_EQ(trials.colour_scale->unit, "word");
  EXPECT_EQ(trials.colour_scale->swatch_labels, (std::vector<std::string>{"on", "in"}));
  EXPECT_EQ(trials.load_warnings,
            (std::vector<std::string>{plain + ": the trial has no segments of its own (give them with 'segments')"}));
  for (std::uint8_t level : trials.trials[1].view.levels) EXPECT_GE(level, kSegmentShadeFloor);
  // The strip's band tracks: a track per level of the file's own hierarchy, none for the plain trial.
  EXPECT_EQ(trials.segment_levels, (std::vector<std::string>{"word", "character"}));
  ASSERT_EQ(trials.trials[0].segment_tracks.size(), 2u);
  EXPECT_EQ(trials.trials[0].segment_tracks[0].size(), 2u);
  EXPECT_EQ(trials.trials[0].segment_tracks[1].size(), 1u);
  for (const auto& track : trials.trials[1].segment_tracks) EXPECT_TRUE(track.empty());

  // The lower level, and one the file does not have.
  const PreparedTrials letters = load_and_prepare_trials({unipen}, (folder / "out.mp4").string(), {.show_level = "character"});
  EXPECT_EQ(letters.trials[0].view.levels[0], segment_level(0));
  EXPECT_GE(letters.trials[0].view.levels[3], kSegmentShadeFloor);
  try {
    load_and_prepare_trials({unipen}, (folder / "out.mp4").string(), {.show_level = "sentence"});
    ADD_FAILURE() << "accepted";
  } catch (const MoviePlotterError& error) {
    EXPECT_NE(std::string(error.what()).find("names level sentence, which no trial's own segments have (their levels: "
                                             "word, character)"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace vovirido
