// The engine's run calls: what the observer hears, and a stop that leaves no file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/api/engine_runs.h"
#include "base/stop_request.h"

namespace vovirido {
namespace {

// Every call, as the front ends would get them.
class RecordingObserver : public RunObserver {
 public:
  void started(long long frames) override { starts.push_back(frames); }
  void progressed(const RunProgress& progress) override { reports.push_back(progress); }
  void warned(const std::string& warning) override { warnings.push_back(warning); }
  bool stop_requested() override { return stop_after >= 0 && static_cast<long long>(reports.size()) >= stop_after; }

  std::vector<long long> starts;
  std::vector<RunProgress> reports;
  std::vector<std::string> warnings;
  long long stop_after = -1;  // reports before the stop; -1: never
};

class EngineRunsTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("vovirido_engine_runs_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name) << text;
    return path(name);
  }

  std::filesystem::path folder_;
};

TrialPoints short_trial() { return {{0, 0, 50, 0}, {10, 5, 60, 0.2}, {20, 0, 70, 0.4}, {30, 5, 70, 0.6}}; }

TEST_F(EngineRunsTest, MovieReportsEveryFrameThenTheClosingReportAndPrintsNothing) {
  RecordingObserver observer;
  testing::internal::CaptureStdout();
  run_movie({{{short_trial()}, {.fps = 10}}, path("m.mp4"), {}}, observer);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  ASSERT_EQ(observer.starts.size(), 1u);
  const long long frames = observer.starts[0];
  ASSERT_EQ(static_cast<long long>(observer.reports.size()), frames + 1);  // each frame, then the close
  for (long long k = 0; k < frames; ++k) {
    EXPECT_EQ(observer.reports[k].frame, k + 1);
    EXPECT_EQ(observer.reports[k].frames, frames);
  }
  EXPECT_EQ(observer.reports.back().percent, 100.0);
  EXPECT_EQ(observer.reports.back().frame, frames);
  EXPECT_TRUE(observer.warnings.empty());
  EXPECT_TRUE(std::filesystem::exists(path("m.mp4")));
}

TEST_F(EngineRunsTest, StopAtAFrameEndsTheRunWithoutAFile) {
  RecordingObserver observer;
  observer.stop_after = 3;
  EXPECT_THROW(run_movie({{{short_trial()}, {.fps = 10}}, path("m.mp4"), {}}, observer), PlotStopRequested);
  EXPECT_EQ(observer.reports.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(path("m.mp4")));
}

TEST_F(EngineRunsTest, StopWhileLoadingEndsBeforeTheFirstFile) {
  RecordingObserver observer;
  observer.stop_after = 0;
  EXPECT_THROW(run_plan({{{write("t.csv", "x,y,pressure,time\n0,0,10,0\n1,1,10,0.1\n")}, {}}}, observer),
               PlotStopRequested);
  EXPECT_TRUE(observer.starts.empty());
}

// Loading's warnings reach the observer and, after the ones given, the plan's record.
TEST_F(EngineRunsTest, LoadWarningsGoToTheObserverAndThePlan) {
  const std::string trial = write("ms.csv", "x,y,pressure,time\n0,0,10,4000\n1,1,10,4008\n2,2,10,4016\n");
  PlanRequest request{{{trial}, {}}};
  request.sources = {trial};
  request.warnings = {"a title warning"};
  RecordingObserver observer;
  const nlohmann::ordered_json plan = run_plan(std::move(request), observer);
  ASSERT_EQ(observer.warnings.size(), 1u);
  EXPECT_NE(observer.warnings[0].find("probably milliseconds"), std::string::npos);
  EXPECT_EQ(plan["warnings"], nlohmann::ordered_json({"a title warning", observer.warnings[0]}));
  EXPECT_TRUE(observer.reports.empty());  // a plan draws no frame
}

}  // namespace
}  // namespace vovirido
