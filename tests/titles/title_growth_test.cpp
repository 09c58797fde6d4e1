// Values of trials.csv may hold placeholders of later keywords, which are filled in turn; a
// chain of such values doubles the title at every keyword (a fuzzer found the title growing
// to gigabytes). Generation stops with a message once the title would pass 10,000 bytes.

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

class TitleGrowth : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vovirido-title-growth-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Columns k0..k{n-1}; the value of k{i} is "{k{i+1}}" twice, the last one "xy".
  void write_doubling_table(int keywords) {
    std::ofstream table(folder_ / "trials.csv");
    table << "traj_file_name";
    for (int i = 0; i < keywords; ++i) table << ",k" << i;
    table << "\ntrial.csv";
    for (int i = 0; i + 1 < keywords; ++i) table << ",{k" << i + 1 << "}{k" << i + 1 << "}";
    table << ",xy\n";
  }

  std::string format(int keywords) const {
    std::string text;
    for (int i = 0; i < keywords; ++i) text += "{k" + std::to_string(i) + "}";
    return text;
  }

  std::string trial() const { return (folder_ / "trial.csv").string(); }

  fs::path folder_;
};

TEST_F(TitleGrowth, ChainWithinTheLimitIsFilledCompletely) {
  // {k0}..{k8}: k{i} occurs 2^(i+1) - 1 times on its turn, so the title ends as 511 "xy".
  write_doubling_table(9);
  const GeneratedTitles result = generate_titles_for_files({trial()}, format(9));
  std::string expected;
  for (int i = 0; i < 511; ++i) expected += "xy";
  EXPECT_EQ(result.titles, std::vector<std::string>{expected});
}

TEST_F(TitleGrowth, ChainBeyondTheLimitFailsWithAMessage) {
  write_doubling_table(40);  // would reach 2^39 copies
  try {
    generate_titles_for_files({trial()}, format(40));
    FAIL() << "expected a failure";
  } catch (const TitleError& failure) {
    EXPECT_STREQ(failure.what(),
                 "The title for trial.csv grows beyond 10000 bytes as its placeholders are filled: do values in "
                 "trials.csv hold placeholders?");
  }
}

}  // namespace
}  // namespace vovirido
