// The study runner's account of each job: a movie counts as made only when its process
// succeeded and put a new file at the row's output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/cli/study_runner.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

class SilentProgress : public cli::StudyProgress {
 public:
  void started(const cli::StudyRow&) override {}
  void advanced(const cli::StudyRow&, int) override {}
  void finished(const cli::StudyRow&, const cli::StudyFailure*, const std::vector<std::string>&) override {}
};

TEST(StudyRunnerTest, AMovieIsMadeOnlyWhenItsProcessPutANewFileAtTheOutput) {
  TrialFolder folder;
  folder.write("kept.mp4", "the movie of an earlier run");
  folder.write("replaced.mp4", "the movie of an earlier run");
  struct Case {
    std::string output;
    std::vector<std::string> argv;
    bool made;
  };
  const std::vector<Case> cases{
      {"none.mp4", {"/bin/true"}, false},
      {"kept.mp4", {"/bin/true"}, false},
      {"new.mp4", {"/bin/sh", "-c", "echo > new.mp4"}, true},
      {"replaced.mp4", {"/bin/sh", "-c", "echo > part && mv part replaced.mp4"}, true},
      {"failed.mp4", {"/bin/sh", "-c", "echo > failed.mp4; echo 'Error: no luck' >&2; exit 1"}, false},
  };
  std::vector<cli::StudyRow> rows(cases.size());
  std::vector<cli::StudyJob> jobs;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    rows[i].number = i + 1;
    rows[i].output = (folder / cases[i].output).string();
    std::vector<std::string> argv = cases[i].argv;
    if (argv.size() == 3) argv[2] = "cd '" + folder.path().string() + "' && " + argv[2];
    jobs.push_back({&rows[i], argv});
  }
  SilentProgress progress;
  const std::vector<cli::StudyFailure> failures = cli::run_study_jobs(jobs, 2, progress);
  std::vector<std::string> failed;
  for (const cli::StudyFailure& failure : failures) failed.push_back(failure.row->output + ": " + failure.message);
  const std::string at = folder.path().string() + "/";
  EXPECT_THAT(failed, testing::ElementsAre(
                          at + "none.mp4: the movie's process ended without writing \"" + at + "none.mp4\"",
                          at + "kept.mp4: the movie's process ended without writing \"" + at + "kept.mp4\"",
                          at + "failed.mp4: no luck"));
}

}  // namespace
}  // namespace vovirido::cli_test
