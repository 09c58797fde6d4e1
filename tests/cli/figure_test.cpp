// vovirido-figure as scripts use it: files by extension and name, usage errors, and the record
// of how each picture was made, read back from the files; the same record in the movie's
// dry run and in the movie itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "command_process.h"
#include "pipe_reader.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using nlohmann::json;
using testing::HasSubstr;

const char* const kPointFile = "x,y,pressure,time\n0,0,50,0\n10,5,50,0.5\n20,0,80,1\n";
const char* const kUsageHint =
    "Usage: vovirido-figure -o OUT.pdf|OUT.svg|OUT.png [options] TRIAL.csv [TRIAL.csv ...]\n"
    "Run with --help for more information.\n";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class FigureCommandTest : public testing::Test {
 protected:
  FigureCommandTest() {
    folder.write("a.csv", kPointFile);
    folder.write("b.csv", kPointFile);
    folder.write("c.csv", "x,y,pressure,time\n0,0,50,0\n40,5,50,0.5\n");
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TrialFolder folder;
};

struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  std::string complaint;  // the first line of standard error
};

class FigureUsageTest : public FigureCommandTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(FigureUsageTest, ExitsWithTwoBeforeReadingAnyTrial) {
  std::vector<std::string> args = GetParam().args;
  const CommandResult result = run_figure_command(args, folder.path());
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vovirido-figure: " + GetParam().complaint + "\n" + kUsageHint);
  EXPECT_EQ(files(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FigureUsageTest,
    testing::Values(
        UsageCase{"SeveralTrialsInOnePng", {"-o", "f.png", "a.csv", "b.csv"},
                  "2 trials make 2 pictures, and a .png file holds one: use --grid for a contact sheet, or put "
                  "{stem} or {n} in the output name for one file per trial."},
        UsageCase{"GridTooSmallForOneSvg", {"-o", "f.svg", "--grid", "1x2", "a.csv", "b.csv", "c.csv"},
                  "The grid 1x2 puts 3 trials on 2 sheets, and a .svg file holds one: put {n} in the output name "
                  "for one file per sheet, or use a larger grid."},
        UsageCase{"BadGrid", {"-o", "f.pdf", "--grid", "2by2", "a.csv"},
                  "The grid must be COLS or COLSxROWS, whole numbers from 1 to 1000: \"2by2\" is not."},
        UsageCase{"OtherExtension", {"-o", "f.eps", "a.csv"},
                  "The figure file must end in .pdf, .svg or .png: \"f.eps\" does not."},
        UsageCase{"MissingTrialIsNoUsageErrorButNoTrialsIs", {"-o", "f.pdf"}, "trials is required"},
        UsageCase{"DpiZero", {"-o", "f.png", "--dpi", "0", "a.csv"},
                  "--dpi: Value 0 is not a finite number greater than 0"},
        UsageCase{"SideBySideAndGrid", {"-o", "f.pdf", "--side-by-side", "2", "--grid", "2", "a.csv", "b.csv"},
                  "Trials side by side make a contact sheet of their own: ask for --side-by-side or --grid, not "
                  "both."},
        UsageCase{"OverlaidGroupsInOnePng", {"-o", "f.png", "--overlay", "--side-by-side", "1x2", "a.csv", "b.csv", "c.csv"},
                  "2 trials make 2 pictures, and a .png file holds one: use --grid for a contact sheet, or put "
                  "{stem} or {n} in the output name for one file per trial."},
        UsageCase{"StemThatWouldLeaveTheFolder", {"-o", "figs/{stem}/f.pdf", "a.csv", "...csv"},
                  "Trial 2's file has the name \"..\" before its extension, which cannot name a figure: put {n} in "
                  "the output name instead."}),
    [](const auto& info) { return info.param.name; });

TEST_F(FigureCommandTest, WritesOneFilePerTrialByStemAndSaysSo) {
  const CommandResult result = run_figure_command({"-o", "fig_{stem}.svg", "a.csv", "c.csv"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "Figure created: fig_a.svg\nFigure created: fig_c.svg\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv", "fig_a.svg", "fig_c.svg"}));
  EXPECT_THAT(read_file(folder / "fig_a.svg"),
              HasSubstr("<metadata id=\"provenance\" data-creator=\"vovirido-figure 2.0.0\">{\"program\":\"vovirido-figure\""));
}

// Overlaid, one picture per group, named by the group's first trial; side by side, one sheet
// per group.
TEST_F(FigureCommandTest, ComparedTrialsMakeOnePicturePerGroup) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"-o", "all.png", "--overlay", "a.csv", "b.csv", "c.csv"}, "Figure created: all.png\n"},
      {{"-o", "pair_{stem}.svg", "--overlay", "--side-by-side", "2x1", "--overlay-align", "start", "a.csv", "b.csv",
        "c.csv"},
       "Figure created: pair_a.svg\nFigure created: pair_c.svg\n"},
      {{"-o", "sheet{n}.png", "--side-by-side", "2x1", "a.csv", "b.csv", "c.csv"},
       "Figure created: sheet1.png\nFigure created: sheet2.png\n"},
  };
  for (const Case& c : cases) {
    const CommandResult result = run_figure_command(c.args, folder.path());
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

// A strip shows one trial's signals: with overlaid trials it is refused, naming both settings.
TEST_F(FigureCommandTest, StripWithOverlaidTrialsIsRefused) {
  const CommandResult result =
      run_figure_command({"-o", "f.pdf", "--overlay", "--strip", "speed", "a.csv", "b.csv"}, folder.path());
  EXPECT_NE(result.exit_status, 0);
  EXPECT_THAT(result.err, HasSubstr("Settings 'strip' and 'overlay' do not go together"));
  EXPECT_EQ(files(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
}

struct RefusedCase {
  std::string name;
  std::vector<std::string> args;
  std::string error;  // the end of standard error
};

class FigureRefusedTest : public FigureCommandTest, public testing::WithParamInterface<RefusedCase> {};

// Trials whose names end in .pdf are read by their content; the figures must never replace them.
TEST_P(FigureRefusedTest, WritesNothingAndLeavesTheInputsAsTheyWere) {
  std::filesystem::create_directories(folder / "out");
  folder.write("out/p1.pdf", kPointFile);
  folder.write("out/p2.pdf", kPointFile);
  const CommandResult result = run_figure_command(GetParam().args, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, testing::EndsWith(GetParam().error));
  EXPECT_EQ(files(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv", "out"}));
  EXPECT_EQ(read_file(folder / "out/p1.pdf"), kPointFile);
  EXPECT_EQ(read_file(folder / "out/p2.pdf"), kPointFile);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FigureRefusedTest,
    testing::Values(
        RefusedCase{"NameFromAPatternIsAnInput", {"-o", "out/p{n}.pdf", "out/p2.pdf", "out/p1.pdf"},
                    "Error: Cannot write the figure: the output \"out/p1.pdf\" is the point file of trial 2.\n"},
        RefusedCase{"LiteralNameIsAnInput", {"-o", "out/p1.pdf", "a.csv", "out/p1.pdf"},
                    "Error: Cannot write the figure: the output \"out/p1.pdf\" is the point file of trial 2.\n"},
        RefusedCase{"PageOfAHugeGrid", {"-o", "big.pdf", "--grid", "1000x1000", "a.csv"},
                    "inches, and a page can be at most 200 inches a side.\n"},
        // A dry run makes every check of a run.
        RefusedCase{"DryRunOfAnInput", {"--dry-run", "-o", "out/p{n}.pdf", "out/p2.pdf", "out/p1.pdf"},
                    "Error: Cannot write the figure: the output \"out/p1.pdf\" is the point file of trial 2.\n"},
        RefusedCase{"DryRunOfAHugeGrid", {"--dry-run", "-o", "big.pdf", "--grid", "1000x1000", "a.csv"},
                    "inches, and a page can be at most 200 inches a side.\n"},
        RefusedCase{"ProgressOfAHugeGrid", {"--progress", "json", "-o", "big.pdf", "--grid", "1000x1000", "a.csv"},
                    "inches, and a page can be at most 200 inches a side.\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(FigureCommandTest, DryRunListsTheFilesWithTheirPagesAndWritesNone) {
  const CommandResult result =
      run_figure_command({"--dry-run", "--no-titles", "-o", "fig_{stem}.svg", "a.csv", "c.csv"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const nlohmann::json record = nlohmann::json::parse(result.out);
  EXPECT_EQ(record["output"], "fig_{stem}.svg");
  EXPECT_EQ(record["files"], nlohmann::json::parse(R"([{"path": "fig_a.svg", "format": "svg", "pages": [[0]]},
                                                      {"path": "fig_c.svg", "format": "svg", "pages": [[1]]}])"));
  EXPECT_EQ(record["trials"][1]["source"], "c.csv");
  EXPECT_EQ(record["trials"][1]["points_loaded"], 2);
  EXPECT_EQ(record["provenance"]["program"], "vovirido-figure");
  EXPECT_EQ(files(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));

  const CommandResult sheet =
      run_figure_command({"--dry-run", "--no-titles", "-o", "s.pdf", "--grid", "2x1", "a.csv", "b.csv", "c.csv"},
                         folder.path());
  ASSERT_EQ(sheet.exit_status, 0) << sheet.err;
  EXPECT_EQ(nlohmann::json::parse(sheet.out)["files"][0]["pages"], nlohmann::json::parse("[[0, 1], [2]]"));
}

// --progress json counts the files as each is in place, and ends with the last of them.
TEST_F(FigureCommandTest, ProgressJsonCountsTheFilesWritten) {
  const CommandResult result =
      run_figure_command({"--progress", "json", "-o", "fig_{stem}.svg", "a.csv", "b.csv", "c.csv"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "{\"file\":0,\"files\":3,\"percent\":0}\n{\"file\":1,\"files\":3,\"percent\":33}\n"
            "{\"file\":2,\"files\":3,\"percent\":67}\n{\"file\":3,\"files\":3,\"percent\":100}\n");
  const CommandResult failed =
      run_figure_command({"--progress", "json", "-o", "f.pdf", "--grid", "1000x1000", "a.csv"}, folder.path());
  EXPECT_EQ(failed.exit_status, 1);
  EXPECT_THAT(failed.out, testing::StartsWith("{\"error\":\"Cannot write the figure \\\"f.pdf\\\": its pages would be"));
}

TEST_F(FigureCommandTest, FoldersOfAPatternAreMade) {
  const CommandResult result = run_figure_command({"-q", "-o", "figs/{stem}/page.svg", "a.csv", "c.csv"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "figs/a/page.svg"));
  EXPECT_TRUE(std::filesystem::exists(folder / "figs/c/page.svg"));
}

TEST_F(FigureCommandTest, PdfContactSheetCarriesEverySettingAndTheTrialFiles) {
  const CommandResult result = run_figure_command(
      {"-q", "-o", "sheet.pdf", "--grid", "2x1", "--same-scale", "--invert", "--no-titles", "a.csv", "b.csv", "c.csv"},
      folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const CommandResult info = run_program({"pdfinfo", "sheet.pdf"}, folder.path());
  EXPECT_THAT(info.out, HasSubstr("Pages:           2\n"));
  const std::size_t start = info.out.find("Subject:") + 17;
  const json record = json::parse(info.out.substr(start, info.out.find('\n', start) - start));
  EXPECT_EQ(record["program"], "vovirido-figure");
  EXPECT_EQ(record["version"], "2.0.0");
  EXPECT_EQ(record["settings"]["same_scale"], true);
  EXPECT_EQ(record["settings"]["invert"], true);
  EXPECT_EQ(record["settings"]["titles"], nullptr);
  EXPECT_EQ(record["settings"]["grid"], "2x1");
  EXPECT_EQ(record["settings"]["point_size"], 5.0);
  ASSERT_EQ(record["trials"].size(), 3u);
  EXPECT_EQ(record["trials"][2]["file"], "c.csv");
  EXPECT_EQ(record["trials"][2]["size"], std::filesystem::file_size(folder / "c.csv"));
  EXPECT_THAT(record["trials"][2]["modified"].get<std::string>(),
              testing::MatchesRegex("20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z"));
}

TEST_F(FigureCommandTest, UnreadableTrialFailsWithStatusOneAndNoFile) {
  const CommandResult result = run_figure_command({"-o", "f{n}.png", "a.csv", "missing.csv"}, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, testing::EndsWith("Error: Cannot open 'missing.csv': No such file or directory\n"));
  EXPECT_EQ(files(), (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));
}

TEST_F(FigureCommandTest, MovieDryRunPrintsTheRecordTheMovieCarries) {
  const std::vector<std::string> args{"-q", "-o", "m.mkv", "--fps", "10", "a.csv", "b.csv"};
  std::vector<std::string> dry = args;
  dry.insert(dry.begin(), "--dry-run");
  const CommandResult report = run_movie_command(dry, folder.path());
  ASSERT_EQ(report.exit_status, 0) << report.err;
  const json provenance = json::parse(report.out)["provenance"];
  EXPECT_EQ(provenance["program"], "vovirido-movie");
  EXPECT_EQ(provenance["settings"]["fps"], 10.0);
  EXPECT_EQ(provenance["settings"]["output"], "m.mkv");
  EXPECT_EQ(provenance["settings"]["titles"], json::array({"Trial #NA", "Trial #NA"}));
  EXPECT_EQ(provenance["settings"]["title_format"], "Trial #{trial_id}");
  EXPECT_EQ(provenance["trials"][1]["size"], std::string(kPointFile).size());

  ASSERT_EQ(run_movie_command(args, folder.path()).exit_status, 0);
  const CommandResult probe =
      run_program({"ffprobe", "-v", "error", "-show_entries", "format_tags=comment", "-of", "json", "m.mkv"},
                  folder.path());
  ASSERT_EQ(probe.exit_status, 0) << probe.err;
  EXPECT_EQ(json::parse(json::parse(probe.out)["format"]["tags"]["COMMENT"].get<std::string>()), provenance);
}

// A named pipe at the output stays a pipe: a figure is streamed into it, and a movie whose
// format needs to seek fails with the encoder's reason instead of replacing it by a file.
TEST(StreamOutputTest, NamedPipesStayPipes) {
  const struct {
    bool figure;
    std::string output;
    int status;
    std::string start;  // of what the pipe receives
  } cases[] = {
      {true, "pipe.svg", 0, "<?xml"},
      {false, "pipe.mp4", 1, ""},
  };
  for (const auto& c : cases) {
    TrialFolder folder;
    folder.write("a.csv", kPointFile);
    PipeReader pipe(folder / c.output);
    ASSERT_TRUE(pipe.ready());
    const std::vector<std::string> args = {"-q", "--no-titles", "-o", c.output, "a.csv"};
    const CommandResult r = c.figure ? run_figure_command(args, folder.path()) : run_movie_command(args, folder.path());
    EXPECT_EQ(r.exit_status, c.status) << c.output << ": " << r.err;
    EXPECT_EQ(pipe.stop().substr(0, c.start.size()), c.start) << c.output;
    EXPECT_EQ(std::filesystem::symlink_status(folder / c.output).type(), std::filesystem::file_type::fifo) << c.output;
  }
}

}  // namespace
}  // namespace vovirido::cli_test
