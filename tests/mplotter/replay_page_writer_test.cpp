// The replay page's data against the engine's layout: every dot where the scene paints it,
// every time and shade, the timeline in movie seconds; and file-derived text kept as text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/api/engine_runs.h"
#include "engine/page/replay_page_content.h"
#include "engine/page/page_look.h"
#include "engine/page/replay_page_writer.h"
#include "engine/paint/frame_painter.h"
#include "engine/paint/scene.h"
#include "engine/paint/trial_pictures.h"
#include "prepared_fixture.h"
#include "replay_page_reading.h"

namespace vovirido {
namespace {

using replay_test::decode_bytes;
using replay_test::decode_numbers;
using replay_test::TestFolder;

// Laid-out trials and their replay page, made as a run makes it: on a new painter's scene.
struct PageOfTrials : LaidOutTrials {
  // The base class lays the trials out first, because the page is built from its trials, timeline
  // and settings. Members are then initialised in the order they are declared, so html must stay
  // ahead of data, which is parsed from it.
  explicit PageOfTrials(std::vector<TrialSource> sources, MovieSettings asked = {})
      : LaidOutTrials(std::move(sources), std::move(asked)),
        html(replay_page_html(
            replay_page_content(trials, timeline, make_painter(trials, settings)->scene(), settings, "{}"))),
        data(replay_test::page_data(html)) {}
  // Trial `trial` finished, as its hold shows it.
  const Scene& finished_scene(int trial) { return pictures.finished_scene(trial); }

  std::string html;     // the page as written
  nlohmann::json data;  // as the page holds it
  TrialPictures pictures{trials, settings};
};

// Makes n samples dt seconds apart. Heights repeat every five samples (0, 7.1, 14.2, 21.3, 28.4)
// while x moves steadily from shift and pressure climbs by 7 a sample, so neighbouring dots differ
// in position, time and pressure.
TrialPoints zigzag(int n, double dt, double shift) {
  TrialPoints points;
  for (int k = 0; k < n; ++k) points.push_back({shift + k * 3.7, (k % 5) * 7.1, 10.0 + k * 7, k * dt});
  return points;
}

// The name becomes the last part of the test's name, so it must be unique among the cases and hold
// only letters, digits and underscores.
struct RoundTripCase {
  const char* name;
  MovieSettings settings;
};

class ReplayPageRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Builds a page from four awkward trials, decodes it and compares each number with what the
// engine's own scene, timeline and shading give. Expected values are computed from the engine's
// objects, not written out, so the same body serves every settings case.
TEST_P(ReplayPageRoundTrip, DecodesToTheEnginesLaidOutDots) {
  // Times out of order, a trial that lasts no time, and one with hours between samples
  // (too far apart for 32-bit microsecond steps).
  const std::vector<TrialSource> trials = {
      zigzag(60, 0.013, 0),
      TrialPoints{{5, 5, 80, 1.0}, {9, 2, 140, 1.0}},
      TrialPoints{{0, 0, 50, 0}, {3, 1, 50, 0.3}, {6, 2, 50, 0.1}, {9, 3, 50, 0.2}},
      TrialPoints{{0, 0, 50, 0}, {10, 10, 50, 7200.5}},
  };
  MovieSettings settings = GetParam().settings;
  settings.titles = std::vector<std::string>{"one", "two", "three", "four"};
  PageOfTrials page(trials, settings);

  const nlohmann::json& data = page.data;
  // The geometry is read once, from the first trial's scene, and maps the dots of all four trials
  // in the loop below.
  const Scene& scene = page.finished_scene(0);
  const PlotGeometry& g = scene.geometry();
  EXPECT_EQ(data["width"], scene.width());
  EXPECT_EQ(data["height"], scene.height());
  EXPECT_EQ(data["background"], scene.background_grey());
  EXPECT_DOUBLE_EQ(data["dot_radius"], scene.dot_radius());
  EXPECT_DOUBLE_EQ(data["title_baseline"], scene.title_baseline());
  // Plot coordinates are centred on zero, so the edges lie half the plot's width and height away
  // from it.
  EXPECT_DOUBLE_EQ(data["plot"][0], g.column(-g.plot_width / 2));
  EXPECT_DOUBLE_EQ(data["plot"][3], g.row(-g.plot_height / 2));

  const std::vector<MovieSegment>& segments = page.timeline.segments();
  ASSERT_EQ(data["timeline"].size(), segments.size());
  const double fps = settings.fps;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    EXPECT_EQ(data["timeline"][k]["kind"], to_string(segments[k].kind));
    EXPECT_EQ(data["timeline"][k]["trial"], segments[k].ds_num);
    // Segments count in frames and the page in seconds: at 24 frames a second, a segment of 12
    // frames that starts at frame 48 runs from 2.0 to 2.5.
    EXPECT_DOUBLE_EQ(data["timeline"][k]["start"], segments[k].frame1 / fps);
    EXPECT_DOUBLE_EQ(data["timeline"][k]["end"], (segments[k].frame1 + segments[k].n_frames) / fps);
  }
  // The last frame is an index from zero, so one is added to get the number of frames: 71 at 24
  // frames a second means 72 frames, or 3 seconds.
  EXPECT_DOUBLE_EQ(data["duration"], (page.timeline.last_frame() + 1) / fps);

  ASSERT_EQ(data["trials"].size(), trials.size());
  for (std::size_t i = 0; i < trials.size(); ++i) {
    SCOPED_TRACE("trial " + std::to_string(i));
    const nlohmann::json& trial = data["trials"][i];
    const TrialPoints& dots = page.dataset(i);
    ASSERT_EQ(trial["count"], dots.size());
    EXPECT_EQ(trial["title"], (*settings.titles)[i]);
    EXPECT_TRUE(trial["pen"].is_null());
    EXPECT_FALSE(trial.contains("research")) << "the plain picture's data stays as it was";
    const std::vector<double> x = decode_numbers(trial["x"], dots.size());
    const std::vector<double> y = decode_numbers(trial["y"], dots.size());
    const std::vector<double> t = decode_numbers(trial["t"], dots.size());
    const std::vector<std::uint8_t> shades = decode_bytes(trial["shade"]);
    ASSERT_EQ(shades.size(), dots.size());
    for (std::size_t j = 0; j < dots.size(); ++j) {
      // Packing rounds, so decoded numbers are compared within half a step: a time in whole
      // microseconds is off by at most 0.5e-6 s, and 1/128 is half of a 64th of a pixel. Shades
      // are whole bytes and must match exactly.
      EXPECT_NEAR(x[j], g.column(dots[j].x), 1.0 / 128);
      EXPECT_NEAR(y[j], g.row(dots[j].y), 1.0 / 128);
      EXPECT_NEAR(t[j], dots[j].t, 0.5e-6);
      EXPECT_EQ(shades[j], pressure_shade(dots[j].z, settings.black_pressure));
    }
  }
  EXPECT_FALSE(data.contains("research"));
  EXPECT_TRUE(data["palette"].is_null());
  // Steps of 0.013 s are 13000 microseconds and fit in 32 bits. The fourth trial's single step of
  // 7200.5 s is 7200500000 microseconds, beyond the signed limit of 2147483647, so its times must
  // be stored as doubles.
  EXPECT_EQ(data["trials"][0]["t"]["encoding"], "i32-delta");
  EXPECT_EQ(data["trials"][3]["t"]["encoding"], "f64");
}

// Besides the defaults, the cases vary the frame rate, speed, dot size and shading, and set each
// of the two delays to zero in turn, so that the timeline comparison meets different segment
// lists.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReplayPageRoundTrip,
    testing::Values(RoundTripCase{"defaults", {}},
                    RoundTripCase{"styled", {.speedup_factor = 2.5, .end_of_dataset_delay = 0, .fps = 24,
                                             .point_size = 9, .black_pressure = 60, .invert = true}},
                    RoundTripCase{"no_blank", {.inter_dataset_delay = 0, .fps = 7, .same_scale = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Strokes with hover samples between them and a long pause before the last one. (Jump lines
// need a reader that tells lifts with nothing recorded; points given as data have none.)
TrialPoints strokes_with_hover() {
  TrialPoints points;
  // One clock runs through the whole trial. Each loop advances it after adding a sample, so the
  // next part starts 0.01 s after the last sample unless time is added between them. The first
  // stroke covers 0 to 0.19 s and the hovering 0.20 to 0.25 s.
  double t = 0;
  const auto stroke = [&](double x0, int n) {
    for (int k = 0; k < n; ++k, t += 0.01) points.push_back({x0 + k * 2.0, (k % 3) * 4.0, 40.0 + k * 5, t});
  };
  stroke(0, 20);
  for (int k = 0; k < 6; ++k, t += 0.01) points.push_back({40 + k * 3.0, 20, 0, t});  // hovering
  stroke(60, 15);
  // The second stroke ends at 0.40 s and the third starts at 0.43 s, a gap far too short to count
  // as a pause at the 500 ms the tests ask for.
  t += 0.02;
  stroke(100, 10);  // touched down without hover samples
  // The third stroke ends at 0.52 s and the last starts at 2.03 s. This gap of 1.51 s is the only
  // one in the trial above 500 ms.
  t += 1.5;
  stroke(20, 10);  // after a pause
  return points;
}

// Coloured by stroke, the player draws the pen tip and the pauses in the painter's greys; other
// colourings keep the palette's colours.
TEST(ReplayPageResearchView, MarksFollowTheInksColouring) {
  const MovieSettings by_stroke{.in_air = true, .pauses_ms = 500, .pen_tip = true, .color_by = ColorBy::kStroke};
  PageOfTrials grey({strokes_with_hover()}, by_stroke);
  // The search includes the quote and "rgb(" so that it finds a colour written as a string in the
  // page, not the same digits in some other list of numbers.
  EXPECT_NE(grey.html.find("'rgb(" + rgb_bytes(kCategoricalMarkColours.pen_tip) + ")'"), std::string::npos);
  EXPECT_NE(grey.html.find("'rgb(" + rgb_bytes(kCategoricalMarkColours.pause) + ")'"), std::string::npos);
  // The usual pen tip colour must also be gone; finding the grey alone would not show that it took
  // the other's place.
  EXPECT_EQ(grey.html.find("'rgb(" + rgb_bytes(kPenTipColour) + ")'"), std::string::npos);
  EXPECT_EQ(grey.data["research"]["in_air_colour"], nlohmann::json({166, 166, 166}));
  PageOfTrials plain({strokes_with_hover()}, {.in_air = true, .pauses_ms = 500, .pen_tip = true, .color_by = ColorBy::kSpeed});
  EXPECT_NE(plain.html.find("'rgb(" + rgb_bytes(kPenTipColour) + ")'"), std::string::npos);
  EXPECT_NE(plain.html.find("'rgb(" + rgb_bytes(kPauseColour) + ")'"), std::string::npos);
}

// The research view's marks in the page are the painter's, placed as the scene places them,
// and each dot's shade is its colour level under the colour scale's palette.
TEST(ReplayPageResearchView, CarriesTheInAirLayerPausesLevelsAndPalette) {
  // Turns on all the research view's parts at once, so that one page holds every kind of mark. The
  // switches are tested one at a time further down.
  const MovieSettings settings{.point_size = 9, .in_air = true, .pauses_ms = 500, .pen_tip = true, .lines = true,
                               .color_by = ColorBy::kSpeed, .colormap = Colormap::kViridis, .legend = true,
                               .clock = true};
  PageOfTrials page({strokes_with_hover(), zigzag(30, 0.02, 5)}, settings);
  const nlohmann::json& data = page.data;
  const Scene& scene = page.finished_scene(0);
  const PlotGeometry& g = scene.geometry();

  const nlohmann::json& research = data["research"];
  EXPECT_EQ(research["in_air"], true);
  EXPECT_EQ(research["pauses"], true);
  EXPECT_EQ(research["lines"], true);
  EXPECT_EQ(research["pen_tip"], true);
  EXPECT_EQ(research["clock"], true);
  EXPECT_EQ(research["in_air_colour"], nlohmann::json({86, 180, 233}));
  // In-air dots get a third of the point size, and the radius is half the square root of that: for
  // size 9, sqrt(3) / 2, about 0.87 pixels.
  EXPECT_DOUBLE_EQ(research["air_dot_radius"], std::sqrt(9.0 / 3) / 2);
  EXPECT_DOUBLE_EQ(research["clock_baseline"], scene.clock_baseline());
  ASSERT_TRUE(scene.legend_layout().has_value());
  EXPECT_DOUBLE_EQ(research["legend"]["left"], scene.legend_layout()->left);
  EXPECT_EQ(research["legend"]["labels"][3]["text"], "units/s");

  const std::array<Rgb, 256> colours = colormap_colours(Colormap::kViridis, 1, 0);
  const std::vector<std::uint8_t> palette = decode_bytes(data["palette"]);
  ASSERT_EQ(palette.size(), 3u * 256);
  // The palette is a flat list of three bytes per level, so level 128 starts at byte 384. The
  // first, middle and last levels are checked; a colour share from 0 to 1 becomes a byte by
  // rounding, hence the tolerance of 0.5.
  for (std::size_t s : {0u, 128u, 255u})
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(palette[3 * s + c], colours[s][c] * 255, 0.5);

  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("trial " + std::to_string(i));
    const TrialPoints& dots = page.dataset(i);
    const TrialView& view = page.trials.trials[i].view;
    const nlohmann::json& trial = data["trials"][i];
    EXPECT_EQ(decode_bytes(trial["shade"]), view.levels);
    const nlohmann::json& marks = trial["research"];
    EXPECT_EQ(decode_bytes(marks["starts"]), view.stroke_starts);

    std::vector<AirMark> hover, jumps;
    // The engine returns dots and lines in one list, while the page keeps them apart. Splitting
    // keeps their order, which matters because the page's columns are compared index by index.
    for (const AirMark& m : in_air_marks(dots, view)) (m.line ? jumps : hover).push_back(m);
    ASSERT_EQ(marks["air"]["count"], hover.size());
    ASSERT_EQ(marks["jumps"]["count"], jumps.size());
    // The count comes from the list itself, so decode_numbers also checks that each column's byte
    // size agrees with the count the page states. The whole column is decoded again on each call,
    // which is fine for lists this short.
    const auto column = [](const nlohmann::json& list, const char* name) {
      return decode_numbers(list[name], list["count"].get<std::size_t>());
    };
    for (std::size_t k = 0; k < hover.size(); ++k) {
      EXPECT_NEAR(column(marks["air"], "x")[k], g.column(hover[k].x1), 1.0 / 128);
      EXPECT_NEAR(column(marks["air"], "y")[k], g.row(hover[k].y1), 1.0 / 128);
      EXPECT_NEAR(column(marks["air"], "t")[k], hover[k].t, 0.5e-6);
    }
    for (std::size_t k = 0; k < jumps.size(); ++k) {
      EXPECT_NEAR(column(marks["jumps"], "x1")[k], g.column(jumps[k].x1), 1.0 / 128);
      EXPECT_NEAR(column(marks["jumps"], "y2")[k], g.row(jumps[k].y2), 1.0 / 128);
      EXPECT_NEAR(column(marks["jumps"], "t")[k], jumps[k].t, 0.5e-6);
    }
    // The 9 and 0.5 repeat this test's point size and its 500 ms pause limit, the latter in
    // seconds. They must change together with the settings above.
    const std::vector<PauseMark> pauses = pause_circles(dots, view, 9, 0.5);
    ASSERT_EQ(marks["pauses"]["count"], pauses.size());
    for (std::size_t k = 0; k < pauses.size(); ++k) {
      EXPECT_NEAR(column(marks["pauses"], "x")[k], g.column(pauses[k].x), 1.0 / 128);
      EXPECT_NEAR(column(marks["pauses"], "r")[k], pauses[k].radius, 1.0 / 128);
    }
  }
  // The first trial has hover dots and a pause; the zigzag has none.
  EXPECT_EQ(data["trials"][0]["research"]["air"]["count"], 6);
  // Only the wait of 1.51 s before the last stroke passes the limit. The zigzag's samples are 0.02
  // s apart and all have pressure, so it gives neither pauses nor hover dots.
  EXPECT_EQ(data["trials"][0]["research"]["pauses"]["count"], 1);
  EXPECT_EQ(data["trials"][1]["research"]["air"]["count"], 0);
}

// Each switch of the research view reaches the page's record alone, under its key, and the
// record keeps its keys in the order pages have always had them.
TEST(ReplayPageResearchView, RecordsEachSwitchOnItsOwnInTheRecordsOrder) {
  const struct {
    const char* on;
    MovieSettings settings;
  } cases[] = {{"in_air", {.in_air = true}},   {"pauses", {.pauses_ms = 500}}, {"lines", {.lines = true}},
               {"pen_tip", {.pen_tip = true}}, {"clock", {.clock = true}}};
  // Ties the table to the engine's list of switches: a switch added there fails here until it gets
  // a case of its own.
  ASSERT_EQ(std::size(cases), kPageStyleSwitches.size());
  for (const auto& [on, settings] : cases) {
    SCOPED_TRACE(on);
    const PageOfTrials page({strokes_with_hover()}, settings);
    // The raw page text is searched because the parsed JSON sorts its keys and would lose their
    // order. For "lines" the text must read in_air false, pauses false, lines true, pen_tip false,
    // clock false. It stops before the radius, whose printed digits are not at issue here.
    std::string expected = "\"research\":{";
    for (const char* key : {"in_air", "pauses", "lines", "pen_tip", "clock"})
      expected += std::string("\"") + key + "\":" + (std::string_view(key) == on ? "true" : "false") + ",";
    expected += "\"in_air_colour\":[86,180,233],\"air_dot_radius\":";
    EXPECT_NE(page.html.find(expected), std::string::npos) << expected;
  }
}

// By stroke, the page gets the stroke colours the way it gets a colormap's: a palette whose
// level k is the kth Okabe-Ito colour, each dot's level its stroke's, and swatches for the legend.
TEST(ReplayPageStrokes, CarriesTheStrokeColoursAndSwatches) {
  // The trial is read from a file because its on_paper column marks the lifts: the rows with 0 at
  // 0.3 s and 0.6 s separate the three strokes.
  TestFolder folder;
  // Strokes of 3, 2 and 4 samples, lifted between them.
  const std::string trial = (folder / "t.csv").string();
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // page below is made from it.
  std::ofstream(trial) << "x,y,pressure,time,on_paper\n0,0,50,0,1\n5,0,50,0.1,1\n9,0,50,0.2,1\n9,5,0,0.3,0\n"
                          "9,9,50,0.4,1\n3,9,50,0.5,1\n3,5,0,0.6,0\n0,20,50,0.7,1\n5,20,50,0.8,1\n"
                          "9,20,50,0.9,1\n12,20,50,1.0,1\n";
  const PageOfTrials page({trial}, {.legend = true, .strokes = true});
  const nlohmann::json& data = page.data;

  const std::vector<std::uint8_t> palette = decode_bytes(data["palette"]);
  ASSERT_EQ(palette.size(), 3u * 256);
  const std::array<Rgb, 256> colours = level_colours(ColorBy::kStroke, Colormap::kGrey, 1, 0);
  // Levels 7 and 9 lie beyond the trial's three strokes, so the check covers the full table and
  // not just the entries in use.
  for (std::size_t s : {0u, 1u, 7u, 9u})
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(palette[3 * s + c], colours[s][c] * 255, 0.5) << s;
  const std::vector<std::uint8_t> shades = decode_bytes(data["trials"][0]["shade"]);
  EXPECT_EQ(shades, page.trials.trials[0].view.levels);
  // The file has 11 rows, but the two hover rows get no dot. The 9 that remain carry their
  // stroke's index from zero: three 0s, two 1s and four 2s.
  EXPECT_EQ(shades, (std::vector<std::uint8_t>{0, 0, 0, 1, 1, 2, 2, 2, 2}));
  const nlohmann::json& legend = data["research"]["legend"];
  ASSERT_EQ(legend["swatches"].size(), 3u);
  // Levels count from zero and labels from one, so the third stroke has level 2 and is labelled
  // "3".
  EXPECT_EQ(legend["swatches"][2]["level"], 2);
  EXPECT_EQ(legend["labels"][3]["text"], "3");
  // A tick at each of the two cuts, appearing with its stroke's first sample.
  const nlohmann::json& ticks = data["trials"][0]["research"]["ticks"];
  ASSERT_EQ(ticks["count"], 2);
  // Exact comparison works here: 400000 microseconds divided by 1000000 gives the very double that
  // the literal 0.4 stands for.
  EXPECT_EQ(replay_test::decode_numbers(ticks["t"], 2), (std::vector<double>{0.4, 0.7}));

  // Without strokes the research marks carry no ticks at all.
  const PageOfTrials plain({trial}, {.legend = true});
  EXPECT_FALSE(plain.data["trials"][0]["research"].contains("ticks"));
}

// Each text is checked twice: its escaped form must match to the letter, and parsing that form
// must give the text back, so escaping changes how the page is written but not what it says. The
// ellipsis case shares its first two bytes with the line separators, which shows that the third
// byte decides.
TEST(ScriptSafeJson, WritesMarkupCharactersAndLineSeparatorsAsEscapes) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"</script><b>x</b>", R"("\u003c/script\u003e\u003cb\u003ex\u003c/b\u003e")"},
      {"a & b <!-- c", R"("a \u0026 b \u003c!-- c")"},
      {"line\xE2\x80\xA8sep\xE2\x80\xA9para", R"("line\u2028sep\u2029para")"},
      {"\xE2\x80\xA6 stays", "\"\xE2\x80\xA6 stays\""},
      {"quote \" and \\", R"("quote \" and \\")"},
  };
  for (const auto& [text, json] : cases) {
    EXPECT_EQ(script_safe_json(nlohmann::ordered_json(text)), json) << text;
    EXPECT_EQ(nlohmann::json::parse(script_safe_json(nlohmann::ordered_json(text))), text);
  }
}

// Puts markup in a title and a file name, the texts that come from outside the program, and checks
// that they reach the page as data only.
TEST(ReplayPageHtml, KeepsFileDerivedTextInsideTheDataScript) {
  ReplayPage page{.width = 20, .height = 20, .timeline = {{"hold", 0, 0, 1}}};
  ReplayTrial trial{.title = "</script><script>alert(1)</script>", .source = "<img src=x onerror=alert(2)>.csv",
                    .columns = {1}, .rows = {2}, .times = {0}, .shades = {255}};
  page.trials.push_back(trial);
  const std::string html = replay_page_html(page);
  // Equal first and last positions mean that there is no second copy. The words alert(1) hold no
  // character that needs escaping, so they can be searched for as they are.
  EXPECT_EQ(html.find("alert(1)"), html.rfind("alert(1)")) << "the title is written once";
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  // Parsing is itself a check: an unescaped closing tag in the title would end the data script
  // early and leave broken JSON.
  const nlohmann::json data = replay_test::page_data(html);
  EXPECT_EQ(data["trials"][0]["title"], *trial.title);
  EXPECT_EQ(data["trials"][0]["source"], trial.source);
}

TEST(ReplayPageHtml, NeedsAPositionTimeAndShadeForEverySample) {
  // Two samples with only one row value between them; the other columns have the full two, so the
  // short one alone must cause the error.
  ReplayPage page{.trials = {ReplayTrial{.columns = {1, 2}, .rows = {2}, .times = {0, 1}, .shades = {1, 2}}}};
  try {
    replay_page_html(page);
    // Reached only when nothing was thrown. FAIL records the failure and returns from the test, so
    // the handler below does not see it.
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Cannot write the replay page: each sample needs a position, a time and a shade.");
  }
}

TEST(ReplayPageHtml, CarriesAColourScalesPaletteAndPenStates) {
  ReplayPage page{.timeline = {{"hold", 0, 0, 1}}};
  // Level s is the colour (s, 7, 255 - s): the first byte rises, the third falls and the middle
  // one stays, so swapped channels or shifted levels would show in the comparison.
  for (int s = 0; s < 256; ++s) page.palette.insert(page.palette.end(), {std::uint8_t(s), 7, std::uint8_t(255 - s)});
  page.trials.push_back(
      ReplayTrial{.columns = {1, 2}, .rows = {2, 3}, .times = {0, 1}, .shades = {1, 2}, .pen_down = {1, 0}});
  const nlohmann::json data = replay_test::page_data(replay_page_html(page));
  EXPECT_EQ(decode_bytes(data["palette"]), page.palette);
  EXPECT_EQ(decode_bytes(data["trials"][0]["pen"]), page.trials[0].pen_down);

  // Leaves 765 bytes, one colour short of the 768 that 256 levels need. The rest of the page is
  // the one that was just written without error.
  page.palette.resize(3 * 255);
  try {
    replay_page_html(page);
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Cannot write the replay page: its palette needs 256 colours.");
  }
}

TEST(ReplayPageFile, AMissingFolderFailsWithTheMoviesMessage) {
  RunObserver quiet;
  try {
    run_movie({{{TrialPoints{{0, 0, 50, 0}, {1, 1, 50, 1}}}, {}}, "/nonexistent_vovirido_folder/replay.html"}, quiet);
    FAIL() << "no error";
  } catch (const std::exception& error) {
    // The message names the parent folder, not the file. Only this part is compared, so the text
    // around it may vary.
    EXPECT_THAT(error.what(), testing::HasSubstr("\"/nonexistent_vovirido_folder\" does not exist."));
  }
}

// With a strip, the page carries its layout and each trial's curves, thinned: a long trial's
// curve keeps a few points per quarter pixel of the time axis, among them each quarter's
// highest and lowest values, so the page stays small and draws the movie's line. Without a
// strip the page has no strip data.
TEST(ReplayPageStrip, CarriesTheLayoutAndThinnedCurves) {
  TestFolder folder;
  const std::filesystem::path trial_path = folder / "long.csv";
  {
    // The inner block closes the stream, so that all rows are on disk before the page is made.
    std::ofstream csv(trial_path);
    csv << "x,y,pressure,time,on_paper\n";
    for (int k = 0; k < 20000; ++k) {
      const double t = k * 0.005;
      // A circle of radius 40 with a small jump in x that repeats every 7 samples, and pressures
      // that leap about between 50 and 110. Both curves change sharply from sample to sample, so
      // careless thinning would lose peaks.
      csv << 40 * std::cos(t) + 0.3 * (k % 7) << ',' << 40 * std::sin(t) << ',' << 50 + (k * 37) % 61 << ',' << t
          << ",1\n";
    }
  }
  MovieSettings settings;
  settings.strip = {"speed", "pressure"};
  const PageOfTrials page({trial_path.string()}, settings);
  const nlohmann::json& data = page.data;
  const StripLayout& layout = *page.trials.strip;
  const nlohmann::json& strip = data["strip"];
  EXPECT_EQ(strip["rows"], layout.rows);
  EXPECT_EQ(strip["panel_rows"], layout.panel_rows);
  EXPECT_EQ(strip["left"], layout.left);
  EXPECT_EQ(strip["right"], layout.right);
  EXPECT_EQ(strip["cursor"], nlohmann::json({230, 159, 0}));
  ASSERT_EQ(strip["panels"].size(), 2u);
  EXPECT_EQ(strip["panels"][0]["name"], "speed");
  EXPECT_EQ(strip["panels"][0]["unit"], "units/s");
  EXPECT_EQ(strip["panels"][1]["name"], "pressure");

  const PreparedTrial& prepared = page.trials.trials[0];
  const nlohmann::json& trial = data["trials"][0]["strip"];
  const double duration = trial["duration"];
  EXPECT_DOUBLE_EQ(duration, prepared.samples.back().t);
  const double span = layout.right - layout.left;
  // Numbers the quarter pixels along the time axis. With the left edge at 50 and a span of 400,
  // the middle of the trial falls at pixel 250, so its quarter is 1000.
  const auto quarter = [&](double t) { return static_cast<long>(std::floor((layout.left + t / duration * span) * 4)); };
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(layout.panels[k].low);
    const nlohmann::json& curve = trial["curves"][k];
    const std::size_t count = curve["count"];
    // Allows four points in each of a pixel's four quarters, with 4 to spare for the ends. A span
    // of 400 pixels would allow 6404 points.
    EXPECT_LE(count, static_cast<std::size_t>(4 * 4 * span + 4)) << "of 20000 samples";
    const std::vector<double> times = decode_numbers(curve["t"], count);
    const std::vector<double> shares = decode_numbers(curve["v"], count);
    // The highest and lowest share of each quarter pixel, kept and of all samples.
    std::map<long, std::pair<double, double>> kept, all;
    const auto widen = [](std::map<long, std::pair<double, double>>& extremes, long at, double share) {
      // A quarter's first share becomes both its lowest and its highest; try_emplace leaves an
      // existing entry alone, and the next line then widens it.
      auto [it, added] = extremes.try_emplace(at, share, share);
      it->second = {std::min(it->second.first, share), std::max(it->second.second, share)};
    };
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(i == 0 || times[i] >= times[i - 1]) << i;
      widen(kept, quarter(times[i]), shares[i]);
    }
    const StripPanel& panel = layout.panels[k];
    const std::span<const double> values = strip_signal_values(prepared.strokes->measured, panel.signal, prepared.source);
    const std::vector<double>& time = prepared.strokes->measured.time;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Samples without a finite value or outside the time axis have no place on the curve, so
      // they must not count towards the expected extremes.
      if (!std::isfinite(values[i]) || time[i] < 0 || time[i] > duration) continue;
      // A value becomes its share of the panel's height: 50 in a panel from 0 to 200 gives 0.25.
      // Values beyond the panel's limits are held at 0 or 1.
      widen(all, quarter(time[i]), std::clamp((values[i] - panel.low) / (panel.high - panel.low), 0.0, 1.0));
    }
    // Must come before the loop, because kept[at] would quietly add a pair of zeros for a quarter
    // that is absent.
    ASSERT_EQ(kept.size(), all.size());
    for (const auto& [at, extremes] : all) {
      EXPECT_NEAR(kept[at].first, extremes.first, 1e-4) << "quarter " << at;
      EXPECT_NEAR(kept[at].second, extremes.second, 1e-4) << "quarter " << at;
    }
  }

  // The same trial and settings are used again with only the strip removed, so a difference in the
  // page's keys can come from nothing else.
  settings.strip.clear();
  const nlohmann::json plain = PageOfTrials({trial_path.string()}, settings).data;
  EXPECT_FALSE(plain.contains("strip"));
  EXPECT_FALSE(plain["trials"][0].contains("strip"));
}

}  // namespace
}  // namespace vovirido
