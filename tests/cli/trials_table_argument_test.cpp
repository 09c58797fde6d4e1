// A trials.csv among the trial files, as a shell glob (p01/*.csv) or a plan's glob takes it
// along, titles the trials and is never read as one: every command leaves it out with a note.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

const char* const kTrial = "x,y,pressure,time\n0,0,50,0\n10,5,50,0.1\n20,5,60,0.2\n";
const char* const kTitles = "traj_file_name,trial_id\ntrial_01.csv,12\ntrial_02.csv,13\n";

struct TableCase {
  std::string name;
  std::vector<std::string> argv;  // run in a folder with p01/trial_01.csv, p01/trial_02.csv, p01/trials.csv
  std::string note;               // the note on standard error
  std::string output;             // a file the run must make; empty: none
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

class TrialsTableArgumentTest : public testing::TestWithParam<TableCase> {};

TEST_P(TrialsTableArgumentTest, LeavesTheTableOutWithANote) {
  TrialFolder folder;
  std::filesystem::create_directories(folder / "p01");
  folder.write("p01/trial_01.csv", kTrial);
  folder.write("p01/trial_02.csv", kTrial);
  folder.write("p01/trials.csv", kTitles);
  folder.write("plan.csv", "output,trials\nall.mp4,p01/*.csv\n");

  const CommandResult result = run_program(GetParam().argv, folder.path());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.err.find(GetParam().note + "\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Error"), std::string::npos) << result.err;
  if (!GetParam().output.empty()) {
    EXPECT_TRUE(std::filesystem::exists(folder / GetParam().output));
  }
}

const std::string kNote = "Note: skipped p01/trials.csv: it titles the trials and is no trial";
const std::string kPlanNote = "Note: plan.csv, line 2: skipped p01/trials.csv: it titles the trials and is no trial";

INSTANTIATE_TEST_SUITE_P(
    Commands, TrialsTableArgumentTest,
    testing::Values(
        // As a shell expands p01/*.csv: the table between the trials.
        TableCase{"Movie",
                  {VOVIRIDO_MOVIE_EXE, "-q", "--fps", "5", "--plot-area-max-size", "1", "1", "-o", "all.mp4",
                   "p01/trial_01.csv", "p01/trials.csv", "p01/trial_02.csv"},
                  kNote, "all.mp4"},
        TableCase{"Overlay",
                  {VOVIRIDO_MOVIE_EXE, "--dry-run", "--overlay", "-o", "all.mp4", "p01/trial_01.csv",
                   "p01/trial_02.csv", "p01/TRIALS.CSV"},
                  "Note: skipped p01/TRIALS.CSV: it titles the trials and is no trial", ""},
        TableCase{"Figure",
                  {VOVIRIDO_FIGURE_EXE, "-q", "-o", "all.svg", "p01/trial_01.csv", "p01/trials.csv"}, kNote,
                  "all.svg"},
        TableCase{"Measure", {VOVIRIDO_MEASURE_EXE, "-o", "m.csv", "p01/trials.csv", "p01/trial_01.csv"}, kNote,
                  "m.csv"},
        TableCase{"MoviePlan", {VOVIRIDO_MOVIE_EXE, "--no-titles", "--plan", "plan.csv", "--dry-run"}, kPlanNote, ""},
        TableCase{"MeasurePlan", {VOVIRIDO_MEASURE_EXE, "--plan", "plan.csv", "-o", "m.csv"}, kPlanNote, "m.csv"}),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vovirido::cli_test
