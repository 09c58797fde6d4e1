// A trial's own table columns (an ioHub condition row's) in titles: they fill the placeholders
// that the trials.csv beside it does not; the trials.csv value wins for a column both name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "titles/trial_titles.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;

struct OwnColumnsCase {
  std::string name;
  std::string table;  // the trials.csv beside the trials; empty: none
  std::string format;
  std::vector<TrialColumns> own;  // of s[trial 1].hdf5 and s[trial 2].hdf5
  std::vector<std::string> titles;
  std::vector<std::string> warnings;
};

void PrintTo(const OwnColumnsCase& c, std::ostream* out) { *out << c.name; }

class OwnColumnsTitles : public testing::TestWithParam<OwnColumnsCase> {};

TEST_P(OwnColumnsTitles, FillWhatTheTrialsTableDoesNot) {
  static std::atomic<int> counter{0};
  const fs::path folder =
      fs::temp_directory_path() / ("vovirido-own-columns-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::create_directories(folder);
  if (!GetParam().table.empty()) std::ofstream(folder / "trials.csv", std::ios::binary) << GetParam().table;
  const std::vector<std::string> files{(folder / "s[trial 1].hdf5").string(), (folder / "s[trial 2].hdf5").string()};
  const GeneratedTitles generated = generate_titles_for_files(files, GetParam().format, {}, GetParam().own);
  fs::remove_all(folder);
  EXPECT_EQ(generated.titles, GetParam().titles);
  EXPECT_EQ(generated.warnings, GetParam().warnings);
}

const TrialColumns kFirst{{"trial_id", "12.0"}, {"T_TEXT", "lemon"}};
const TrialColumns kSecond{{"trial_id", "13"}, {"T_TEXT", "cola"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnColumnsTitles,
    testing::Values(
        // Numbers read as trials.csv's do: 12.0 shows as 12.
        OwnColumnsCase{"DefaultFormatWithoutTable", "", kDefaultTitleFormat, {kFirst, kSecond}, {"Trial #12", "Trial #13"}, {}},
        // A trial without own columns is titled as before.
        OwnColumnsCase{"OnlyOneTrialHasThem", "", kDefaultTitleFormat, {{}, kSecond}, {"Trial #NA", "Trial #13"},
                       {"No trials.csv found for s[trial 1].hdf5. Using NA."}},
        OwnColumnsCase{"NamedNowhereWithoutTable", "", "{T_TEXT} {hand}", {kFirst, kSecond}, {"lemon NA", "cola NA"},
                       {"No trials.csv found for s[trial 1].hdf5. Using NA.", "No trials.csv found for s[trial 2].hdf5. Using NA."}},
        OwnColumnsCase{"TrialsTableRowWins", "traj_file_name,T_TEXT\ns[trial 1].hdf5,first\n", "{T_TEXT} {trial_id}",
                       {kFirst, kSecond}, {"first 12", "cola 13"}, {}},
        // An empty cell of the row is the row's value all the same.
        OwnColumnsCase{"EmptyCellOfTheRowWins", "traj_file_name,T_TEXT\ns[trial 1].hdf5,\n", "[{T_TEXT}]",
                       {kFirst, kSecond}, {"[]", "[cola]"}, {}},
        OwnColumnsCase{"RowMissingForTheTableColumn", "traj_file_name,hand\ns[trial 1].hdf5,left\n", "{hand} {T_TEXT}",
                       {kFirst, kSecond}, {"left lemon", "NA cola"},
                       {"No matching row in trials.csv for s[trial 2].hdf5. Using NA."}}),
    [](const testing::TestParamInfo<OwnColumnsCase>& info) { return info.param.name; });

TEST(OwnColumnsTitles, AKeywordNamedNowhereNamesBoth) {
  const fs::path folder = fs::temp_directory_path() / ("vovirido-own-columns-missing-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "trials.csv", std::ios::binary) << "traj_file_name,hand\n";
  try {
    generate_titles_for_files({(folder / "s[trial 1].hdf5").string()}, "{nope}", {}, {kFirst});
    ADD_FAILURE() << "titled";
  } catch (const TitleColumnMissing& missing) {
    EXPECT_EQ(std::string(missing.what()), "Keyword 'nope' not found in trials.csv nor among the recording's columns "
                                           "(trial_id, T_TEXT)");
    EXPECT_EQ(missing.columns, (std::vector<std::string>{"traj_file_name", "hand"}));
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vovirido
