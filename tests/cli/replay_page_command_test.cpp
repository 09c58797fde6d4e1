// vovirido-movie writing a replay page: its data are the dry run's trials and frame, with the
// titles of trials.csv and the command's options.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using nlohmann::json;

// Runs the movie command to write HTML replay pages, then checks the JSON embedded in each page
// against what the same arguments print with --dry-run. The dry run's record is the reference for
// canvas size, titles, point counts and the frames of compared trials, so little is written out as
// fixed numbers. page_data cuts the JSON out of the HTML, and TrialFolder gives each run a folder
// to write into. Other tests cover a grid that must fail without leaving a file, and the
// annotation data of an editor page.
const std::filesystem::path kExamples = std::filesystem::path(VOVIRIDO_SOURCE_DIR) / "examples";

// Takes the JSON between the replay-data script tag and the first closing script tag after it. The
// page must hold the opening tag, and the data cannot contain a literal closing tag, as the cut
// would end there and the parse would throw.
json page_data(const std::string& html) {
  const std::string opening = "<script type=\"application/json\" id=\"replay-data\">";
  const std::size_t begin = html.find(opening) + opening.size();
  return json::parse(html.substr(begin, html.find("</script>", begin) - begin));
}

TEST(ReplayPageCommandTest, WritesTheDryRunsTrialsWithTheirTitles) {
  TrialFolder folder;
  // The upper-case extension is deliberate input: the command must still choose a replay page, and
  // print the name as it was given.
  std::vector<std::string> args{"-o", "Replay.HTML", "--invert", "--speedup-factor", "2",
                                (kExamples / "trial_01.csv").string(), (kExamples / "trial_03.csv").string()};
  const CommandResult run = run_movie_command(args, folder.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, testing::EndsWith("] 100%\nReplay page created: Replay.HTML\n"));

  // The dry run repeats the same arguments with one flag in front, so a difference between page
  // and plan cannot come from different options.
  args.insert(args.begin(), "--dry-run");
  const CommandResult dry = run_movie_command(args, folder.path());
  ASSERT_EQ(dry.exit_status, 0) << dry.err;
  const json plan = json::parse(dry.out);

  const std::string html = folder.read("Replay.HTML");
  EXPECT_THAT(html, testing::StartsWith("<!DOCTYPE html>"));
  // Self-contained: nothing names another file or address.
  EXPECT_THAT(html, testing::Not(testing::ContainsRegex("(src|href)=")));
  // The parsed data is const, and nlohmann's const operator[] on a missing key is undefined, so
  // the lookups below count on these keys being present.
  const json data = page_data(html);
  EXPECT_EQ(data["width"], plan["canvas"]["width_px"]);
  EXPECT_EQ(data["height"], plan["canvas"]["height_px"]);
  EXPECT_EQ(data["background"], 0.0);
  // The factor was passed as the text "2" and must arrive as a number.
  EXPECT_EQ(data["speedup"], 2.0);
  EXPECT_EQ(data["timeline"].size(), plan["timeline"].size());
  // An assertion that stops the test, because the loop indexes trials 0 and 1 directly.
  ASSERT_EQ(data["trials"].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(data["trials"][i]["title"], plan["trials"][i]["title"]);
    EXPECT_EQ(data["trials"][i]["count"], plan["trials"][i]["points_retained"]);
  }
  // The trial was given by its full path under the examples, and the page must show its file name
  // alone.
  EXPECT_EQ(data["trials"][0]["source"], "trial_01.csv");
  // The provenance is itself JSON text stored in a string, so it is searched for a quoted key and
  // value instead of being indexed.
  EXPECT_THAT(data["provenance"].get<std::string>(), testing::HasSubstr("\"output\":\"Replay.HTML\""));
}

// Trials compared make a page as they make a movie: the dry run's frame, groups and cells,
// each cell's first and last draw frame at the page's times.
TEST(ReplayPageCommandTest, ComparedTrialsMakeThePageOfTheDryRunsGroups) {
  const std::vector<std::vector<std::string>> comparisons = {
      {"--side-by-side", "2x1", "--align", "end"}, {"--side-by-side", "2", "--time", "normalised"}, {"--overlay"}};
  for (const std::vector<std::string>& comparison : comparisons) {
    SCOPED_TRACE(testing::PrintToString(comparison));
    // A new folder for each comparison, so that a page left by the comparison before cannot be
    // read in place of one that was not written.
    TrialFolder folder;
    std::vector<std::string> args{"-o", "compared.html"};
    args.insert(args.end(), comparison.begin(), comparison.end());
    for (const char* trial : {"trial_01.csv", "trial_02.csv", "trial_03.csv"}) args.push_back((kExamples / trial).string());
    const CommandResult run = run_movie_command(args, folder.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_THAT(run.out, testing::EndsWith("Replay page created: compared.html\n"));
    args.insert(args.begin(), "--dry-run");
    const CommandResult dry = run_movie_command(args, folder.path());
    ASSERT_EQ(dry.exit_status, 0) << dry.err;
    const json plan = json::parse(dry.out);
    const json data = page_data(folder.read("compared.html"));
    EXPECT_EQ(data["width"], plan["canvas"]["width_px"]);
    EXPECT_EQ(data["height"], plan["canvas"]["height_px"]);
    EXPECT_EQ(data["comparison"]["mode"], plan["comparison"]["mode"]);
    const double fps = data["fps"];
    ASSERT_EQ(data["comparison"]["groups"].size(), plan["comparison"]["groups"].size());
    for (std::size_t g = 0; g < plan["comparison"]["groups"].size(); ++g) {
      const json& cells = plan["comparison"]["groups"][g]["cells"];
      // Gathers the trial numbers of the group's cells in cell order; comparing arrays checks
      // which trials the page puts together and their order too.
      json trials = json::array();
      for (const json& cell : cells) trials.push_back(cell["trial"]);
      EXPECT_EQ(data["comparison"]["groups"][g]["trials"], trials);
      for (const json& cell : cells) {
        // A cell names its trial by position in the page's whole trial list, not by position
        // within the group.
        const json& trial = data["trials"][cell["trial"].get<std::size_t>()];
        // The page holds seconds and the plan holds frames, so times are multiplied by fps. With
        // fps 10, a first frame of 20 and 5 draw frames, the start is 2.0 s and the last draw
        // frame is 20 + 5 - 1 = 24, at 2.4 s. The tolerance absorbs floating-point rounding.
        EXPECT_NEAR(trial["draw_start"].get<double>() * fps, cell["first_draw_frame"].get<double>(), 1e-6);
        EXPECT_NEAR(trial["last_draw_frame"].get<double>() * fps,
                    cell["first_draw_frame"].get<double>() + cell["draw_frames"].get<double>() - 1, 1e-6);
      }
    }
  }
}

// A page of a grid no frame can hold fails as the movie does, instead of a blank page.
TEST(ReplayPageCommandTest, AGridTooLargeForAFrameWritesNoPage) {
  TrialFolder folder;
  const CommandResult run = run_movie_command(
      {"-o", "grid.html", "--side-by-side", "1000x1000", (kExamples / "trial_01.csv").string()}, folder.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_THAT(run.err, testing::HasSubstr("1000x1000 cells of"));
  // The status and message alone would not show whether an empty or partial page was left behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "grid.html"));
}

}  // namespace
}  // namespace vovirido::cli_test

namespace vovirido::cli_test {
namespace {

// --annotate with --segments and --levels: the page opens with the file's segments on the
// levels in the given order; the options go into the provenance only when given.
TEST(ReplayPageCommandTest, AnnotateMakesTheEditorPageWithTheSegmentsAndLevels) {
  TrialFolder folder;
  const std::string segments = (kExamples / "segments" / "words.csv").string();
  // The levels are given as "line,word", and the page must keep that order: the expected value is
  // a JSON array, which compares element by element.
  const CommandResult run = run_movie_command({"-o", "words.html", "--annotate", "--segments", segments, "--levels",
                                               "line,word", (kExamples / "trial_01.csv").string()},
                                              folder.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string html = folder.read("words.html");
  const json data = page_data(html);
  EXPECT_EQ(data["annotation"]["levels"], json({"line", "word"}));
  EXPECT_EQ(data["annotation"]["segments_name"], "words.csv");
  EXPECT_EQ(data["trials"][0]["annotation"]["file"], "trial_01.csv");
  EXPECT_THAT(html, testing::Not(testing::ContainsRegex("(src|href)=")));
  EXPECT_THAT(data["provenance"].get<std::string>(), testing::HasSubstr("\"annotate\":true"));

  const CommandResult plain = run_movie_command({"-o", "plain.html", (kExamples / "trial_01.csv").string()}, folder.path());
  ASSERT_EQ(plain.exit_status, 0) << plain.err;
  EXPECT_THAT(page_data(folder.read("plain.html"))["provenance"].get<std::string>(),
              testing::Not(testing::HasSubstr("annotate")));

  // The same option with a movie as output must be refused, with a message that tells the user
  // which extension to give.
  const CommandResult movie = run_movie_command({"-o", "m.mp4", "--annotate", (kExamples / "trial_01.csv").string()}, folder.path());
  EXPECT_NE(movie.exit_status, 0);
  EXPECT_THAT(movie.err, testing::HasSubstr("give an output file ending in .html"));
}

}  // namespace
}  // namespace vovirido::cli_test
