// A UCI spiral file holds a subject's tests: each is one trial, a part of the file addressed
// as subject01[test 1].txt.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "readers/format_registry.h"
#include "readers/recording_reader.h"
#include "readers/temp_file.h"
#include "readers/trial_parts.h"

namespace vovirido {
namespace {

// Three tests of 5, 4 and 3 samples, 8 ms apart, a second between tests; test 1 lifts once.
std::string three_tests() {
  return "X;Y;Z;Pressure;GripAngle;Timestamp;Test ID\n"
         "200;300;0;500;900;1000;0\n210;305;0;501;900;1008;0\n220;310;0;502;900;1016;0\n"
         "230;315;0;503;900;1024;0\n240;320;0;504;900;1032;0\n"
         "201;300;0;500;900;2040;1\n211;305;0;501;900;2048;1\n221;310;0;0;900;2056;1\n231;315;0;503;900;2064;1\n"
         "202;300;0;500;900;3072;2\n212;305;0;501;900;3080;2\n222;310;0;502;900;3088;2\n";
}

TEST(UciSpiralTests, EachTestIsATrialOfItsOwn) {
  const TempFile file("subject01.txt", three_tests());
  const std::vector<std::string> trials = with_trial_parts({file.path().string()}, {});
  const std::filesystem::path folder = file.path().parent_path();
  ASSERT_EQ(trials, (std::vector<std::string>{(folder / "subject01[test 0].txt").string(),
                                              (folder / "subject01[test 1].txt").string(),
                                              (folder / "subject01[test 2].txt").string()}));
  struct Expected {
    std::size_t samples, in_air;
    double duration;
  };
  const Expected expected[] = {{5, 0, 0.032}, {4, 1, 0.024}, {3, 0, 0.016}};
  for (std::size_t i = 0; i < trials.size(); ++i) {
    const RecordedTrial trial = read_recording(trials[i], detect_format(trials[i], {}), {});
    ASSERT_EQ(trial.samples.size(), expected[i].samples) << trials[i];
    EXPECT_EQ(trial.samples_in_air(), expected[i].in_air) << trials[i];
    EXPECT_NEAR(trial.samples.back().time - trial.samples.front().time, expected[i].duration, 1e-9) << trials[i];
    EXPECT_EQ(trial.samples.front().x, 200 + static_cast<double>(i)) << "the test's own samples";
    EXPECT_TRUE(trial.warnings.empty()) << trial.warnings.front();
  }
  // Read as one trial, the file still gives its first test and names the others.
  const RecordedTrial whole = read_recording(file.path(), "uci-spiral", {});
  EXPECT_EQ(whole.samples.size(), 5u);
  ASSERT_EQ(whole.warnings.size(), 1u);
  EXPECT_EQ(whole.warnings[0], file.path().string() +
                                   ": only its first test (Test ID 0) is read; the file also holds tests 1, 2");
}

TEST(UciSpiralTests, APartTheFileDoesNotHoldIsNamedWithThoseItHolds) {
  const TempFile file("subject02.txt", three_tests());
  const std::string address = trial_part_address(file.path(), "test 7");
  try {
    read_recording(address, detect_format(address, {}), {});
    ADD_FAILURE() << "read";
  } catch (const RecordingError& error) {
    EXPECT_EQ(std::string(error.what()),
              address + ": " + file.path().string() + " holds no test 7 (it holds test 0, test 1, test 2)");
  }
}

// A file of one test, and files of other formats, stay as they are given; so does a file that
// cannot be read, for reading to say why.
TEST(UciSpiralTests, FilesOfOneTrialStayAsGiven) {
  const TempFile one("one.txt", "1;2;0;5;9;0;4\n2;3;0;5;9;8;4\n");
  const TempFile svc("s.svc", "2\n1 2 0 1 0 0 5\n2 3 10 1 0 0 5\n");
  const std::vector<std::string> given = {one.path().string(), svc.path().string(), "/no/such/file.txt"};
  EXPECT_EQ(with_trial_parts(given, {}), given);
}

TEST(TrialPartAddress, NamesAPartOnlyWhereItsFileExistsAndItselfDoesNot) {
  const TempFile file("s[1].txt", "x");  // an existing file with brackets is a file
  const TempFile base("base.txt", "x");
  const std::filesystem::path folder = base.path().parent_path();
  EXPECT_FALSE(trial_part_of(file.path()));
  const auto part = trial_part_of(folder / "base[test 2].txt");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->file, base.path());
  EXPECT_EQ(part->part, "test 2");
  for (const char* name : {"base.txt", "missing[test 2].txt", "base[].txt", "[test 2]base.txt", "base[test 2]x.txt"}) {
    EXPECT_FALSE(trial_part_of(folder / name)) << name;
  }
}

}  // namespace
}  // namespace vovirido
