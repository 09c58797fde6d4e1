// The recording window under synthetic events: every tablet and mouse event found in the saved
// point file with its own timestamp, the keys, redoing, short trials, the time limit and the
// optional replay.
#include "frontends/gui/recorder/recording_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPaintEvent>
#include <QTimer>

#include <cmath>
#include <functional>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "qt_application.h"
#include "recording_support.h"

namespace vovirido::testing {
namespace {

using recording::RecordingSession;

// Sends synthetic tablet, mouse and key events to a recording window, then checks its state and
// the CSV files its session writes. Most tests call open(), which builds the folder, the session
// and the window in that order, draw something, press a key and read the files back. sendEvent
// delivers at once, so most results can be checked on the next line; time limits, replays and
// repaints need the event loop to run. The height enters the expected values, because y is saved
// upwards from the bottom: 200.75 in the window becomes 480 - 200.75 = 279.25.
constexpr int kWidth = 640, kHeight = 480;

// Owns what a test records with. Members are destroyed in reverse order of declaration, so the
// window goes before the session it was built on, and the folder goes last.
class RecordingWindowTest : public ::testing::Test {
 protected:
  // A QWidget cannot be created without a QApplication; calls after the first find it and return.
  void SetUp() override { ensure_widgets_application(); }

  // A window on the session of `protocol_text`, shown at a fixed size, its questions answered by `answer`.
  void open(const std::string& protocol_text, RecordingWindowOptions options = {}) {
    scratch = std::make_unique<cli_test::TrialFolder>();
    folder = scratch->path();
    session = std::make_unique<RecordingSession>(recording::read_protocol(write_protocol(folder, protocol_text)), "P1",
                                                 folder / "out", false);
    window = std::make_unique<RecordingWindow>(*session, options);
    // The title and text are kept joined by a space, and `answer` is read when the question comes,
    // so a test can change it between two key presses.
    window->ask_yes_no = [this](const QString& title, const QString& text) {
      questions.push_back((title + " " + text).toStdString());
      return answer;
    };
    // Connected before start(), so an end of the session at any later point is noticed.
    QObject::connect(window.get(), &RecordingWindow::session_ended, [this] { ended = true; });
    window->resize(kWidth, kHeight);
    window->show();
    window->start();
  }

  // Holds for sessions made by open(), which records participant P1 under "out".
  std::filesystem::path session_file(const std::string& name) const { return folder / "out" / "P1" / name; }

  // Runs the event loop until `done` holds, for at most five seconds (a loaded machine).
  static bool wait_until(const std::function<bool()>& done) {
    // Runs the loop in slices of about 10 ms and tests the condition between them, so it returns
    // soon after the condition holds. The last call of done() still counts a change made in the
    // final slice.
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) {
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return done();
  }

  std::unique_ptr<cli_test::TrialFolder> scratch;  // removed after the window and the session
  std::filesystem::path folder;
  std::unique_ptr<RecordingSession> session;
  std::unique_ptr<RecordingWindow> window;
  std::vector<std::string> questions;
  bool answer = false;
  bool ended = false;
};

TEST_F(RecordingWindowTest, TabletEventsAreSavedWithTheirTimestamps) {
  // Read before open(), because the window switches the attribute off and the test ends by
  // checking that it is put back.
  const bool compressed = QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
  open("trial_id\nfirst\nsecond\n");
  // No move is merged into the next while the window records.
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents));
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
  EXPECT_TRUE(window->shows_mouse_note());  // until a tablet shows itself
  // Coming into range is enough to hide the note, before the pen has given a single sample.
  send_proximity(QEvent::TabletEnterProximity, 5000);
  EXPECT_FALSE(window->shows_mouse_note());
  send_tablet(*window, QEvent::TabletMove, {100.25, 200.75}, {0, 5, -5, 0}, 5003);  // hover
  send_tablet(*window, QEvent::TabletPress, {101.5, 201}, {0.5, 10, -20, 30}, 5008, Qt::LeftButton, Qt::LeftButton);
  send_tablet(*window, QEvent::TabletMove, {110, 205.125}, {0.75, 12, -18, 31.5}, 5013, Qt::NoButton, Qt::LeftButton);
  // The stamp jumps by 237 ms while the events are sent back to back, so saved times taken from
  // the arrival of events would not match.
  send_tablet(*window, QEvent::TabletMove, {130, 210}, {1.0, 14, -16, 33}, 5250, Qt::NoButton, Qt::LeftButton);
  send_tablet(*window, QEvent::TabletRelease, {131, 211}, {0, 14, -16, 33}, 5255, Qt::LeftButton, Qt::NoButton);
  send_tablet(*window, QEvent::TabletMove, {140, 215}, {0, 20, 0, 0}, 5260);  // hover again
  send_proximity(QEvent::TabletLeaveProximity, 5300);
  // Six pen events and the leaving of the range; entering it adds no sample.
  ASSERT_EQ(window->samples().size(), 7u);
  // The ink runs from 5008 to about 5250 ms, longer than 0.2 s, so the trial is saved without a
  // question.
  press_key(*window, Qt::Key_Space);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(window->trial(), 1u);

  const auto rows = csv_rows(session_file("P1_first.csv"));
  ASSERT_EQ(rows.size(), 8u);
  // Pressure is scaled to 0 to 1023 and rounded: 0.5 gives 511.5 and is saved as 512, 0.75 gives
  // 767.25 and is saved as 767.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"x", "y", "pressure", "time", "on_paper", "tilt_x", "tilt_y", "rotation", "in_range"}));
  // x, y (upwards from the bottom), pressure, on_paper, tilts, rotation, in range; times below.
  const std::vector<std::vector<std::string>> expected = {
      {"100.25", "279.25", "0", "0", "5", "-5", "0", "1"},
      {"101.5", "279", "512", "1", "10", "-20", "30", "1"},
      {"110", "274.875", "767", "1", "12", "-18", "31.5", "1"},
      {"130", "270", "1023", "1", "14", "-16", "33", "1"},
      {"131", "269", "0", "0", "14", "-16", "33", "1"},
      {"140", "265", "0", "0", "20", "0", "0", "1"},
      {"140", "265", "0", "0", "20", "0", "0", "0"},  // leaving the range, where the pen was last
  };
  const unsigned long stamps[] = {5003, 5008, 5013, 5250, 5255, 5260, 5300};
  // Times are compared as distances from the first row, since the test does not fix where the
  // clock starts. The third stamp, 5013, must lie 0.010 s after 5003.
  const double first_time = std::stod(rows[1][3]);
  EXPECT_GE(first_time, 0);
  EXPECT_LT(first_time, 10);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& row = rows[i + 1];
    // Column 3, the time, is left out here and compared below with a tolerance.
    EXPECT_EQ((std::vector<std::string>{row[0], row[1], row[2], row[4], row[5], row[6], row[7], row[8]}), expected[i]);
    EXPECT_NEAR(std::stod(row[3]) - first_time, (stamps[i] - stamps[0]) / 1000.0, 1e-9);
  }
  const auto table = csv_rows(session_file("trials.csv"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1][4], "tablet");
  window.reset();  // the dialog's own setting comes back
  EXPECT_EQ(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents), compressed);
}

TEST_F(RecordingWindowTest, MouseRecordsFullPressureWhileTheButtonIsDown) {
  // With a single trial in the protocol, saving it leads straight to the finished stage.
  open("trial_id,instruction\n1,Write\n");
  send_mouse(*window, QEvent::MouseMove, {50, 60}, 100, Qt::NoButton, Qt::NoButton);
  send_mouse(*window, QEvent::MouseButtonPress, {51, 61}, 120, Qt::LeftButton, Qt::LeftButton);
  send_mouse(*window, QEvent::MouseMove, {60.5, 70}, 240, Qt::NoButton, Qt::LeftButton);
  // A mouse event Qt made from a pen or a touch is not a sample of its own.
  send_mouse(*window, QEvent::MouseMove, {61, 71}, 245, Qt::NoButton, Qt::LeftButton, Qt::MouseEventSynthesizedByQt);
  send_mouse(*window, QEvent::MouseMove, {70, 80}, 360, Qt::NoButton, Qt::LeftButton);
  send_mouse(*window, QEvent::MouseButtonRelease, {70, 80}, 370, Qt::LeftButton, Qt::NoButton);
  send_mouse(*window, QEvent::MouseMove, {90, 80}, 400, Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(window->shows_mouse_note());
  // Return saves the trial as Space does in the other tests.
  press_key(*window, Qt::Key_Return);
  EXPECT_EQ(window->stage(), RecordingWindow::Stage::kFinished);

  const auto rows = csv_rows(session_file("P1_1.csv"));
  // A header and six samples: seven mouse events were sent and the synthesized one is dropped,
  // which is why 245 is missing from the stamps below.
  ASSERT_EQ(rows.size(), 7u);
  // Each row holds x, y, pressure and on_paper. The release keeps the place of the last move but
  // already counts as off the paper, with no pressure.
  const std::vector<std::vector<std::string>> expected = {
      {"50", "420", "0", "0"}, {"51", "419", "1023", "1"}, {"60.5", "410", "1023", "1"},
      {"70", "400", "1023", "1"}, {"70", "400", "0", "0"}, {"90", "400", "0", "0"}};
  const double first_time = std::stod(rows[1][3]);
  const unsigned long stamps[] = {100, 120, 240, 360, 370, 400};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((std::vector<std::string>{rows[i + 1][0], rows[i + 1][1], rows[i + 1][2], rows[i + 1][4]}), expected[i]);
    EXPECT_NEAR(std::stod(rows[i + 1][3]) - first_time, (stamps[i] - stamps[0]) / 1000.0, 1e-9);
  }
  EXPECT_EQ(csv_rows(session_file("trials.csv"))[1][4], "mouse");
  // A tablet event hides the note again.
  send_proximity(QEvent::TabletEnterProximity, 500);
  EXPECT_FALSE(window->shows_mouse_note());
}

TEST_F(RecordingWindowTest, InkIsDrawnAsItIsWritten) {
  open("trial_id\n1\n");
  const QImage before = window->grab().toImage();
  EXPECT_EQ(before.pixelColor(200, 200), QColor(Qt::white));
  mouse_stroke(*window, 150, 200, 30, 0);  // a line from (150, 200) to (240, 230)
  // Lets the repaints requested by the stroke run before the picture is taken.
  QApplication::processEvents();
  const QImage after = window->grab().toImage();
  // Move 15 of the stroke ends here: 150 + 3 * 15 = 195 and 200 + 15 = 215. A limit on lightness
  // leaves the exact ink colour open.
  EXPECT_LT(after.pixelColor(195, 215).lightness(), 100);  // on the line
  EXPECT_EQ(after.pixelColor(195, 260), QColor(Qt::white));  // away from it
}

// The window, keeping the rectangles it repaints.
class PaintWatchingWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  // The test clears this before each move, so what it holds afterwards belongs to that move alone.
  std::vector<QRect> painted;

 protected:
  void paintEvent(QPaintEvent* event) override {
    // rect() is the bounding rectangle of the area to repaint. The base class must still be
    // called, or no ink would be drawn.
    painted.push_back(event->rect());
    RecordingWindow::paintEvent(event);
  }
};

TEST_F(RecordingWindowTest, EachSampleRepaintsOnlyTheInkItAdds) {
  scratch = std::make_unique<cli_test::TrialFolder>();
  folder = scratch->path();
  // open() makes a plain RecordingWindow, so the setup is repeated here for the watching one. The
  // session is declared before the window and so outlives it.
  RecordingSession watched_session(recording::read_protocol(write_protocol(folder, "trial_id\n1\n")), "P1", folder, false);
  PaintWatchingWindow watching(watched_session);
  watching.resize(kWidth, kHeight);
  watching.show();
  watching.start();
  // The repaints caused by showing and starting the window must be over before any are counted.
  QApplication::processEvents();
  send_mouse(watching, QEvent::MouseButtonPress, {100, 100}, 0, Qt::LeftButton, Qt::LeftButton);
  QApplication::processEvents();
  // After 20 moves the stroke spans 40 by 20 pixels, so repainting all of it would break the limit
  // of 16, which leaves room for one step of 2 by 1 and the width of the line.
  for (int i = 1; i <= 20; ++i) {
    watching.painted.clear();
    send_mouse(watching, QEvent::MouseMove, {100.0 + 2 * i, 100.0 + i}, 5 * i, Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    // Events are processed after each move, so two moves cannot share a repaint. The assertion
    // also guards the access to painted[0].
    ASSERT_EQ(watching.painted.size(), 1u) << "move " << i;
    EXPECT_LE(watching.painted[0].width(), 16) << "move " << i;
    EXPECT_LE(watching.painted[0].height(), 16) << "move " << i;
  }
}

TEST_F(RecordingWindowTest, RedoKeepsBothAttempts) {
  open("trial_id\n1\n2\n");
  press_key(*window, Qt::Key_R);  // nothing written yet: nothing kept
  mouse_stroke(*window, 100, 100, 30, 0);
  press_key(*window, Qt::Key_R);
  // Redoing stays on the same trial and starts it with no samples.
  EXPECT_EQ(window->trial(), 0u);
  EXPECT_TRUE(window->samples().empty());
  mouse_stroke(*window, 100, 300, 40, 1000);
  press_key(*window, Qt::Key_Space);
  EXPECT_EQ(window->trial(), 1u);

  const auto table = csv_rows(session_file("trials.csv"));
  ASSERT_EQ(table.size(), 3u);
  // These columns are the file name, the attempt's number and a mark that is 1 for the attempt
  // that was redone. The first R, pressed with nothing written, must not count, or the numbers
  // would be 2 and 3.
  EXPECT_EQ((std::vector<std::string>{table[1][0], table[1][3], table[1][7]}), (std::vector<std::string>{"P1_1_attempt1.csv", "1", "1"}));
  EXPECT_EQ((std::vector<std::string>{table[2][0], table[2][3], table[2][7]}), (std::vector<std::string>{"P1_1.csv", "2", "0"}));
  EXPECT_EQ(csv_rows(session_file("P1_1_attempt1.csv")).size(), 33u);  // header, press, 30 moves, release
  // The second stroke has 40 moves: with the header, the press and the release that makes 43
  // lines.
  EXPECT_EQ(csv_rows(session_file("P1_1.csv")).size(), 43u);
}

TEST_F(RecordingWindowTest, ShortOrEmptyTrialsAskWhetherToRedo) {
  open("trial_id\n1\n2\n");
  mouse_stroke(*window, 100, 100, 5, 0);  // ink for 0.05 s
  // No to redoing a short trial keeps it under its normal name and moves on to the next.
  answer = false;
  press_key(*window, Qt::Key_Space);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Redo the trial? The trial's ink lasts less than 0.2 s. Redo it?");
  EXPECT_EQ(window->trial(), 1u);  // kept as it is
  EXPECT_TRUE(std::filesystem::exists(session_file("P1_1.csv")));

  send_mouse(*window, QEvent::MouseMove, {50, 60}, 100, Qt::NoButton, Qt::NoButton);  // in the air only
  // Yes files the attempt away as P1_2_attempt1.csv and stays on the same trial, even though its
  // only sample was in the air.
  answer = true;
  press_key(*window, Qt::Key_Space);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], "Redo the trial? The trial has no ink. Redo it?");
  EXPECT_EQ(window->trial(), 1u);
  EXPECT_EQ(window->stage(), RecordingWindow::Stage::kRecording);
  EXPECT_TRUE(std::filesystem::exists(session_file("P1_2_attempt1.csv")));
  EXPECT_FALSE(std::filesystem::exists(session_file("P1_2.csv")));
}

TEST_F(RecordingWindowTest, EscapeEndsTheSessionAfterAskingWithoutSavingTheTrial) {
  open("trial_id\n1\n2\n");
  mouse_stroke(*window, 100, 100, 30, 0);
  press_key(*window, Qt::Key_Space);
  // This second trial has ink when Escape is pressed; it must leave neither a file nor a row in
  // the table.
  mouse_stroke(*window, 100, 100, 30, 1000);
  // Answering no must leave the window open, with the session still under way.
  answer = false;
  press_key(*window, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  answer = true;
  press_key(*window, Qt::Key_Escape);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], "End the session? The trial under way is not saved. The session can be continued later.");
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(ended);
  // The header and the first trial only.
  EXPECT_EQ(csv_rows(session_file("trials.csv")).size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(session_file("P1_2.csv")));
}

TEST_F(RecordingWindowTest, FilesThatCannotBeWrittenEndTheSessionWithTheReason) {
  open("trial_id\n1\n2\n");
  QString failure;
  QObject::connect(window.get(), &RecordingWindow::failed, [&failure](const QString& message) { failure = message; });
  // The session's folder gives way to a file: nothing can be written in it.
  std::filesystem::remove_all(session->folder());
  // With a plain file in the folder's place, no file can be opened beneath it, whatever rights the
  // user running the test has.
  std::ofstream(session->folder()) << "not a folder\n";
  mouse_stroke(*window, 100, 100, 30, 0);
  press_key(*window, Qt::Key_Space);
  // Only the start of the message is compared, because the reason after it comes from the system.
  EXPECT_TRUE(failure.startsWith(QString::fromStdString("Cannot write " + session_file("P1_1.csv").string() + ": ")))
      << failure.toStdString();
  EXPECT_FALSE(window->isVisible());
  // A failure closes the window and ends the session without asking, just as a confirmed Escape
  // does.
  EXPECT_TRUE(ended);
}

TEST_F(RecordingWindowTest, TimeLimitEndsTheTrialByItself) {
  // The second trial's limit is left empty, so the window stays on it once the first has run out.
  open("trial_id,time_limit\n1,0.3\n2,\n");
  // The stamps reach 310 ms, past the limit of 300 ms, and the trial is still open on the next
  // line: the limit follows real time, not the events' stamps.
  mouse_stroke(*window, 100, 100, 30, 0);
  EXPECT_EQ(window->trial(), 0u);  // the timer runs with the event loop only
  ASSERT_TRUE(wait_until([&] { return window->trial() == 1; }));
  // No key was pressed, yet the whole stroke was saved: header, press, 30 moves and release.
  EXPECT_EQ(csv_rows(session_file("P1_1.csv")).size(), 33u);
}

TEST_F(RecordingWindowTest, ReplayCheckWaitsForNextOrRedo) {
  open("trial_id\n1\n", {.replay_check = true, .replay_speedup = 10});
  mouse_stroke(*window, 100, 100, 30, 0);
  press_key(*window, Qt::Key_Space);
  EXPECT_EQ(window->stage(), RecordingWindow::Stage::kChecking);
  // The trial is on disk before the check begins, so the check only decides whether it is kept.
  EXPECT_TRUE(std::filesystem::exists(session_file("P1_1.csv")));
  // The replay of 0.31 s at 10 times inks the stroke again.
  EXPECT_TRUE(wait_until([&] { return window->grab().toImage().pixelColor(145, 115).lightness() < 100; }));
  // Redoing from the check turns the file already saved into attempt 1, and P1_1.csv is free again
  // for the next try.
  press_key(*window, Qt::Key_R);  // the checked trial is redone
  EXPECT_EQ(window->stage(), RecordingWindow::Stage::kRecording);
  EXPECT_TRUE(std::filesystem::exists(session_file("P1_1_attempt1.csv")));
  EXPECT_FALSE(std::filesystem::exists(session_file("P1_1.csv")));
  mouse_stroke(*window, 100, 100, 30, 1000);
  // The first Space saves the new attempt and opens its check; the second accepts it without
  // waiting for the replay to finish.
  press_key(*window, Qt::Key_Space);
  press_key(*window, Qt::Key_Space);  // past the check
  EXPECT_EQ(window->stage(), RecordingWindow::Stage::kFinished);
  EXPECT_TRUE(std::filesystem::exists(session_file("P1_1.csv")));
  // The finished stage waits for one more key before the session ends.
  press_key(*window, Qt::Key_Space);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace vovirido::testing
