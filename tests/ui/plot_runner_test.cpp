// The worker thread: the order of its reports in real runs, failures at its boundary, and
// stop on request.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <mutex>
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

// One signal of a run, as the worker sent it.
struct Event {
  std::string kind;  // "progress" or "finished"
  std::optional<int> percent;
  std::string msg;
  bool success = false;
};

// Records both signals in the order the worker sends them (direct connections, so the
// recording runs on the worker thread; read only after the thread has ended).
class RunRecorder {
 public:
  explicit RunRecorder(PlotRunner& runner) {
    QObject::connect(
        &runner, &PlotRunner::progress_signal, &runner,
        [this](std::optional<int> percent, const QString& msg) {
          events.push_back({"progress", percent, msg.toStdString()});
        },
        Qt::DirectConnection);
    QObject::connect(
        &runner, &PlotRunner::finished_signal, &runner,
        [this](bool success) { events.push_back({"finished", std::nullopt, "", success}); },
        Qt::DirectConnection);
  }
  std::vector<Event> events;

  std::vector<std::string> messages() const {
    std::vector<std::string> result;
    for (const Event& event : events)
      if (event.kind == "progress" && !event.msg.empty()) result.push_back(event.msg);
    return result;
  }
};

class PlotRunnerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::ensure_widgets_application(); }

  std::vector<Event> run_to_end(PlotRunner& runner, RunRecorder& recorder) {
    runner.start();
    EXPECT_TRUE(runner.wait());
    return recorder.events;
  }

  QStringList dir_entries() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir dir;
};

TEST_F(PlotRunnerTest, CopiesItsInputsAtConstruction) {
  QStringList files{"a.csv", "b.csv"};
  QString output = " out.mp4";
  MovieSettings config = small_movie_config();
  PlotRunner runner(files, output, config, "Trial {n}");
  files[0] = "changed.csv";
  output = "changed.mp4";
  EXPECT_EQ(runner.input_files, (std::vector<std::string>{"a.csv", "b.csv"}));
  EXPECT_EQ(runner.output_file, " out.mp4");
  EXPECT_EQ(runner.config, small_movie_config());
  EXPECT_EQ(runner.title_format, "Trial {n}");
}

TEST_F(PlotRunnerTest, SuccessfulRunWithOneWarningReportsInOrder) {
  const std::string trial = path_in(dir, "trial.csv");
  write_point_file(trial, 20);
  const QString output = dir.filePath("movie.mp4");
  PlotRunner runner({QString::fromStdString(trial)}, output, small_movie_config(), "Trial #{trial_id}");
  RunRecorder recorder(runner);

  const std::vector<Event> events = run_to_end(runner, recorder);

  ASSERT_GE(events.size(), 5u);
  // 1: the warning, without a percentage; 2: the start.
  EXPECT_EQ(events[0].kind, "progress");
  EXPECT_EQ(events[0].percent, std::nullopt);
  EXPECT_EQ(events[0].msg, "Warning: No trials.csv found for trial.csv. Using NA.");
  EXPECT_EQ(events[1].percent, 0);
  EXPECT_EQ(events[1].msg, "Starting…");
  // 3: one silent report per change of the shown percentage, rising to the last frame's 100;
  // the engine's closing 100 is no change and sends nothing.
  const std::size_t last_report = events.size() - 3;
  int previous = 0;
  for (std::size_t i = 2; i <= last_report; ++i) {
    ASSERT_EQ(events[i].kind, "progress") << i;
    ASSERT_TRUE(events[i].percent.has_value()) << i;
    EXPECT_GT(*events[i].percent, previous) << i;
    EXPECT_EQ(events[i].msg, "") << i;
    previous = *events[i].percent;
  }
  EXPECT_EQ(previous, 100);
  // 4: the movie's name; then finished with success, last of all.
  const Event& created = events[events.size() - 2];
  EXPECT_EQ(created.percent, 100);
  EXPECT_EQ(created.msg, "Movie created: movie.mp4");
  EXPECT_EQ(events.back().kind, "finished");
  EXPECT_TRUE(events.back().success);

  EXPECT_TRUE(std::filesystem::is_regular_file(output.toStdString()));
  EXPECT_GT(std::filesystem::file_size(output.toStdString()), 0u);
}

struct FailureCase {
  std::string name;
  std::string trial_content;      // written to trial.csv; empty: no trial file at all
  std::string trials_table;       // written to trials.csv when not empty
  std::string title_format;
  std::string expected_message;  // "{trial}" stands for the trial file's path
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PlotRunnerFailureTest : public PlotRunnerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PlotRunnerFailureTest, ReportsErrorOnceThenFinishedWithoutSuccess) {
  const FailureCase& param = GetParam();
  const std::string trial = path_in(dir, "trial.csv");
  std::ofstream(trial) << param.trial_content;
  if (!param.trials_table.empty()) std::ofstream(path_in(dir, "trials.csv")) << param.trials_table;
  PlotRunner runner({QString::fromStdString(trial)}, dir.filePath("movie.mp4"), small_movie_config(),
                    QString::fromStdString(param.title_format));
  RunRecorder recorder(runner);

  ::testing::internal::CaptureStderr();
  const std::vector<Event> events = run_to_end(runner, recorder);
  const std::string trace = ::testing::internal::GetCapturedStderr();
  std::string expected_message = param.expected_message;
  if (const std::size_t at = expected_message.find("{trial}"); at != std::string::npos)
    expected_message.replace(at, 7, trial);

  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, "progress");
  EXPECT_EQ(events[0].percent, 0);
  EXPECT_EQ(events[0].msg, "Error: " + expected_message);
  EXPECT_EQ(events[1].kind, "finished");
  EXPECT_FALSE(events[1].success);
  EXPECT_NE(trace.find(expected_message), std::string::npos) << trace;
  EXPECT_FALSE(std::filesystem::exists(path_in(dir, "movie.mp4")));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PlotRunnerFailureTest,
    ::testing::Values(
        // Title generation fails before any warning is sent.
        FailureCase{"TitleTableWithoutFileColumn", "x,y,pressure,time\n1,1,50,0\n", "trial,trial_id\n1,7\n",
                    "Trial #{trial_id}", "trials.csv missing required column 'traj_file_name'"},
        FailureCase{"UnknownTitleKeyword", "x,y,pressure,time\n1,1,50,0\n",
                    "traj_file_name,trial_id\ntrial.csv,7\n", "{subject}",
                    "Keyword 'subject' not found in trials.csv"},
        // Engine construction fails after the titles and before "Starting…".
        FailureCase{"MissingColumns", "x,y,time\n1,2,3\n", "", "plain", 
                    "CSV file must contain 'x', 'y', 'pressure', and 'time' columns. (found: x, y, time; for other tables use "
                    "--format or --columns) (trial 1: {trial})"},
        FailureCase{"NoValidPoints", "x,y,pressure,time\n0,0,0,0\n", "", "plain",
                    "No valid points loaded from CSV. (trial 1: {trial})"}),
    [](const auto& info) { return info.param.name; });

// The progress window names the dialog's labels; the trace on standard error keeps the
// engine's words, as the commands do.
TEST_F(PlotRunnerTest, SettingsTheEngineRefusesAreNamedByTheDialogsLabels) {
  const std::string trial = path_in(dir, "trial.csv");
  write_point_file(trial, 10);
  MovieSettings settings = small_movie_config();
  settings.overlay = true;
  settings.strip = {"speed"};
  PlotRunner runner({QString::fromStdString(trial)}, dir.filePath("movie.mp4"), settings, "plain");
  RunRecorder recorder(runner);
  ::testing::internal::CaptureStderr();
  const std::vector<Event> events = run_to_end(runner, recorder);
  const std::string trace = ::testing::internal::GetCapturedStderr();

  ASSERT_GE(events.size(), 2u);
  const std::string& error = events[events.size() - 2].msg;
  EXPECT_EQ(error.rfind("Error: Settings \"Strip\" and \"Compare\" do not go together", 0), 0u) << error;
  EXPECT_NE(trace.find("Settings 'strip' and 'overlay' do not go together"), std::string::npos) << trace;
}

TEST_F(PlotRunnerTest, UnwritableOutputFolderIsReportedAsError) {
  const std::string trial = path_in(dir, "trial.csv");
  write_point_file(trial, 10);
  PlotRunner runner({QString::fromStdString(trial)}, dir.filePath("missing/movie.mp4"), small_movie_config(),
                    "plain");
  RunRecorder recorder(runner);
  ::testing::internal::CaptureStderr();
  const std::vector<Event> events = run_to_end(runner, recorder);
  ::testing::internal::GetCapturedStderr();

  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0].msg, "Starting…");
  const Event& error = events[events.size() - 2];
  EXPECT_EQ(error.percent, 0);
  EXPECT_EQ(error.msg.rfind("Error: ", 0), 0u) << error.msg;
  EXPECT_GT(error.msg.size(), std::string("Error: ").size());
  EXPECT_FALSE(events.back().success);
}

TEST_F(PlotRunnerTest, StopRequestEndsTheRunWithoutErrorOrMovie) {
  const std::string trial = path_in(dir, "trial.csv");
  write_point_file(trial, 40);
  const QString output = dir.filePath("movie.mp4");
  PlotRunner runner({QString::fromStdString(trial)}, output, small_movie_config(), "plain");
  RunRecorder recorder(runner);
  // Ask for the stop as soon as the run starts; the next frame report ends it.
  QObject::connect(
      &runner, &PlotRunner::progress_signal, &runner,
      [&runner](std::optional<int>, const QString& msg) {
        if (msg == "Starting…") runner.requestInterruption();
      },
      Qt::DirectConnection);

  ::testing::internal::CaptureStderr();
  const std::vector<Event> events = run_to_end(runner, recorder);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  EXPECT_EQ(recorder.messages(), std::vector<std::string>{"Starting…"});
  ASSERT_EQ(events.size(), 2u);  // "Starting…", then finished: no frame was reported
  EXPECT_EQ(events.back().kind, "finished");
  EXPECT_FALSE(events.back().success);
  EXPECT_EQ(dir_entries(), QStringList{"trial.csv"});  // no movie and no partial file left
}

}  // namespace
}  // namespace vovirido
