// A device, a FIFO or a process substitution given as a trial file is refused by name at
// once, by every command: it would be read for ever, or read away before the trial is read.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

struct SpecialFileCase {
  std::string name;
  std::vector<std::string> command;  // the trial comes last
};

void PrintTo(const SpecialFileCase& c, std::ostream* out) { *out << c.name; }

class SpecialFileTrialTest : public testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialFileTrialTest, IsRefusedByNameAtOnce) {
  TrialFolder folder;
  ASSERT_EQ(mkfifo((folder / "stream.csv").c_str(), 0600), 0);
  for (const auto& [trial, kind] : {std::pair<std::string, std::string>{"/dev/zero", "a character device"},
                                    {"stream.csv", "a FIFO or pipe"}}) {
    SCOPED_TRACE(trial);
    // The bound keeps a run that reads for ever from holding the tests up.
    std::vector<std::string> argv{"timeout", "20"};
    argv.insert(argv.end(), GetParam().command.begin(), GetParam().command.end());
    argv.push_back(trial);
    const CommandResult result = run_program(argv, folder.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_THAT(result.err, testing::HasSubstr("Error: Cannot read '" + trial + "': it is " + kind +
                                               ", not a regular file; a trial file is read more than once"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SpecialFileTrialTest,
    testing::Values(SpecialFileCase{"Movie", {VOVIRIDO_MOVIE_EXE, "--no-titles", "-o", "m.mp4"}},
                    SpecialFileCase{"DryRun", {VOVIRIDO_MOVIE_EXE, "--dry-run", "-o", "m.mp4"}},
                    SpecialFileCase{"GivenFormat", {VOVIRIDO_MOVIE_EXE, "--format", "points", "-o", "m.mp4"}},
                    SpecialFileCase{"Figure", {VOVIRIDO_FIGURE_EXE, "--no-titles", "-o", "f.svg"}},
                    SpecialFileCase{"Measure", {VOVIRIDO_MEASURE_EXE, "-o", "t.csv"}}),
    [](const testing::TestParamInfo<SpecialFileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vovirido::cli_test
