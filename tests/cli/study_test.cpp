// Studies: many movies from a plan or from folders, re-runs that skip what is up to date,
// failures that stop nothing else, and shards of a plan, chosen directly or by a job array.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/cli/shard.h"
#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

const std::string kTrial = "x,y,pressure,time\n0,0,50,0\n10,5,50,0.1\n20,5,60,0.2\n";
// Small and short movies: every test here makes several.
const std::vector<std::string> kSmall{"--no-titles", "--plot-area-max-size", "1", "1", "--fps", "10",
                                      "--end-of-dataset-delay", "0", "--inter-dataset-delay", "0"};

// Runs vovirido-movie with `args` after kSmall, without a job array's variables from the
// environment the tests run in, and with `variables` (NAME=VALUE) set.
CommandResult run_study(const TrialFolder& folder, std::vector<std::string> args,
                        const std::vector<std::string>& variables = {}) {
  std::vector<std::string> argv{"env"};
  for (const char* name : {"SLURM_ARRAY_TASK_ID", "SLURM_ARRAY_TASK_COUNT", "SLURM_ARRAY_TASK_MIN",
                           "SLURM_ARRAY_TASK_MAX", "SLURM_ARRAY_TASK_STEP"}) {
    argv.insert(argv.end(), {"-u", name});
  }
  argv.insert(argv.end(), variables.begin(), variables.end());
  argv.push_back(VOVIRIDO_MOVIE_EXE);
  argv.insert(argv.end(), kSmall.begin(), kSmall.end());
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, folder.path());
}

// The movies a run started, from its plain progress lines, in order.
std::vector<std::string> movies_made(const CommandResult& run) {
  std::vector<std::string> made;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Making ")) made.push_back(line.substr(7));
  }
  return made;
}

std::string last_line(const std::string& text) {
  const std::size_t end = text.size() - (text.ends_with('\n') ? 1 : 0);
  const std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// A plan of `rows` movies m1.mp4 ... from trials t1.csv ...
void write_plan(const TrialFolder& folder, int rows, const std::string& extra_header = "",
                const std::map<int, std::string>& extra_cells = {}) {
  std::string plan = "output,trials" + extra_header + "\n";
  for (int row = 1; row <= rows; ++row) {
    const std::string n = std::to_string(row);
    folder.write("t" + n + ".csv", kTrial);
    plan += "m" + n + ".mp4,t" + n + ".csv";
    if (!extra_header.empty()) plan += "," + (extra_cells.contains(row) ? extra_cells.at(row) : "");
    plan += "\n";
  }
  folder.write("plan.csv", plan);
}

TEST(StudyTest, AFailingRowStopsNoOtherMovieAndIsListedAfterTheSummary) {
  TrialFolder folder;
  folder.write("good.csv", kTrial);
  folder.write("empty.csv", "x,y,pressure,time\n");
  folder.write("plan.csv",
               "output,trials\n"
               "a.mp4,good.csv\n"
               "b.mp4,empty.csv\n"
               "c.mp4,good.csv;good.csv\n");
  const CommandResult run = run_study(folder, {"--plan", "plan.csv", "-j", "2"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(last_line(run.out), "2 made, 0 up to date, 1 failed");
  EXPECT_THAT(run.err, testing::StartsWith("Failed: row 2 (plan.csv, line 3), b.mp4: "));
  EXPECT_THAT(run.err, testing::HasSubstr("empty.csv"));
  EXPECT_TRUE(std::filesystem::exists(folder / "a.mp4"));
  EXPECT_FALSE(std::filesystem::exists(folder / "b.mp4"));
  EXPECT_TRUE(std::filesystem::exists(folder / "c.mp4"));
  EXPECT_THAT(movies_made(run), testing::UnorderedElementsAre("a.mp4", "b.mp4", "c.mp4"));
}

TEST(StudyTest, ARunAgainMakesOnlyWhatAChangedFileOrCellTouches) {
  TrialFolder folder;
  write_plan(folder, 3, ",speedup-factor");
  const std::vector<std::string> args{"--plan", "plan.csv", "-j", "1"};
  const CommandResult first = run_study(folder, args);
  ASSERT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(last_line(first.out), "3 made, 0 up to date, 0 failed");

  const CommandResult again = run_study(folder, args);
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(again.out, "0 made, 3 up to date, 0 failed\n");

  // The same size, a later time: the recording was written again.
  const auto written = std::filesystem::last_write_time(folder / "t2.csv");
  std::filesystem::last_write_time(folder / "t2.csv", written + std::chrono::seconds(10));
  const CommandResult touched = run_study(folder, args);
  EXPECT_EQ(touched.exit_status, 0) << touched.err;
  EXPECT_THAT(movies_made(touched), testing::ElementsAre("m2.mp4"));
  EXPECT_EQ(last_line(touched.out), "1 made, 2 up to date, 0 failed");

  std::vector<std::filesystem::file_time_type> times;
  for (const char* trial : {"t1.csv", "t2.csv", "t3.csv"}) times.push_back(std::filesystem::last_write_time(folder / trial));
  write_plan(folder, 3, ",speedup-factor", {{3, "2"}});  // writes the same trials again: their times are put back
  for (int n = 1; n <= 3; ++n) {
    std::filesystem::last_write_time(folder / ("t" + std::to_string(n) + ".csv"), times[n - 1]);
  }
  const CommandResult changed = run_study(folder, args);
  EXPECT_EQ(changed.exit_status, 0) << changed.err;
  EXPECT_THAT(movies_made(changed), testing::ElementsAre("m3.mp4"));
  EXPECT_EQ(last_line(changed.out), "1 made, 2 up to date, 0 failed");

  const CommandResult settled = run_study(folder, args);
  EXPECT_EQ(settled.out, "0 made, 3 up to date, 0 failed\n");
  const CommandResult other_default = run_study(folder, {"--plan", "plan.csv", "-j", "1", "--point-size", "3"});
  EXPECT_EQ(last_line(other_default.out), "3 made, 0 up to date, 0 failed");
  const CommandResult forced = run_study(folder, {"--plan", "plan.csv", "-j", "1", "--point-size", "3", "--force"});
  EXPECT_EQ(last_line(forced.out), "3 made, 0 up to date, 0 failed");
}

struct ShardCase {
  std::string name;
  std::vector<std::vector<std::string>> runs;  // per job: arguments or NAME=VALUE variables
};

class ShardTest : public testing::TestWithParam<ShardCase> {};

TEST_P(ShardTest, TheShardsTogetherMakeEveryMovieOnce) {
  TrialFolder folder;
  write_plan(folder, 7);
  std::multiset<std::string> made;
  for (const std::vector<std::string>& job : GetParam().runs) {
    std::vector<std::string> args{"--plan", "plan.csv", "-j", "1"};
    std::vector<std::string> variables;
    for (const std::string& item : job) (item.starts_with("SLURM") ? variables : args).push_back(item);
    const CommandResult run = run_study(folder, args, variables);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    for (const std::string& movie : movies_made(run)) made.insert(movie);
  }
  EXPECT_EQ(made, (std::multiset<std::string>{"m1.mp4", "m2.mp4", "m3.mp4", "m4.mp4", "m5.mp4", "m6.mp4", "m7.mp4"}));
}

INSTANTIATE_TEST_SUITE_P(
    Study, ShardTest,
    testing::Values(
        ShardCase{"Option", {{"--shard", "1/3"}, {"--shard", "2/3"}, {"--shard", "3/3"}}},
        ShardCase{"TaskIdsFromZeroWithCount",
                  {{"SLURM_ARRAY_TASK_ID=0", "SLURM_ARRAY_TASK_COUNT=3"},
                   {"SLURM_ARRAY_TASK_ID=1", "SLURM_ARRAY_TASK_COUNT=3"},
                   {"SLURM_ARRAY_TASK_ID=2", "SLURM_ARRAY_TASK_COUNT=3"}}},
        ShardCase{"TaskIdsFromOneWithMinAndMax",
                  {{"SLURM_ARRAY_TASK_ID=1", "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=3"},
                   {"SLURM_ARRAY_TASK_ID=2", "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=3"},
                   {"SLURM_ARRAY_TASK_ID=3", "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=3"}}},
        ShardCase{"OptionBeforeTheVariables",
                  {{"--shard", "1/2", "SLURM_ARRAY_TASK_ID=0", "SLURM_ARRAY_TASK_COUNT=3"},
                   {"--shard", "2/2", "SLURM_ARRAY_TASK_ID=0", "SLURM_ARRAY_TASK_COUNT=3"}}}),
    [](const testing::TestParamInfo<ShardCase>& info) { return info.param.name; });

TEST(StudyTest, DryRunPrintsOneRecordPerRowOfTheShard) {
  TrialFolder folder;
  write_plan(folder, 4, ",fps", {{3, "12"}});
  const CommandResult run = run_study(folder, {"--plan", "plan.csv", "--shard", "1/2", "--dry-run"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<nlohmann::json> records;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["row"], 1);
  EXPECT_EQ(records[0]["origin"], "plan.csv, line 2");
  EXPECT_EQ(records[0]["shard"], "1/2");
  EXPECT_EQ(records[0]["up_to_date"], false);
  EXPECT_EQ(records[1]["output"], "m3.mp4");
  EXPECT_EQ(records[1]["trials"], nlohmann::json::array({"t3.csv"}));
  const std::vector<std::string> arguments = records[1]["arguments"];
  EXPECT_THAT(arguments, testing::IsSupersetOf({"--fps=12", "--no-titles=true", "--output=m3.mp4", "t3.csv"}));
  EXPECT_THAT(arguments, testing::Not(testing::Contains("--fps=10"))) << "the cell replaces the default";
  EXPECT_FALSE(std::filesystem::exists(folder / "m1.mp4"));
}

struct BadPlanCase {
  std::string name;
  std::string plan;
  std::string err;
  std::string trials_table;  // the trials.csv beside t.csv; empty: none
};

class BadPlanTest : public testing::TestWithParam<BadPlanCase> {};

TEST_P(BadPlanTest, IsReportedBeforeAnyMovieIsMade) {
  TrialFolder folder;
  folder.write("t.csv", kTrial);
  folder.write("plan.csv", GetParam().plan);
  if (!GetParam().trials_table.empty()) folder.write("trials.csv", GetParam().trials_table);
  const CommandResult run = run_study(folder, {"--plan", "plan.csv"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().err);
  EXPECT_FALSE(std::filesystem::exists(folder / "ok.mp4")) << "the good row waits for a good plan";
}

INSTANTIATE_TEST_SUITE_P(
    Study, BadPlanTest,
    testing::Values(
        BadPlanCase{"RowsWithoutTrialsOrWithBadValues",
                    "output,trials,fps,invert\n"
                    "ok.mp4,t.csv,,\n"
                    "b.mp4,missing/*.csv,,\n"
                    "c.mp4,t.csv,-5,\n"
                    "d.mp4,,,\n"
                    "e.mp4,t.csv,,maybe\n"
                    "ok.mp4,t.csv,,\n",
                    "Error: plan.csv, line 3: no trial file matches \"missing/*.csv\"\n"
                    "Error: plan.csv, line 4: --fps: Value -5 is not a finite number greater than 0\n"
                    "Error: plan.csv, line 5: no trial files\n"
                    "Error: plan.csv, line 6: Could not convert: --invert = maybe\n"
                    "Error: plan.csv, line 7: the output \"ok.mp4\" is also the output of plan.csv, line 2\n"
                    "Error: no movie was made: the plan has 5 problems\n"},
        BadPlanCase{"ColumnsThatNameNoOption",
                    "output,trials,colour,quiet\nok.mp4,t.csv,red,true\n",
                    "Error: plan.csv, line 1: column \"colour\": no option --colour\n"
                    "Error: plan.csv, line 1: column \"quiet\": --quiet is the same for every row: give it "
                    "on the command line\n"
                    "Error: no movie was made: the plan has 2 problems\n"},
        BadPlanCase{"NoTrialsColumn", "output\nok.mp4\n",
                    "Error: plan.csv, line 1: the plan has no column \"trials\"\n"
                    "Error: no movie was made: the plan has 1 problem\n"},
        BadPlanCase{"CellsHoldingMoreThanTheirOptionsValues",
                    "output,trials,plot-area-max-size,fps\n"
                    "ok.mp4,t.csv,2 1,\n"
                    "a.mp4,t.csv,5 4 --quiet --dry-run,\n"
                    "b.mp4,t.csv,5 4 --fps=1 --invert /etc/hostname,\n"
                    "c.mp4,t.csv,5,\n"
                    "d.mp4,t.csv,--help 4,\n"
                    "e.mp4,t.csv,,\"12\n\"\n"
                    "f.mp4,t.csv,,\"12 --version\"\n"
                    "g.mp4,t.csv,,--help\n",
                    "Error: plan.csv, line 3: --plot-area-max-size takes 2 values separated by spaces, not 4: "
                    "\"5 4 --quiet --dry-run\"\n"
                    "Error: plan.csv, line 4: --plot-area-max-size takes 2 values separated by spaces, not 5: "
                    "\"5 4 --fps=1 --invert /etc/hostname\"\n"
                    "Error: plan.csv, line 5: --plot-area-max-size takes 2 values separated by spaces, not 1: \"5\"\n"
                    "Error: plan.csv, line 6: --plot-area-max-size: \"--help\" is not one of its values\n"
                    "Error: plan.csv, line 7: --fps: the cell holds a control character, which no value has\n"
                    "Error: plan.csv, line 9: --fps: Value 12 --version is not a number\n"
                    "Error: plan.csv, line 10: --fps: Value --help is not a number\n"
                    "Error: no movie was made: the plan has 7 problems\n"},
        // Values each option takes but the engine refuses: found before any movie starts.
        BadPlanCase{"ValuesTheMovieRefuses",
                    "output,trials,strip,overlay\n"
                    "ok.mp4,t.csv,speed,\n"
                    "a.mp4,t.csv,jerkk,\n"
                    "b.mp4,t.csv,speed pressure,true\n",
                    "Error: plan.csv, line 3: Setting 'strip' must be a comma list of speed, pressure, vx, vy, "
                    "acceleration, jerk, altitude, azimuth, height, got \"jerkk\".\n"
                    "Error: plan.csv, line 4: Settings 'strip' and 'overlay' do not go together: a strip shows "
                    "one trial's signals under its picture, and overlaid trials share one picture. Side by side, "
                    "each cell has a strip of its own.\n"
                    "Error: no movie was made: the plan has 2 problems\n"},
        // The default format reads trial_id, which this table lacks.
        BadPlanCase{"TitlesThatCannotBeMade",
                    "output,trials,no-titles,title-format\n"
                    "ok.mp4,t.csv,false,{participant}\n"
                    "a.mp4,t.csv,false,\n",
                    "Error: plan.csv, line 3: Keyword 'trial_id' not found in trials.csv; trials.csv has the "
                    "columns traj_file_name, participant: name them in --title-format, or give --no-titles\n"
                    "Error: no movie was made: the plan has 1 problem\n",
                    "traj_file_name,participant\nt.csv,P1\n"},
        BadPlanCase{"ColumnsGivenTwice",
                    "output,trials,fps,output,fps\nok.mp4,t.csv,10,x.mp4,12\n",
                    "Error: plan.csv, line 1: the column \"output\" is given twice (columns 1 and 4)\n"
                    "Error: plan.csv, line 1: the column \"fps\" is given twice (columns 3 and 5)\n"
                    "Error: no movie was made: the plan has 2 problems\n"},
        BadPlanCase{"LineLongerThanAnyRow",
                    "output,trials,title-format\nok.mp4,t.csv," + std::string(70000, 'x') + "\n",
                    "Error: plan.csv, line 2: the line is longer than 64 KB, more than any row needs; is it the "
                    "right file?\n"
                    "Error: no movie was made: the plan has 1 problem\n"}),
    [](const testing::TestParamInfo<BadPlanCase>& info) { return info.param.name; });

TEST(StudyTest, OutputsThatAreAnInputOrAnotherRowsOutputAreLineErrors) {
  TrialFolder folder;
  folder.write("t.csv", kTrial);
  folder.write("u.mp4", kTrial);  // a trial read by its content
  std::filesystem::create_directories(folder / "movies");
  std::filesystem::create_directory_symlink("movies", folder / "mv2");
  folder.write("self.html",
               "output,trials\n"
               "movies/d.mp4,t.csv\n"
               "mv2/d.mp4,t.csv\n"
               "u.mp4,t.csv\n"
               "m.mp4,u.mp4\n"
               "self.html,t.csv\n");
  const CommandResult run = run_study(folder, {"--plan", "self.html"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Error: self.html, line 3: the output \"mv2/d.mp4\" is also the output of self.html, line 2\n"
            "Error: self.html, line 4: the output \"u.mp4\" is the trial file \"u.mp4\" of self.html, line 5\n"
            "Error: self.html, line 6: the output \"self.html\" is the plan itself\n"
            "Error: no movie was made: the plan has 3 problems\n");
  EXPECT_EQ(folder.read("u.mp4"), kTrial);
  EXPECT_FALSE(std::filesystem::exists(folder / "movies/d.mp4"));
}

TEST(StudyTest, CellsReachTheMovieAsTheirOptionsValuesAndNothingElse) {
  TrialFolder folder;
  write_plan(folder, 2, ",color-range,plot-area-max-size,title-format,strip",
             {{1, "0 100,2 1,-x {trial_id},speed pressure"}, {2, ",,,\"speed, jerk\""}});
  const CommandResult run =
      run_study(folder, {"--plan", "plan.csv", "--color-by", "time", "--color-range", "0.5", "9", "--dry-run"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::vector<std::string>> arguments;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) arguments.push_back(nlohmann::json::parse(line)["arguments"]);
  ASSERT_EQ(arguments.size(), 2u);
  const auto holds = [](const std::vector<std::string>& all, const std::vector<std::string>& part) {
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
  };
  EXPECT_TRUE(holds(arguments[0], {"--color-range", "0", "100"})) << testing::PrintToString(arguments[0]);
  EXPECT_TRUE(holds(arguments[0], {"--plot-area-max-size", "2", "1"})) << testing::PrintToString(arguments[0]);
  EXPECT_TRUE(holds(arguments[0], {"--title-format=-x {trial_id}"})) << testing::PrintToString(arguments[0]);
  EXPECT_TRUE(holds(arguments[1], {"--color-range", "0.5", "9"})) << testing::PrintToString(arguments[1]);
  EXPECT_TRUE(holds(arguments[1], {"--", "t2.csv"})) << testing::PrintToString(arguments[1]);
  // A list's values as in every cell of several values, or as on the command line.
  EXPECT_TRUE(holds(arguments[0], {"--strip=speed,pressure"})) << testing::PrintToString(arguments[0]);
  EXPECT_TRUE(holds(arguments[1], {"--strip=speed,jerk"})) << testing::PrintToString(arguments[1]);
}

// A plan row compares its trials side by side with its own cells; the other row plays them
// one after another.
TEST(StudyTest, ARowComparesItsTrialsSideBySide) {
  TrialFolder folder;
  folder.write("a.csv", kTrial);
  folder.write("b.csv", "x,y,pressure,time\n0,0,50,0\n5,10,50,0.1\n");
  folder.write("plan.csv", "output,trials,side-by-side,align\nsbs.mp4,a.csv;b.csv,2,end\nplain.mp4,a.csv;b.csv,,\n");
  const CommandResult dry = run_study(folder, {"--plan", "plan.csv", "--dry-run"});
  ASSERT_EQ(dry.exit_status, 0) << dry.err;
  std::vector<std::vector<std::string>> arguments;
  std::istringstream lines(dry.out);
  for (std::string line; std::getline(lines, line);) arguments.push_back(nlohmann::json::parse(line)["arguments"]);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_THAT(arguments[0], testing::IsSupersetOf({"--side-by-side=2", "--align=end"}));
  EXPECT_THAT(arguments[1], testing::Not(testing::Contains(testing::HasSubstr("--side-by-side"))));

  const CommandResult run = run_study(folder, {"--plan", "plan.csv"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "sbs.mp4"));
  EXPECT_TRUE(std::filesystem::exists(folder / "plain.mp4"));
}

TEST(StudyTest, FoldersOfOutputsAreMadeAndNamesArePrintedEscaped) {
  TrialFolder folder;
  folder.write("t.csv", kTrial);
  folder.write("plan.csv", "output,trials\nnew/deeper/m.mp4,t.csv\n\"a\nb\x1b.mp4\",t.csv\n");
  const CommandResult run = run_study(folder, {"--plan", "plan.csv", "-j", "1"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_THAT(movies_made(run), testing::ElementsAre("new/deeper/m.mp4", "a\\nb\\x1b.mp4"));
  EXPECT_THAT(run.out, testing::HasSubstr("Made a\\nb\\x1b.mp4 (2 of 2 movies done)\n"));
  EXPECT_TRUE(std::filesystem::exists(folder / "new/deeper/m.mp4"));
  EXPECT_TRUE(std::filesystem::exists(folder / "a\nb\x1b.mp4"));
}

TEST(StudyTest, AWarningManyMoviesGiveIsPrintedOnceWithItsCount) {
  TrialFolder folder;
  folder.write("t.csv", kTrial);
  folder.write("plan.csv", "output,trials,no-titles\nm1.mp4,t.csv,false\nm2.mp4,t.csv,false\nm3.mp4,t.csv,false\n");
  const CommandResult run = run_study(folder, {"--plan", "plan.csv", "-j", "1"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "Warning: No trials.csv found for t.csv. Using NA. (3 movies, the first m1.mp4)\n");
}

TEST(StudyTest, ARewrittenTrialOrACutMovieIsNotUpToDate) {
  TrialFolder folder;
  write_plan(folder, 3);
  const std::vector<std::string> args{"--plan", "plan.csv", "-j", "1"};
  ASSERT_EQ(last_line(run_study(folder, args).out), "3 made, 0 up to date, 0 failed");
  // Other points of the same size, at the same modification time to the nanosecond.
  const auto written = std::filesystem::last_write_time(folder / "t2.csv");
  std::string other = kTrial;
  other.replace(other.find("60"), 2, "70");
  folder.write("t2.csv", other);
  std::filesystem::last_write_time(folder / "t2.csv", written);
  // A movie cut short, as a full disk or a killed copy leaves it.
  std::filesystem::resize_file(folder / "m3.mp4", std::filesystem::file_size(folder / "m3.mp4") * 8 / 10);
  const CommandResult again = run_study(folder, args);
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_THAT(movies_made(again), testing::ElementsAre("m2.mp4", "m3.mp4"));
  EXPECT_EQ(last_line(again.out), "2 made, 1 up to date, 0 failed");
}

TEST(StudyTest, APlanThatNeverEndsIsRefused) {
  TrialFolder folder;
  const CommandResult run = run_study(folder, {"--plan", "/dev/zero"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            "Error: /dev/zero: the plan is larger than 16 MB, more than any plan holds; is it the right file?\n"
            "Error: no movie was made: the plan has 1 problem\n");
}

TEST(StudyTest, AJobArrayThatIsNoPlainRangeSuggestsShards) {
  TrialFolder folder;
  write_plan(folder, 8);
  // sbatch --array=1,3,5,7
  const CommandResult run =
      run_study(folder, {"--plan", "plan.csv"},
                {"SLURM_ARRAY_TASK_ID=3", "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=7", "SLURM_ARRAY_TASK_COUNT=4"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            "Error: SLURM_ARRAY_TASK_COUNT 4 does not match the 7 tasks from SLURM_ARRAY_TASK_MIN to "
            "SLURM_ARRAY_TASK_MAX; give --shard K/N to choose the rows of this job yourself\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "m3.mp4"));
}

TEST(StudyTest, PerFolderMakesOneMovieOfEachFoldersTrialsInNameOrder) {
  TrialFolder folder;
  for (const char* participant : {"P01", "P02"}) {
    std::filesystem::create_directories(folder / "data" / participant);
    folder.write(std::string("data/") + participant + "/b.csv", kTrial);
    folder.write(std::string("data/") + participant + "/a.csv", kTrial);
    folder.write(std::string("data/") + participant + "/trials.csv", "trial_id\n1\n");
    folder.write(std::string("data/") + participant + "/notes.txt", "not a trial");
  }
  // Recordings of generic extensions count by their content; the other files are reported.
  folder.write("data/P01/c.eptxyp", "T\tX\tY\tP\n0\t1\t2\t50\n10\t2\t3\t50\n");
  folder.write("data/P01/d.xml", "<?xml version='1.0'?>\n<ink><trace>1 2, 3 4</trace></ink>");
  folder.write("data/P01/e.dat", ".COORD X Y\n.PEN_DOWN\n1 2\n3 4\n");
  folder.write("data/P01/f.txt", "2\n1 2 1000 1 0 900 300\n2 3 1008 1 0 900 300\n");  // SVC lines
  folder.write("data/P01/settings.xml", "<config/>");
  std::filesystem::create_directories(folder / "movies");
  const CommandResult run =
      run_study(folder, {"--per-folder", "data/P*", "-o", "movies/{folder}.mp4", "-j", "2", "--dry-run"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err,
            "Note: data/P01: skipped 2 files that are no trial files: notes.txt, settings.xml\n"
            "Note: data/P02: skipped 1 file that is no trial file: notes.txt\n");
  const nlohmann::json first = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')));
  EXPECT_EQ(first["output"], "movies/P01.mp4");
  EXPECT_EQ(first["origin"], "data/P01");
  EXPECT_EQ(first["trials"], nlohmann::json::array({"data/P01/a.csv", "data/P01/b.csv", "data/P01/c.eptxyp",
                                                    "data/P01/d.xml", "data/P01/e.dat", "data/P01/f.txt"}));
  std::filesystem::remove_all(folder / "data/P01");
  std::filesystem::create_directories(folder / "data/P01");
  folder.write("data/P01/a.csv", kTrial);

  // An empty value on the command line reaches every movie as an empty value.
  const CommandResult made =
      run_study(folder, {"--per-folder", "data/P*", "-o", "movies/{folder}.mp4", "-j", "2", "--title-format", ""});
  ASSERT_EQ(made.exit_status, 0) << made.err;
  EXPECT_EQ(last_line(made.out), "2 made, 0 up to date, 0 failed");
  EXPECT_TRUE(std::filesystem::exists(folder / "movies/P02.mp4"));

  const CommandResult none = run_study(folder, {"--per-folder", "nothing/*", "-o", "movies/{folder}.mp4"});
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_EQ(none.err,
            "Error: no folder matches \"nothing/*\"\nError: no movie was made: the folders have 1 problem\n");
}

TEST(StudyTest, QuietLeavesOnlyTheFailures) {
  TrialFolder folder;
  write_plan(folder, 2);
  folder.write("t2.csv", "x,y,pressure,time\n");
  const CommandResult run = run_study(folder, {"--plan", "plan.csv", "--quiet"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, testing::StartsWith("Failed: row 2 (plan.csv, line 3), m2.mp4: "));
}

struct JobArrayCase {
  std::map<std::string, std::string> variables;
  std::optional<cli::Shard> shard;
  std::string error;
};

TEST(JobArrayShardTest, TakesTheTasksPlaceInTheArray) {
  const std::vector<JobArrayCase> cases{
      {{}, std::nullopt, ""},
      {{{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, cli::Shard{1, 4}, ""},
      {{{"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, cli::Shard{1, 4}, ""},
      {{{"SLURM_ARRAY_TASK_ID", "7"}, {"SLURM_ARRAY_TASK_MIN", "5"}, {"SLURM_ARRAY_TASK_MAX", "9"}}, cli::Shard{3, 5}, ""},
      {{{"SLURM_ARRAY_TASK_ID", "9"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_MAX", "9"},
        {"SLURM_ARRAY_TASK_STEP", "2"}},
       cli::Shard{5, 5}, ""},
      {{{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, std::nullopt,
       "SLURM_ARRAY_TASK_ID is not a whole number: \"x\""},
      {{{"SLURM_ARRAY_TASK_ID", "2"}}, std::nullopt,
       "SLURM_ARRAY_TASK_ID is set without SLURM_ARRAY_TASK_COUNT or SLURM_ARRAY_TASK_MIN and SLURM_ARRAY_TASK_MAX"},
      {{{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_MIN", "3"}, {"SLURM_ARRAY_TASK_COUNT", "2"}}, std::nullopt,
       "SLURM_ARRAY_TASK_ID 2 is below SLURM_ARRAY_TASK_MIN 3"},
      {{{"SLURM_ARRAY_TASK_ID", "8"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_MAX", "7"}}, std::nullopt,
       "SLURM_ARRAY_TASK_ID 8 is above SLURM_ARRAY_TASK_MAX 7"},
      {{{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, std::nullopt,
       "SLURM_ARRAY_TASK_ID 5 is above SLURM_ARRAY_TASK_COUNT 4"},
      {{{"SLURM_ARRAY_TASK_ID", "9223372036854775807"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, std::nullopt,
       "SLURM_ARRAY_TASK_ID 9223372036854775807 is not an id of a job array"},
      {{{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_MAX", "7"},
        {"SLURM_ARRAY_TASK_COUNT", "4"}},
       std::nullopt,
       "SLURM_ARRAY_TASK_COUNT 4 does not match the 7 tasks from SLURM_ARRAY_TASK_MIN to SLURM_ARRAY_TASK_MAX"},
      {{{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_MAX", "7"},
        {"SLURM_ARRAY_TASK_STEP", "2"}, {"SLURM_ARRAY_TASK_COUNT", "4"}},
       cli::Shard{2, 4}, ""},
  };
  for (const JobArrayCase& c : cases) {
    const auto variable = [&](const char* name) -> const char* {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    SCOPED_TRACE(testing::PrintToString(c.variables));
    if (!c.error.empty()) {
      EXPECT_THROW(
          try { cli::shard_from_job_array(variable); } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
            throw;
          },
          std::invalid_argument);
      continue;
    }
    const std::optional<cli::Shard> shard = cli::shard_from_job_array(variable);
    ASSERT_EQ(shard.has_value(), c.shard.has_value());
    if (shard) {
      EXPECT_EQ(shard->text(), c.shard->text());
    }
  }
}

// --progress json streams the study as JSON lines too, as a single movie does: each row's
// start, progress and end, then the counts; the last line holds "error" when the study failed.
TEST(StudyTest, ProgressJsonStreamsTheStudyAsLines) {
  using json = nlohmann::ordered_json;  // the keys in the order written
  const auto lines_of = [](const std::string& text) {
    std::vector<json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
      EXPECT_TRUE(json::accept(line)) << "not a JSON line: " << line;
      if (json::accept(line)) lines.push_back(json::parse(line));
    }
    return lines;
  };
  TrialFolder folder;
  folder.write("good.csv", kTrial);
  folder.write("empty.csv", "x,y,pressure,time\n");
  folder.write("plan.csv", "output,trials\na.mp4,good.csv\nb.mp4,empty.csv\n");
  folder.write("broken.csv", "output,trials\nc.mp4,missing*.csv\n");
  const struct {
    std::string plan;
    std::string last;  // the closing line
  } cases[] = {
      {"plan.csv", R"({"made":1,"up_to_date":0,"failed":1,"error":"1 movie failed"})"},
      {"broken.csv", R"({"error":"no movie was made: the plan has 1 problem"})"},
  };
  for (const auto& c : cases) {
    const CommandResult run = run_study(folder, {"--plan", c.plan, "--progress", "json", "-j", "1"});
    EXPECT_EQ(run.exit_status, 1) << c.plan;
    const std::vector<json> lines = lines_of(run.out);
    ASSERT_FALSE(lines.empty()) << c.plan << ": " << run.out;
    EXPECT_EQ(lines.back().dump(), c.last);
  }
  // Each movie's lines: from 0 up, then made or its error.
  const CommandResult run = run_study(folder, {"--plan", "plan.csv", "--progress", "json", "-j", "1", "--force"});
  std::map<std::string, std::vector<json>> by_output;
  for (const json& line : lines_of(run.out)) {
    if (line.contains("output")) by_output[line["output"]].push_back(line);
  }
  ASSERT_EQ(by_output.size(), 2u) << run.out;
  EXPECT_EQ(by_output["a.mp4"].front().dump(), R"({"row":1,"output":"a.mp4","percent":0})");
  EXPECT_EQ(by_output["a.mp4"].back().dump(), R"({"row":1,"output":"a.mp4","made":true})");
  EXPECT_TRUE(by_output["b.mp4"].back().contains("error")) << by_output["b.mp4"].back();
  EXPECT_THAT(run.err, testing::HasSubstr("Failed: row 2 (plan.csv, line 3), b.mp4: "));
}

}  // namespace
}  // namespace vovirido::cli_test
