// An ioHub session of four trials from the commands: each condition row is a trial, whose
// condition columns fill titles and join the measure rows as trials.csv columns do, the
// trials.csv's value winning where both name a column.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_process.h"
#include "readers/iohub_file_writer.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using nlohmann::json;

struct TitleCase {
  std::string name;
  std::string trials_table;  // empty: none
  std::vector<std::string> options;
  std::vector<std::string> titles;
  std::string err;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class IohubTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(IohubTitles, ConditionColumnsFillTheTitles) {
  TrialFolder folder;
  testing_files::write_four_trial_session((folder / "session.hdf5").string());
  if (!GetParam().trials_table.empty()) folder.write("trials.csv", GetParam().trials_table);
  std::vector<std::string> args{"--dry-run", "-o", "m.mp4"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.push_back("session.hdf5");
  const CommandResult result = run_movie_command(args, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, GetParam().err);
  const json report = json::parse(result.out);
  ASSERT_EQ(report["trials"].size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(report["trials"][i]["title"], GetParam().titles[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IohubTitles,
    testing::Values(
        // The default format finds trial_id among the condition columns: no "Trial #NA".
        TitleCase{"DefaultFormat", "", {}, {"Trial #11", "Trial #12", "Trial #13", "Trial #14"}, ""},
        TitleCase{"ConditionColumns", "", {"--title-format", "{T_TEXT} ({trial_id}, from {DV_TRIAL_START} s)"},
                  {"word 1 (11, from 10 s)", "word 2 (12, from 14 s)", "word 3 (13, from 20 s)", "word 4 (14, from 24 s)"},
                  ""},
        // A placeholder neither names is NA, with the warning titles without trials.csv give.
        TitleCase{"UnknownColumn", "", {"--title-format", "{T_TEXT} {hand}"},
                  {"word 1 NA", "word 2 NA", "word 3 NA", "word 4 NA"},
                  "Warning: No trials.csv found for session[trial 1].hdf5. Using NA.\n"
                  "Warning: No trials.csv found for session[trial 2].hdf5. Using NA.\n"
                  "Warning: No trials.csv found for session[trial 3].hdf5. Using NA.\n"
                  "Warning: No trials.csv found for session[trial 4].hdf5. Using NA.\n"},
        // trials.csv's value wins where it has the row; its own columns join the condition's.
        TitleCase{"TrialsTableFirst",
                  "traj_file_name,T_TEXT,hand\nsession[trial 1].hdf5,first,left\nsession[trial 3].hdf5,third,right\n",
                  {"--title-format", "{T_TEXT} {trial_id}"}, {"first 11", "word 2 12", "third 13", "word 4 14"}, ""},
        TitleCase{"RowMissingForAColumnOfTheTableAlone",
                  "traj_file_name,T_TEXT,hand\nsession[trial 1].hdf5,first,left\n",
                  {"--title-format", "{hand} {T_TEXT}"}, {"left first", "NA word 2", "NA word 3", "NA word 4"},
                  "Warning: No matching row in trials.csv for session[trial 2].hdf5. Using NA.\n"
                  "Warning: No matching row in trials.csv for session[trial 3].hdf5. Using NA.\n"
                  "Warning: No matching row in trials.csv for session[trial 4].hdf5. Using NA.\n"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

// A placeholder that neither trials.csv nor the condition columns name is refused, naming both.
TEST(IohubTrials, AColumnNamedNowhereIsRefused) {
  TrialFolder folder;
  testing_files::write_four_trial_session((folder / "session.hdf5").string());
  folder.write("trials.csv", "traj_file_name,hand\nsession[trial 1].hdf5,left\n");
  const CommandResult result =
      run_movie_command({"--dry-run", "-o", "m.mp4", "--title-format", "{nope}", "session.hdf5"}, folder.path());
  EXPECT_NE(result.exit_status, 0);
  EXPECT_THAT(result.err, testing::HasSubstr("Keyword 'nope' not found in trials.csv nor among the recording's columns "
                                             "(ROW_INDEX, T_TEXT, DV_TRIAL_START, DV_TRIAL_END, trial_id)"));
}

// The measure rows of the label columns: the file, the trial, then the table's.
std::vector<std::string> measured_rows(const TrialFolder& folder, std::string& header, std::size_t label_columns) {
  std::ifstream table(folder / "m.csv");
  std::string line;
  std::getline(table, header);
  std::vector<std::string> rows;
  while (std::getline(table, line)) {
    std::size_t end = 0;
    for (std::size_t column = 0; column < label_columns; ++column) end = line.find(',', end) + 1;
    rows.push_back(line.substr(0, end - 1));
  }
  return rows;
}

TEST(IohubTrials, MeasureRowsCarryTheConditionColumns) {
  TrialFolder folder;
  testing_files::write_four_trial_session((folder / "session.hdf5").string());
  CommandResult measured = run_program({VOVIRIDO_MEASURE_EXE, "-o", "m.csv", "session.hdf5"}, folder.path());
  ASSERT_EQ(measured.exit_status, 0) << measured.err;
  std::string header;
  std::vector<std::string> rows = measured_rows(folder, header, 7);
  EXPECT_THAT(header, testing::StartsWith("file,trial,ROW_INDEX,T_TEXT,DV_TRIAL_START,DV_TRIAL_END,trial_id,duration,"));
  EXPECT_EQ(rows, (std::vector<std::string>{"session[trial 1].hdf5,1,1,word 1,10,13.9,11",
                                            "session[trial 2].hdf5,2,2,word 2,14,17.9,12",
                                            "session[trial 3].hdf5,3,3,word 3,20,23.9,13",
                                            "session[trial 4].hdf5,4,4,word 4,24,29.5,14"}));

  // trials.csv's columns come first and win where both have a value; a name taken by the
  // table's own columns is prefixed as trials.csv's are.
  folder.write("trials.csv", "traj_file_name,T_TEXT,duration\nsession[trial 2].hdf5,second,long\n");
  measured = run_program({VOVIRIDO_MEASURE_EXE, "-o", "m.csv", "session.hdf5"}, folder.path());
  ASSERT_EQ(measured.exit_status, 0) << measured.err;
  rows = measured_rows(folder, header, 9);
  EXPECT_THAT(header, testing::StartsWith("file,trial,traj_file_name,T_TEXT,trials_duration,ROW_INDEX,DV_TRIAL_START,"
                                          "DV_TRIAL_END,trial_id,duration,"));
  EXPECT_EQ(rows, (std::vector<std::string>{"session[trial 1].hdf5,1,,word 1,,1,10,13.9,11",
                                            "session[trial 2].hdf5,2,session[trial 2].hdf5,second,long,2,14,17.9,12",
                                            "session[trial 3].hdf5,3,,word 3,,3,20,23.9,13",
                                            "session[trial 4].hdf5,4,,word 4,,4,24,29.5,14"}));
}

// --trial-start and --trial-end name the time columns of a table without ioHub's own; a
// column the table lacks is refused, naming the file and the columns it has.
TEST(IohubTrials, TrialTimesFromTheColumnsNamed) {
  TrialFolder folder;
  testing_files::write_four_trial_session((folder / "session.hdf5").string(), {.start = "ON", .end = "OFF"});
  const CommandResult plan = run_movie_command(
      {"--dry-run", "-o", "m.mp4", "--trial-start", "ON", "--trial-end", "OFF", "--title-format", "{T_TEXT}", "session.hdf5"},
      folder.path());
  ASSERT_EQ(plan.exit_status, 0) << plan.err;
  const json report = json::parse(plan.out);
  ASSERT_EQ(report["trials"].size(), 4u);
  EXPECT_EQ(report["trials"][3]["title"], "word 4");
  EXPECT_EQ(report["trials"][3]["samples_on_surface"].get<int>() + report["trials"][3]["samples_in_air"].get<int>(), 12);

  const std::string columns = "its columns are ROW_INDEX, T_TEXT, ON, OFF, trial_id";
  for (const auto& [options, missing] :
       {std::pair{std::vector<std::string>{"--trial-start", "START", "--trial-end", "OFF"}, "START (--trial-start)"},
        std::pair{std::vector<std::string>{"--trial-start", "ON"}, "DV_TRIAL_END (--trial-end)"}}) {
    std::vector<std::string> args{"--dry-run", "-o", "m.mp4"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("session.hdf5");
    const CommandResult refused = run_movie_command(args, folder.path());
    EXPECT_NE(refused.exit_status, 0) << missing;
    EXPECT_THAT(refused.err, testing::HasSubstr("session.hdf5: /data_collection/condition_variables/EXP_CV_1 has no "
                                                "column " + std::string(missing) + "; " + columns));
  }
}

// A session whose condition table has no trial times is drawn whole, and the commands say so.
TEST(IohubTrials, ADamagedConditionTableIsWarnedOf) {
  TrialFolder folder;
  const std::string session = (folder / "session.hdf5").string();
  std::vector<testing_files::WintabSample> samples;
  for (int i = 0; i < 20; ++i) samples.push_back({.time = 10 + i * 0.5, .x = i * 100, .y = i * 50, .pressure = 60u, .type = 91});
  testing_files::write_iohub_file(session, samples);
  testing_files::write_condition_variables(session, {{1, 10, 13.9}, {2, 14, 17.9}}, {.end = ""});
  const CommandResult plan = run_movie_command({"--dry-run", "-o", "m.mp4", "session.hdf5"}, folder.path());
  ASSERT_EQ(plan.exit_status, 0) << plan.err;
  EXPECT_EQ(json::parse(plan.out)["trials"].size(), 1u);
  EXPECT_THAT(plan.err, testing::HasSubstr("Warning: session.hdf5: /data_collection/condition_variables/EXP_CV_1: "
                                           "expected the columns DV_TRIAL_START and DV_TRIAL_END (each trial's times); "
                                           "the session is read as one trial"));
}

}  // namespace
}  // namespace vovirido::cli_test
