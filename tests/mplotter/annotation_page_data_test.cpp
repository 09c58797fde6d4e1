// The annotation page's data: every sample at its exact recorded time with its pen state and
// the automatic cuts, the levels' order, the segments it opens with; the plain page has none of
// it; settings that do not make an annotation page are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/engine_errors.h"
#include "engine/api/engine_runs.h"
#include "engine/prepare/prepared_trials.h"
#include "replay_page_reading.h"

namespace vovirido {
namespace {

using replay_test::TestFolder;

// Two pen-down runs of five samples with two in the air between them; the second run slows
// to a stop in its middle (samples 9 to 11 barely move), where speed minima cut it.
constexpr const char* kTwoRuns =
    "12\n"
    "100 100 1000 1 0 0 300\n120 100 1010 1 0 0 320\n140 100 1020 1 0 0 340\n160 100 1030 1 0 0 330\n180 100 1040 1 0 0 310\n"
    "200 100 1050 0 0 0 0\n220 100 1060 0 0 0 0\n"
    "240 100 1070 1 0 0 300\n260 100 1080 1 0 0 320\n261 100 1090 1 0 0 340\n262 100 1100 1 0 0 330\n300 100 1110 1 0 0 310\n";

class AnnotationPageData : public testing::Test {
 protected:
  AnnotationPageData() { std::ofstream(trial) << kTwoRuns; }
  nlohmann::json page_data(MovieSettings settings) {
    RunObserver quiet;
    run_movie({{{trial.string()}, settings}, page.string()}, quiet);
    return replay_test::page_data(replay_test::read_text(page));
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

  TestFolder folder;
  std::filesystem::path trial = folder / "runs.svc";
  std::filesystem::path page = folder / "page.html";
};

TEST_F(AnnotationPageData, EverySampleAtItsRecordedTimeWithItsPenStateAndCuts) {
  MovieSettings settings;
  settings.annotate = true;
  const nlohmann::json data = page_data(settings);
  ASSERT_TRUE(data.contains("annotation"));
  EXPECT_EQ(data["annotation"]["cuts"], "lifts");
  const nlohmann::json& own = data["trials"][0]["annotation"];
  EXPECT_EQ(own["file"], "runs.svc");
  const std::size_t count = own["count"];
  ASSERT_EQ(count, 12u);
  const std::vector<double> t = replay_test::decode_numbers(own["t"], count);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(t[i], (1000 + 10.0 * i) / 1000) << i;  // as the reader divides
  EXPECT_EQ(own["start"].get<double>(), t[0]);
  EXPECT_EQ(replay_test::decode_bytes(own["pen"]), (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}));
  // Strokes begin where each run begins and end at its last sample.
  EXPECT_EQ(replay_test::decode_bytes(own["cuts"]), (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 2}));
}

TEST_F(AnnotationPageData, SpeedMinimaCutTheRunsFurther) {
  MovieSettings settings;
  settings.annotate = true;
  settings.measuring.segment = measures::Segmentation::kSpeedMinima;
  settings.measuring.min_stroke_ms = 0;
  const nlohmann::json data = page_data(settings);
  EXPECT_EQ(data["annotation"]["cuts"], "speed-minima");
  const nlohmann::json& own = data["trials"][0]["annotation"];
  const std::vector<std::uint8_t> cuts = replay_test::decode_bytes(own["cuts"]);
  int begins = 0;
  for (const std::uint8_t flag : cuts) begins += flag & 1;
  EXPECT_GT(begins, 2) << "the slow middle of the second run cuts it";
}

TEST_F(AnnotationPageData, TheLevelsAsGivenThenAsTheFileHasThemAndTheFileAsItIs) {
  const std::string segments = "file,level,label,start,end\nruns.svc,letter,a,1,1.04\nruns.svc,word,w,1,1.11\n"
                               "runs.svc,stroke,s,1,1.02\n";
  write("s.csv", segments);
  MovieSettings settings;
  settings.annotate = true;
  settings.segments = (folder / "s.csv").string();
  settings.levels = {"word", "letter"};
  const nlohmann::json data = page_data(settings);
  EXPECT_EQ(data["annotation"]["levels"], nlohmann::json({"word", "letter", "stroke"}));
  EXPECT_EQ(data["annotation"]["segments_csv"], segments);
  EXPECT_EQ(data["annotation"]["segments_name"], "s.csv");
  // The ink keeps its plain shading: the segments are the editor's, not the picture's.
  EXPECT_FALSE(data.contains("palette") && !data["palette"].is_null());
}

// Without a segments file the page opens with the trials' own segments (a UNIPEN file's
// .SEGMENT lines), written as a segments file of them; the levels are theirs, top first.
TEST_F(AnnotationPageData, AUnipenFileOpensWithItsOwnSegments) {
  write("w.unp", ".COORD X Y T\n.SEGMENT WORD 0 ? \"on\"\n.SEGMENT WORD 1 ? \"in\"\n.SEGMENT CHARACTER 0 ? \"o\"\n"
                 ".PEN_DOWN\n0 0 0\n10 0 10\n20 0 20\n.PEN_DOWN\n50 0 50\n60 0 60\n");
  MovieSettings settings;
  settings.annotate = true;
  RunObserver quiet;
  run_movie({{{(folder / "w.unp").string(), trial.string()}, settings}, page.string()}, quiet);
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  EXPECT_EQ(data["annotation"]["levels"], nlohmann::json({"word", "character"}));
  const std::string csv = data["annotation"]["segments_csv"];
  EXPECT_THAT(csv, testing::StartsWith("file,level,label,start,end\nw.unp,word,on,"));
  EXPECT_THAT(csv, testing::HasSubstr("\nw.unp,word,in,"));
  EXPECT_THAT(csv, testing::HasSubstr("\nw.unp,character,o,"));
  EXPECT_EQ(data["annotation"]["segments_name"], "");
}

// What the page keeps without showing is said: a segment that names no trial given, a level
// that --levels leaves out.
TEST_F(AnnotationPageData, SegmentsThePageCannotShowAreWarnedOf) {
  write("s.csv", "file,level,label,start,end\nruns.svc,letter,a,1,1.04\nelse.svc,word,w,1,2\n");
  MovieSettings settings;
  settings.annotate = true;
  settings.segments = (folder / "s.csv").string();
  settings.levels = {"letter"};
  settings.black_pressure = 400;  // the trial's pressures shaded, so that nothing else is warned of
  const PreparedTrials prepared = load_and_prepare_trials({trial.string()}, page.string(), settings);
  EXPECT_THAT(prepared.load_warnings,
              testing::ElementsAre(testing::HasSubstr("line 3: the level word is not among --levels"),
                                   testing::AllOf(testing::HasSubstr("line 3"),
                                                  testing::HasSubstr("it names no trial given (the page keeps it, and saves it)"))));
}

TEST_F(AnnotationPageData, ThePlainPageHasNoEditor) {
  const nlohmann::json data = page_data({});
  EXPECT_FALSE(data.contains("annotation"));
  EXPECT_FALSE(data["trials"][0].contains("annotation"));
  EXPECT_THAT(replay_test::read_text(page), testing::Not(testing::HasSubstr("window.vovirido")));
  EXPECT_THAT(replay_test::read_text(page), testing::Not(testing::HasSubstr("REPLAY_ANNOTATOR")));
}

TEST_F(AnnotationPageData, SettingsThatMakeNoAnnotationPageAreRefused) {
  write("bad.csv", "file,level,label,start,end\nruns.svc,letter,a,1,x\n");
  struct Case {
    const char* name;
    MovieSettings settings;
    std::string output;
    std::string message;
  };
  MovieSettings side_by_side;
  side_by_side.annotate = true;
  side_by_side.side_by_side = "2";
  MovieSettings levels_alone;
  levels_alone.levels = {"word"};
  MovieSettings annotate;
  annotate.annotate = true;
  MovieSettings bad_file = annotate;
  bad_file.segments = (folder / "bad.csv").string();
  const std::vector<Case> cases = {
      {"side by side", side_by_side, "page.html", "Setting 'annotate' edits the segments of one trial at a time"},
      {"levels alone", levels_alone, "page.html", "Setting 'levels' orders the annotation page's tracks: give 'annotate' too."},
      {"a movie", annotate, "movie.mp4", "Setting 'annotate' makes an annotation page: give an output file ending in .html."},
      {"a bad file", bad_file, "page.html", "bad.csv, line 2, column end: \"x\""},
  };
  for (const Case& c : cases) {
    RunObserver quiet;
    std::vector<TrialSource> trials{trial.string(), trial.string()};
    try {
      run_movie({{trials, c.settings}, (folder / c.output).string()}, quiet);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const MoviePlotterError& error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(c.message)) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / c.output)) << c.name;
  }
}

}  // namespace
}  // namespace vovirido
