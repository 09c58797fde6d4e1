// Failures: "Error: " and the message on standard error, exit status 1, no movie.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

const char* const kPointFile = "x,y,pressure,time\n0,0,50,0\n10,5,50,1\n";

struct FailureCase {
  std::string name;
  std::map<std::string, std::string> files;  // written into the trial folder
  std::vector<std::string> args;             // after -o m.mp4
  std::string err;                           // all of standard error
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, ReportsTheMessageAndExitsWithOne) {
  TrialFolder folder;
  for (const auto& [name, text] : GetParam().files) folder.write(name, text);
  std::vector<std::string> args{"-o", "m.mp4"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());

  for (const char* mode : {"run", "dry run"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> mode_args = args;
    if (std::string(mode) == "dry run") mode_args.insert(mode_args.begin(), "--dry-run");
    const CommandResult result = run_movie_command(mode_args, folder.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_THAT(result.out, testing::Not(testing::HasSubstr("Movie created")));
    EXPECT_FALSE(std::filesystem::exists(folder / "m.mp4"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTest,
    testing::Values(
        FailureCase{"MissingFile",
                    {{"a.csv", kPointFile}},
                    {"--title-format", "Plain", "a.csv", "missing.csv"},
                    "Error: Cannot open 'missing.csv': No such file or directory\n"},
        // The titles are resolved before any trial is loaded, so their warnings come first.
        FailureCase{"MissingFileAfterTitleWarnings",
                    {},
                    {"missing.csv"},
                    "Warning: No trials.csv found for missing.csv. Using NA.\n"
                    "Error: Cannot open 'missing.csv': No such file or directory\n"},
        FailureCase{"MissingColumn",
                    {{"a.csv", kPointFile}, {"b.csv", "x,y,pressure\n0,0,50\n"}},
                    {"--no-titles", "a.csv", "b.csv"},
                    "Error: CSV file must contain 'x', 'y', 'pressure', and 'time' columns. (found: x, y, pressure; for other "
                    "tables use --format or --columns) (trial 2: b.csv)\n"},
        // Frames beyond what H.264 carries fail at once, in a dry run too, before any frame.
        FailureCase{"FramesTooLarge",
                    {{"a.csv", kPointFile}},
                    {"--no-titles", "--plot-area-max-size", "120", "100", "a.csv"},
                    "Error: Cannot write the movie: its frames would be 8244x7224 pixels; H.264 carries at most "
                    "139,264 macroblocks of 16x16 pixels (about 35.6 megapixels) and no side above 8192 pixels. "
                    "Choose a smaller plot area.\n"},
        // Compared side by side, the frame is the whole grid, each cell within the limit.
        FailureCase{"GridOfCellsTooLarge",
                    {{"a.csv", kPointFile}},
                    {"--no-titles", "--side-by-side", "300x300", "a.csv"},
                    "Error: Cannot write the movie: its frames would be 103200x93600 pixels, 300x300 cells of "
                    "344x312; H.264 carries at most 139,264 macroblocks of 16x16 pixels (about 35.6 megapixels) "
                    "and no side above 8192 pixels. Choose a smaller plot area or fewer cells side by side.\n"},
        FailureCase{"RowOfCellsTooWide",
                    {{"a.csv", kPointFile}},
                    {"--no-titles", "--side-by-side", "24", "a.csv", "a.csv"},
                    "Error: Cannot write the movie: its frames would be 8256x312 pixels, 24x1 cells of 344x312; "
                    "H.264 carries at most 139,264 macroblocks of 16x16 pixels (about 35.6 megapixels) and no "
                    "side above 8192 pixels. Choose a smaller plot area or fewer cells side by side.\n"},
        FailureCase{"NoValidPoints",
                    {{"a.csv", "x,y,pressure,time,on_paper\n0,0,50,0,0\n"}},
                    {"--no-titles", "a.csv"},
                    "Error: No valid points loaded from CSV. (trial 1: a.csv)\n"},
        FailureCase{"TrialsTableWithoutFileColumn",
                    {{"a.csv", kPointFile}, {"trials.csv", "file,trial_id\na.csv,3\n"}},
                    {"a.csv"},
                    "Error: trials.csv missing required column 'traj_file_name'\n"},
        FailureCase{"UnknownKeyword",
                    {{"a.csv", kPointFile}, {"trials.csv", "traj_file_name,trial_id\na.csv,3\n"}},
                    {"--title-format", "Session {session}", "a.csv"},
                    "Error: Keyword 'session' not found in trials.csv\n"
                    "trials.csv has the columns traj_file_name, trial_id: name them in --title-format, or give "
                    "--no-titles\n"},
        // The default format reads trial_id, which a table of a device's own need not have.
        FailureCase{"TableWithoutTrialId",
                    {{"a.csv", kPointFile}, {"trials.csv", "traj_file_name,participant\na.csv,P1\n"}},
                    {"a.csv"},
                    "Error: Keyword 'trial_id' not found in trials.csv\n"
                    "trials.csv has the columns traj_file_name, participant: name them in --title-format, or "
                    "give --no-titles\n"},
        // A malformed recording fails the whole movie, even after good trials.
        FailureCase{"MalformedSvc",
                    {{"a.csv", kPointFile}, {"b.svc", "2\n1 2 1000 1 0 0 5\n1 2 1008 1 0\n"}},
                    {"--no-titles", "a.csv", "b.svc"},
                    "Error: b.svc, line 3: expected 7 values (X Y timestamp button azimuth altitude pressure) "
                    "but found 5\n"},
        FailureCase{"MalformedInkml",
                    {{"c.inkml", "<ink>\n<trace>1 2,\n3 4</trace>\n<trace>5</trace></ink>\n"}},
                    {"--no-titles", "--sample-rate", "100", "c.inkml"},
                    "Error: c.inkml: <trace> at line 4, column 2: point 1 has 1 value but the trace format has 2 "
                    "channels\n"},
        FailureCase{"HoverOnly",
                    {{"d.txyp", "T\tX\tY\tP\n0\t1\t1\t0\n"}},
                    {"--no-titles", "d.txyp"},
                    "Error: d.txyp: the recording has no samples on the surface\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A missing folder is made (output_folder_test.cpp); one that cannot be made, here because a
// file has its name, fails the run before its first frame.
TEST(OutputFailureTest, AnOutputFolderThatCannotBeMadeFailsTheRun) {
  TrialFolder folder;
  folder.write("a.csv", kPointFile);
  const CommandResult result = run_movie_command({"-o", "a.csv/m.mp4", "--no-titles", "a.csv"}, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, testing::StartsWith("Error: Cannot write the movie: "));
  EXPECT_EQ(result.out, "");  // not even the bar's 0%
}

}  // namespace
}  // namespace vovirido::cli_test
