// Titles for a format as typed, over files and trials given as points (empty paths).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "titles/trial_titles.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class TypedFormat : public testing::Test {
 protected:
  TypedFormat() : folder_(fs::temp_directory_path() / ("vovirido-typed-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "trials.csv") << "traj_file_name,trial_id\na.csv,7\n";
  }
  ~TypedFormat() override { fs::remove_all(folder_); }
  std::string file(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(TypedFormat, BlanksAroundTheFormatAreDropped) {
  const GeneratedTitles result = titles_from_typed_format({file("a.csv")}, " \t#{trial_id} \n");
  EXPECT_THAT(result.titles, ElementsAre("#7"));
  EXPECT_THAT(result.warnings, ElementsAre());
}

TEST_F(TypedFormat, TrialsGivenAsPointsShowNaInTheirPlace) {
  const GeneratedTitles result = titles_from_typed_format({"", file("a.csv"), file("b.csv"), ""}, "T{trial_id}");
  EXPECT_THAT(result.titles, ElementsAre("TNA", "T7", "TNA", "TNA"));
  EXPECT_THAT(result.warnings, ElementsAre("No trials.csv for trial #0, given as points. Using NA.",
                                           "No matching row in trials.csv for b.csv. Using NA.",
                                           "No trials.csv for trial #3, given as points. Using NA."));
}

TEST_F(TypedFormat, PlainAndEmptyFormatsForTrialsGivenAsPoints) {
  EXPECT_THAT(titles_from_typed_format({"", file("a.csv")}, "").titles, ElementsAre("Trial #0", "a"));
  const GeneratedTitles plain = titles_from_typed_format({"", ""}, "same");
  EXPECT_THAT(plain.titles, ElementsAre("same", "same"));
  EXPECT_THAT(plain.warnings, ElementsAre());
}

}  // namespace
}  // namespace vovirido
