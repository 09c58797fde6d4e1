// The worker asked to stop at frame k of a real run: the run ends at the next frame report
// without an error line or a movie, the user's older movie at the output path is unchanged,
// and no temporary file stays behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "movie_run_fixtures.h"
#include "frontends/gui/plot_runner.h"

namespace vovirido {
namespace {

using testing::path_in;
using testing::small_movie_config;
using testing::write_point_file;

const std::string kOldMovie("an older movie\0 kept byte for byte\n", 35);

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records what the worker sends and asks it to stop during the report of frame `stop_frame`
// (direct connection: the request is made on the worker thread, inside the report).
class StoppingRecorder {
 public:
  StoppingRecorder(PlotRunner& runner, int stop_frame) {
    QObject::connect(
        &runner, &PlotRunner::progress_signal, &runner,
        [this, &runner, stop_frame](std::optional<int> percent, const QString& msg) {
          if (!msg.isEmpty()) {
            messages.push_back(msg.toStdString());
          } else if (percent) {
            if (frame_reports++ == stop_frame) runner.requestInterruption();
          }
        },
        Qt::DirectConnection);
    QObject::connect(
        &runner, &PlotRunner::finished_signal, &runner,
        [this](bool success) {
          ++finished_count;
          this->success = success;
        },
        Qt::DirectConnection);
  }

  std::vector<std::string> messages;
  int frame_reports = 0;
  int finished_count = 0;
  bool success = true;
};

class StopAtFrameTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { testing::ensure_widgets_application(); }
  QTemporaryDir dir;
};

TEST_P(StopAtFrameTest, RunEndsAtTheNextReportAndTheOldMovieStays) {
  const int k = GetParam();
  const std::string trial = path_in(dir, "trial.csv");
  // 11 frames at 10 fps, frames 0 to 10, each 10 % more: frame 0's 0 % went with "Starting…",
  // so report k is that of frame k + 1.
  write_point_file(trial, 20);
  const std::string output = path_in(dir, "movie.mp4");
  std::ofstream(output, std::ios::binary) << kOldMovie;
  PlotRunner runner({QString::fromStdString(trial)}, QString::fromStdString(output), small_movie_config(), "plain");
  StoppingRecorder recorder(runner, k);

  ::testing::internal::CaptureStderr();
  runner.start();
  ASSERT_TRUE(runner.wait());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // a stop is no failure: no trace

  EXPECT_EQ(recorder.frame_reports, k + 1);  // reports 0 to k; the next frame was never reported
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"Starting…"});  // no error, no "Movie created"
  EXPECT_EQ(recorder.finished_count, 1);
  EXPECT_FALSE(recorder.success);
  EXPECT_TRUE(read_file(output) == kOldMovie) << "the older movie was changed";
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"movie.mp4", "trial.csv"}));
}

// The first report, one in the middle, and the last frame (asked for during the report of the
// frame before it).
INSTANTIATE_TEST_SUITE_P(AtReports, StopAtFrameTest, ::testing::Values(0, 5, 8));

// A stop asked for during the last frame's report comes too late: the movie is complete.
TEST_F(StopAtFrameTest, StopDuringTheLastFrameReportStillMakesTheMovie) {
  const std::string trial = path_in(dir, "trial.csv");
  write_point_file(trial, 20);
  const std::string output = path_in(dir, "movie.mp4");
  std::ofstream(output, std::ios::binary) << kOldMovie;
  PlotRunner runner({QString::fromStdString(trial)}, QString::fromStdString(output), small_movie_config(), "plain");
  StoppingRecorder recorder(runner, 9);  // the report of frame 10, the last

  runner.start();
  ASSERT_TRUE(runner.wait());

  EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Starting…", "Movie created: movie.mp4"}));
  EXPECT_TRUE(recorder.success);
  EXPECT_FALSE(read_file(output) == kOldMovie);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"movie.mp4", "trial.csv"}));
}

}  // namespace
}  // namespace vovirido
