// The progress dialog: its texts, the slots that move values into widgets, Cancel, the
// reveal, closing, and whole runs through the real engine.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "movie_run_fixtures.h"
#include "frontends/gui/progress_dialog.h"

namespace vovirido {
namespace {

using testing::small_movie_config;
using testing::write_point_file;

struct ShownBox {
  QString title;
  QString text;
  friend bool operator==(const ShownBox&, const ShownBox&) = default;
};

void PrintTo(const ShownBox& box, std::ostream* out) {
  *out << '{' << box.title.toStdString() << ", " << box.text.toStdString() << '}';
}

// The worker waits inside its own report until the GUI has asked it to stop, so the test
// decides exactly where in the run the request lands.
void hold_worker_at_message(PlotRunner& runner, const QString& prefix) {
  QObject::connect(
      &runner, &PlotRunner::progress_signal, &runner,
      [&runner, prefix](std::optional<int>, const QString& msg) {
        if (!msg.startsWith(prefix)) return;
        const QDeadlineTimer limit(60000);
        while (!runner.isInterruptionRequested() && !limit.hasExpired()) QThread::msleep(1);
      },
      Qt::DirectConnection);
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::ensure_widgets_application(); }

  std::unique_ptr<PrepareMovieProgressDialog> make_dialog(const QStringList& files, const QString& output,
                                                          const QString& title_format = "plain") {
    auto dialog = std::make_unique<PrepareMovieProgressDialog>(files, output, small_movie_config(), title_format);
    dialog->show_warning = [this](QWidget*, const QString& title, const QString& text) {
      boxes.push_back({title, text});
    };
    dialog->launch_program = [this](const ProgramLaunch& launch) {
      launches.push_back(launch);
      return launch_failure;
    };
    dialog->quit_application = [this] { ++quits; };
    dialog->platform = DesktopPlatform::other;
    return dialog;
  }

  // A dialog on one real trial file in the temporary folder, writing movie.mp4 there.
  std::unique_ptr<PrepareMovieProgressDialog> make_run_dialog(const QString& title_format = "plain",
                                                              int samples = 20) {
    write_point_file(dir.filePath("trial.csv").toStdString(), samples);
    return make_dialog({dir.filePath("trial.csv")}, dir.filePath("movie.mp4"), title_format);
  }

  static void process_events_until(const std::function<bool()>& done) {
    const QDeadlineTimer limit(120000);
    while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(done());
  }

  static void wait_for_log_line(PrepareMovieProgressDialog& dialog, const QString& prefix) {
    process_events_until([&] {
      for (const QString& line : log_lines(dialog))
        if (line.startsWith(prefix)) return true;
      return false;
    });
  }

  static void wait_until_finished(PrepareMovieProgressDialog& dialog) {
    process_events_until([&] { return dialog.btn_reveal->isEnabled(); });
    ASSERT_TRUE(dialog.runner->wait());
    QCoreApplication::processEvents();  // nothing may arrive after finished_signal
  }

  static QStringList log_lines(const PrepareMovieProgressDialog& dialog) {
    const QString text = dialog.message_box->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split('\n');
  }

  QStringList dir_entries() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir dir;
  std::vector<ShownBox> boxes;
  std::vector<ProgramLaunch> launches;
  std::optional<QString> launch_failure;
  int quits = 0;
};

TEST_F(ProgressDialogTest, BuildsTheWindowWithItsInitialTexts) {
  auto dialog = make_dialog({"a.csv"}, "out.mp4");
  EXPECT_EQ(dialog->windowTitle(), "Vovirido: Movie plotter");
  EXPECT_EQ(dialog->size(), QSize(500, 350));
  EXPECT_EQ(dialog->parentWidget(), nullptr);
  EXPECT_EQ(dialog->top_label->text(), "Preparing movie…");
  EXPECT_EQ(dialog->progress_bar->minimum(), 0);
  EXPECT_EQ(dialog->progress_bar->maximum(), 100);
  EXPECT_TRUE(dialog->message_box->isReadOnly());
  EXPECT_EQ(dialog->message_box->height(), 12 * QFontMetrics(dialog->message_box->font()).lineSpacing());
  EXPECT_EQ(dialog->btn_reveal->text(), "preparing…");
  EXPECT_FALSE(dialog->btn_reveal->isEnabled());
  EXPECT_EQ(dialog->btn_cancel->text(), "Cancel");
  EXPECT_TRUE(dialog->btn_cancel->isEnabled());
  EXPECT_EQ(dialog->runner, nullptr);
  EXPECT_FALSE(dialog->canceled);
}

TEST_F(ProgressDialogTest, ProgressMovesTheBarAndAppendsNonEmptyMessagesAsPlainText) {
  auto dialog = make_dialog({"a.csv"}, "out.mp4");
  dialog->progress_bar->setValue(5);

  dialog->on_progress(std::nullopt, "Warning: No trials.csv found for a.csv. Using NA.");
  EXPECT_EQ(dialog->progress_bar->value(), 5);
  dialog->on_progress(42, "");
  EXPECT_EQ(dialog->progress_bar->value(), 42);
  dialog->on_progress(43);
  dialog->on_progress(0, "Error: <b>bold</b> & <i>x</i>");
  EXPECT_EQ(dialog->progress_bar->value(), 0);

  EXPECT_EQ(log_lines(*dialog), (QStringList{"Warning: No trials.csv found for a.csv. Using NA.",
                                             "Error: <b>bold</b> & <i>x</i>"}));
}

struct EndCase {
  bool canceled;
  bool success;
  QString label;
};

void PrintTo(const EndCase& c, std::ostream* out) {
  *out << "canceled=" << c.canceled << " success=" << c.success << " -> " << c.label.toStdString();
}

class ProgressDialogEndTest : public ProgressDialogTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProgressDialogEndTest, LabelFollowsPrecedenceAndRevealIsOffered) {
  auto dialog = make_dialog({"a.csv"}, "out.mp4");
  dialog->canceled = GetParam().canceled;
  dialog->on_finished(GetParam().success);
  EXPECT_EQ(dialog->top_label->text(), GetParam().label);
  EXPECT_FALSE(dialog->btn_cancel->isEnabled());
  EXPECT_EQ(dialog->btn_reveal->text(), "reveal in finder");
  EXPECT_TRUE(dialog->btn_reveal->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressDialogEndTest,
                         ::testing::Values(EndCase{false, true, "Finished successfully"},
                                           EndCase{false, false, "Error occurred"},
                                           EndCase{true, true, "Finished successfully; Cancel came after the last frame."},
                                           EndCase{true, false, "Cancelled; the file may be incomplete."}));

TEST_F(ProgressDialogTest, CancelBeforeStartDoesNothing) {
  auto dialog = make_dialog({"a.csv"}, "out.mp4");
  dialog->btn_cancel->click();
  EXPECT_FALSE(dialog->canceled);
  EXPECT_EQ(dialog->top_label->text(), "Preparing movie…");
  EXPECT_TRUE(dialog->btn_cancel->isEnabled());
}

TEST_F(ProgressDialogTest, ErrorRunLeavesBarAtZeroAndOffersRevealOfTheMissingFile) {
  auto dialog = make_dialog({dir.filePath("empty.csv")}, dir.filePath("movie.mp4"));
  std::ofstream(dir.filePath("empty.csv").toStdString()) << "x,y,pressure,time\n";
  ::testing::internal::CaptureStderr();
  dialog->start_plotting();
  wait_until_finished(*dialog);
  ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(log_lines(*dialog),
            QStringList{"Error: No valid points loaded from CSV. (trial 1: " + dir.filePath("empty.csv") + ")"});
  EXPECT_EQ(dialog->progress_bar->value(), 0);
  EXPECT_EQ(dialog->top_label->text(), "Error occurred");
  EXPECT_TRUE(dialog->btn_reveal->isEnabled());
  EXPECT_FALSE(dialog->btn_cancel->isEnabled());

  // Cancel after the end does nothing.
  dialog->on_clicked_cancel();
  EXPECT_FALSE(dialog->canceled);
  EXPECT_EQ(dialog->top_label->text(), "Error occurred");

  dialog->btn_reveal->click();
  EXPECT_EQ(boxes, (std::vector<ShownBox>{{"File not found", "The output file does not exist."}}));
  EXPECT_TRUE(launches.empty());
}

TEST_F(ProgressDialogTest, SuccessfulRunLogsWarningStartAndCreatedThenRevealsTheFolder) {
  auto dialog = make_run_dialog("Trial #{trial_id}");
  dialog->start_plotting();
  wait_until_finished(*dialog);

  EXPECT_EQ(log_lines(*dialog), (QStringList{"Warning: No trials.csv found for trial.csv. Using NA.",
                                             "Starting…", "Movie created: movie.mp4"}));
  EXPECT_EQ(dialog->progress_bar->value(), 100);
  EXPECT_EQ(dialog->top_label->text(), "Finished successfully");
  EXPECT_FALSE(dialog->btn_cancel->isEnabled());
  EXPECT_TRUE(QFileInfo(dir.filePath("movie.mp4")).isFile());

  dialog->btn_reveal->click();
  dialog->btn_reveal->click();  // as often as the user likes
  const ProgramLaunch expected{"xdg-open", {dir.path()}};
  EXPECT_EQ(launches, (std::vector<ProgramLaunch>{expected, expected}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgressDialogTest, CancelDuringRunStopsWithoutMovie) {
  auto dialog = make_run_dialog("plain", 200);
  dialog->on_worker_created = [](PlotRunner& runner) { hold_worker_at_message(runner, "Starting…"); };
  dialog->start_plotting();
  wait_for_log_line(*dialog, "Starting…");

  dialog->btn_cancel->click();
  EXPECT_TRUE(dialog->canceled);
  EXPECT_EQ(dialog->top_label->text(), "Cancelling…");
  EXPECT_FALSE(dialog->btn_cancel->isEnabled());

  wait_until_finished(*dialog);
  EXPECT_EQ(dialog->top_label->text(), "Cancelled; the file may be incomplete.");
  EXPECT_EQ(log_lines(*dialog), QStringList{"Starting…"});
  EXPECT_EQ(dir_entries(), QStringList{"trial.csv"});
}

TEST_F(ProgressDialogTest, CancelAfterTheLastFrameIsNotHonoured) {
  auto dialog = make_run_dialog();
  dialog->on_worker_created = [](PlotRunner& runner) { hold_worker_at_message(runner, "Movie created: "); };
  dialog->start_plotting();
  wait_for_log_line(*dialog, "Movie created: ");

  dialog->btn_cancel->click();
  EXPECT_EQ(dialog->top_label->text(), "Cancelling…");
  wait_until_finished(*dialog);

  // The movie was made, and the label says so rather than contradict the log.
  EXPECT_EQ(dialog->top_label->text(), "Finished successfully; Cancel came after the last frame.");
  EXPECT_EQ(log_lines(*dialog), (QStringList{"Starting…", "Movie created: movie.mp4"}));
  EXPECT_EQ(dialog->progress_bar->value(), 100);
  EXPECT_TRUE(QFileInfo(dir.filePath("movie.mp4")).isFile());
}

TEST_F(ProgressDialogTest, ClosingWhileRunningStopsAndWaitsForTheWorkerThenQuits) {
  auto dialog = make_run_dialog("plain", 200);
  dialog->on_worker_created = [](PlotRunner& runner) { hold_worker_at_message(runner, "Starting…"); };
  dialog->show();
  dialog->start_plotting();
  wait_for_log_line(*dialog, "Starting…");

  dialog->close();
  EXPECT_TRUE(dialog->runner->isFinished());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(dir_entries(), QStringList{"trial.csv"});
}

TEST_F(ProgressDialogTest, ClosingAfterTheRunQuitsTheApplication) {
  auto dialog = make_dialog({"a.csv"}, "out.mp4");
  dialog->show();
  dialog->on_finished(true);
  dialog->close();
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ProgressDialogTest, EscapeEndsTheApplicationLikeClosing) {
  auto dialog = make_dialog({"a.csv"}, "out.mp4");
  dialog->show();
  dialog->reject();
  EXPECT_EQ(quits, 1);
}

TEST_F(ProgressDialogTest, RevealOfExistingFileThatCannotBeLaunchedShowsError) {
  std::ofstream(dir.filePath("movie.mp4").toStdString()) << "movie";
  launch_failure = "execvp: No such file or directory";
  auto dialog = make_dialog({"a.csv"}, dir.filePath("movie.mp4"));
  dialog->reveal_in_finder();
  EXPECT_EQ(launches.size(), 1u);
  EXPECT_EQ(boxes, (std::vector<ShownBox>{{"Error", "Failed to open location: execvp: No such file or directory"}}));
  EXPECT_EQ(dialog->top_label->text(), "Preparing movie…");
}

TEST_F(ProgressDialogTest, RevealTakesAFolderAtTheOutputPathAsExisting) {
  auto dialog = make_dialog({"a.csv"}, dir.path());
  dialog->reveal_in_finder();
  EXPECT_EQ(launches.size(), 1u);
  EXPECT_TRUE(boxes.empty());
}

TEST(RevealLaunchTest, ProgramAndArgumentsPerPlatform) {
  const QString path = "/home/u/movies/my movie.mp4";
  EXPECT_EQ(reveal_launch(DesktopPlatform::macos, path), (ProgramLaunch{"open", {"-R", path}}));
  EXPECT_EQ(reveal_launch(DesktopPlatform::windows, path), (ProgramLaunch{"explorer", {"/select,", path}}));
  EXPECT_EQ(reveal_launch(DesktopPlatform::other, path), (ProgramLaunch{"xdg-open", {"/home/u/movies"}}));
  EXPECT_EQ(reveal_launch(DesktopPlatform::other, "movie.mp4"), (ProgramLaunch{"xdg-open", {"."}}));
}

TEST(LaunchDetachedTest, ProgramThatCannotStartGivesTheLaunchFailure) {
  testing::ensure_widgets_application();
  const std::optional<QString> failure = launch_detached({"vovirido-no-such-program", {}});
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->isEmpty());
}

// Waits, within a bound, for a file that a started program makes.
bool file_appears(const QString& path) {
  for (int i = 0; i < 400 && !QFileInfo::exists(path); ++i) QThread::msleep(25);
  return QFileInfo::exists(path);
}

TEST(LaunchDetachedTest, StartsWithoutShell) {
  testing::ensure_widgets_application();
  QTemporaryDir dir;
  // A shell would split this name and run the part after ';'.
  const QString odd_name = dir.filePath("a b; touch c");
  EXPECT_EQ(launch_detached({"touch", {odd_name}}), std::nullopt);
  EXPECT_TRUE(file_appears(odd_name));
  EXPECT_FALSE(QFileInfo(dir.filePath("c")).exists());
  EXPECT_EQ(launch_detached({"false", {}}), std::nullopt);  // its exit status is not looked at
}

// A file manager that stays open must not hold up the window: the launch returns while the
// program still runs. The program waits for a file only the test makes after the launch.
TEST(LaunchDetachedTest, ReturnsWhileTheProgramStillRuns) {
  testing::ensure_widgets_application();
  QTemporaryDir dir;
  const QString go = dir.filePath("go"), done = dir.filePath("done");
  const QString script = "i=0; while [ ! -e \"$1\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; touch \"$2\"";
  EXPECT_EQ(launch_detached({"sh", {"-c", script, "sh", go, done}}), std::nullopt);
  EXPECT_FALSE(QFileInfo::exists(done));  // a launch that waited would find it made
  QFile(go).open(QIODevice::WriteOnly);
  EXPECT_TRUE(file_appears(done));
}

}  // namespace
}  // namespace vovirido
