// A session asked for as a user does: the dialog's "Record…" and vovirido-gui --record, refusing
// a bad protocol before any window opens, and the recorded files read by the commands as they are.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "cli/command_process.h"
#include "frontends/gui/recorder/record_session_dialog.h"
#include "frontends/gui/recorder/recording_window.h"
#include "main_dialog_support.h"
#include "recording_support.h"

namespace vovirido::testing {
namespace {

using cli_test::CommandResult;
using cli_test::run_program;

// Exercises the way into a recording session at three depths: the dialog that gathers a
// RecordRequest, the main dialog's record button, and the built programs run as child processes.
// In the record button tests two lambdas take the place of the user, one returning the request and
// one driving the recording window until it returns, after which the dialog updates its file list
// and reports in a message box. Each test that writes files does so in a TrialFolder of its own.
// The list is read in row order, so comparisons also check the order in which trials were added.
QStringList listed_paths(const SelectFilesDialog& dialog) {
  QStringList paths;
  for (int row = 0; row < dialog.list_widget->count(); ++row) paths << dialog.list_widget->item(row)->text();
  return paths;
}

// The ids matter to the tests: they turn up in the file names, P1_1.csv to P1_3.csv.
const char* const kThreeTrials = "trial_id,instruction\n1,Write a word\n2,Draw a loop\n3,Sign\n";

TEST(RecordSessionDialog, AsksForTheThreeThingsAndTheTwoChoices) {
  ensure_widgets_application();
  RecordSessionDialog asking;
  EXPECT_FALSE(asking.btn_start->isEnabled());
  // Both choosers are replaced before the clicks, so the buttons get fixed paths instead of
  // opening a file dialog.
  asking.get_protocol_file = [](const QString&, const QString&) { return QStringLiteral("/data/protocol.csv"); };
  asking.get_output_folder = [](const QString&, const QString&) { return QStringLiteral("/data/sessions"); };
  asking.btn_protocol->click();
  asking.btn_output->click();
  // Two of the three answers are not enough to start; the participant is still empty.
  EXPECT_FALSE(asking.btn_start->isEnabled());
  // The spaces are there to be trimmed: the request below must hold "P12".
  asking.participant_edit->setText(QStringLiteral(" P12 "));
  EXPECT_TRUE(asking.btn_start->isEnabled());
  // Only one of the two boxes is ticked, so a request that mixed up resume and replay_check would
  // fail below.
  asking.continue_box->setChecked(true);
  const RecordRequest request = asking.request();
  EXPECT_EQ(request.protocol, QStringLiteral("/data/protocol.csv"));
  EXPECT_EQ(request.participant, QStringLiteral("P12"));
  EXPECT_EQ(request.output, QStringLiteral("/data/sessions"));
  EXPECT_TRUE(request.resume);
  EXPECT_FALSE(request.replay_check);  // off unless asked for
}

TEST(RecordAction, RefusesBadProtocolsAndSessionsInAMessage) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  RecordedDialog dialog;
  // The lambda captures this by reference, so each click sees its current value: a request for the
  // two refusals, then an empty optional for a cancelled dialog.
  std::optional<RecordRequest> request;
  dialog->ask_record_request = [&] { return request; };
  int windows = 0;
  dialog->run_recording_window = [&](RecordingWindow&) { ++windows; };

  write_protocol(folder, "trial_id\n1\n1\n");
  // The output is the scratch folder itself, so participant P1's session would be in folder /
  // "P1", which the second refusal relies on.
  request = RecordRequest{QString::fromStdString((folder / "protocol.csv").string()), "P1", QString::fromStdString(folder.string())};
  dialog->btn_record->click();
  ASSERT_EQ(dialog.message_boxes.size(), 1u);
  EXPECT_EQ(dialog.message_boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dialog.message_boxes[0].text.toStdString(),
            (folder / "protocol.csv").string() + ", line 3, column 'trial_id': \"1\" is already the id of line 2");

  // This overwrites the same protocol.csv, so the request stays as it is and only the session
  // folder can be refused now.
  write_protocol(folder, kThreeTrials);
  std::filesystem::create_directories(folder / "P1");
  // A table with a header and no trials is enough for the folder to count as a session. The
  // temporary stream closes at the end of the statement, so the file is complete before the click.
  std::ofstream(folder / "P1" / "trials.csv") << "traj_file_name\n";
  dialog->btn_record->click();
  ASSERT_EQ(dialog.message_boxes.size(), 2u);
  EXPECT_EQ(dialog.message_boxes[1].text.toStdString(),
            (folder / "P1").string() + " already holds a session of participant P1. Tick \"Continue the participant's "
                                       "session\" to resume it at its first trial not recorded.");
  // Both refusals came before the window was run.
  EXPECT_EQ(windows, 0);
  request.reset();  // cancelled
  dialog->btn_record->click();
  EXPECT_EQ(dialog.message_boxes.size(), 2u);
}

// Records the three trials with the mouse through the dialog, then measures and replays them.
TEST(RecordAction, RecordsASessionThatTheCommandsRead) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  write_protocol(folder, kThreeTrials);
  RecordedDialog dialog;
  dialog->spin_speedup->setValue(4);
  dialog->ask_record_request = [&] {
    return RecordRequest{QString::fromStdString((folder / "protocol.csv").string()), "P1",
                         QString::fromStdString((folder / "out").string())};
  };
  // The events are sent from inside the call that would run the window, so the whole session is
  // over when the lambda returns and the dialog goes on to list the files.
  dialog->run_recording_window = [&](RecordingWindow& window) {
    window.resize(640, 480);
    window.show();
    window.start();
    // Trials start 5000 ms apart. In the second one the strokes run from 5100 to 5410 and from
    // 5900 to 6110, which leaves a gap in the air between them and enough ink that no question
    // about a short trial comes up.
    for (int trial = 0; trial < 3; ++trial) {
      send_mouse(window, QEvent::MouseMove, {40, 40}, 5000 * trial, Qt::NoButton, Qt::NoButton);
      mouse_stroke(window, 100, 100 + 50 * trial, 30, 5000 * trial + 100);
      mouse_stroke(window, 100, 150 + 50 * trial, 20, 5000 * trial + 900);
      press_key(window, Qt::Key_Space);
    }
    EXPECT_EQ(window.stage(), RecordingWindow::Stage::kFinished);
    // The window stays open once the last trial is saved; one more key closes the session.
    press_key(window, Qt::Key_Space);
  };
  dialog->btn_record->click();
  const auto session = folder / "out" / "P1";
  ASSERT_EQ(dialog.message_boxes.size(), 1u);
  EXPECT_EQ(dialog.message_boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(dialog.message_boxes[0].title, QStringLiteral("Record"));
  EXPECT_EQ(dialog.message_boxes[0].text, QStringLiteral("Trials added to the list: P1_1.csv, P1_2.csv, P1_3.csv"));
  // The list holds full paths where the message gives bare file names.
  EXPECT_EQ(listed_paths(*dialog), (QStringList{QString::fromStdString((session / "P1_1.csv").string()),
                                               QString::fromStdString((session / "P1_2.csv").string()),
                                               QString::fromStdString((session / "P1_3.csv").string())}));
  ASSERT_EQ(csv_rows(session / "trials.csv").size(), 4u);

  // The program runs in the output folder, so the relative inputs and measures.csv are found
  // there.
  const CommandResult measured = run_program({VOVIRIDO_MEASURE_EXE, "-o", "measures.csv", "P1/P1_1.csv", "P1/P1_2.csv", "P1/P1_3.csv"}, folder / "out");
  ASSERT_EQ(measured.exit_status, 0) << measured.err;
  const auto measures = csv_rows(folder / "out" / "measures.csv");
  ASSERT_EQ(measures.size(), 4u);
  const auto& columns = measures[0];
  // The column is looked up by name, so its place in the table may change. Each trial was drawn
  // with two strokes, hence "2" in each row.
  const auto strokes = std::find(columns.begin(), columns.end(), "strokes");
  ASSERT_NE(strokes, columns.end());
  for (std::size_t row = 1; row < measures.size(); ++row) EXPECT_EQ(measures[row][strokes - columns.begin()], "2");

  const CommandResult movie = run_program({VOVIRIDO_MOVIE_EXE, "P1/P1_2.csv", "-o", "trial2.mp4"}, folder / "out");
  ASSERT_EQ(movie.exit_status, 0) << movie.err;
  EXPECT_GT(std::filesystem::file_size(folder / "out" / "trial2.mp4"), 1000u);
}

// Ended by Escape after a redone trial: the kept files join what the list holds, the redone
// attempt does not; a continued session that writes nothing adds nothing and says nothing.
TEST(RecordAction, AddsTheKeptTrialsOfASessionEndedByEscape) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  write_protocol(folder, kThreeTrials);
  RecordedDialog dialog;
  dialog->list_widget->addItem(QStringLiteral("earlier.csv"));
  // Both lambdas read this at the time of the click, so the same dialog first records a new
  // session and then continues it.
  bool resume = false;
  dialog->ask_record_request = [&] {
    return RecordRequest{QString::fromStdString((folder / "protocol.csv").string()), "P1",
                         QString::fromStdString(folder.string()), resume};
  };
  dialog->run_recording_window = [&](RecordingWindow& window) {
    // Yes to everything lets Escape end the session, but would also redo a trial with too little
    // ink. The strokes of 30 moves last 0.31 s, above the 0.2 s at which the window asks.
    window.ask_yes_no = [](const QString&, const QString&) { return true; };
    window.resize(640, 480);
    window.show();
    window.start();
    if (resume) {
      press_key(window, Qt::Key_Escape);
      return;
    }
    mouse_stroke(window, 100, 100, 30, 0);
    press_key(window, Qt::Key_Space);
    mouse_stroke(window, 100, 150, 30, 1000);
    press_key(window, Qt::Key_R);  // kept as P1_2_attempt1.csv
    mouse_stroke(window, 100, 200, 30, 2000);
    press_key(window, Qt::Key_Space);
    mouse_stroke(window, 100, 250, 30, 3000);
    press_key(window, Qt::Key_Escape);  // the third is not saved
  };
  dialog->btn_record->click();
  const std::filesystem::path session = folder / "P1";
  // The attempt must exist on disk, or its absence from the list would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(session / "P1_2_attempt1.csv"));
  const QStringList listed{QStringLiteral("earlier.csv"), QString::fromStdString((session / "P1_1.csv").string()),
                           QString::fromStdString((session / "P1_2.csv").string())};
  EXPECT_EQ(listed_paths(*dialog), listed);
  ASSERT_EQ(dialog.message_boxes.size(), 1u);
  EXPECT_EQ(dialog.message_boxes[0].text, QStringLiteral("Trials added to the list: P1_1.csv, P1_2.csv"));

  // The third trial is still to be recorded, but Escape comes before any ink, so the list and the
  // count of messages must stay the same.
  resume = true;
  dialog->btn_record->click();
  EXPECT_EQ(listed_paths(*dialog), listed);
  EXPECT_EQ(dialog.message_boxes.size(), 1u);
}

// One command line that must fail: a label for the trace, the arguments after the program's name,
// and the whole text expected on standard error.
struct RefusedCommand {
  const char* what;
  std::vector<std::string> args;
  std::string err;
};

TEST(RecordCommand, RefusesOnStandardErrorWithStatus2BeforeAnyWindow) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  write_protocol(folder, kThreeTrials);
  std::ofstream(folder / "bad.csv") << "trial_id,stimulus\n1,\n2,missing.png\n";
  std::filesystem::create_directories(folder / "out" / "P9");
  std::ofstream(folder / "out" / "P9" / "trials.csv") << "traj_file_name\n";
  // The message repeats the protocol's path as typed but gives the stimulus as a full path, so the
  // expected text needs the scratch folder.
  const std::string f = folder.string();
  const std::vector<RefusedCommand> cases = {
      {"a stimulus that is missing", {"--record", "bad.csv", "--participant", "P1", "--output", "out"},
       "vovirido-gui: bad.csv, line 3, column 'stimulus': " + f + "/missing.png cannot be read: No such file or directory\n"},
      {"a session already there", {"--record", "protocol.csv", "--participant", "P9", "--output", "out"},
       "vovirido-gui: out/P9 already holds a session of participant P9. Give --continue to resume it at its first trial not recorded.\n"},
      {"no participant", {"--record", "protocol.csv", "--output", "out"}, "vovirido-gui: --participant is required\n"},
      {"an unsafe participant", {"--record", "protocol.csv", "--participant", "../x", "--output", "out"},
       "vovirido-gui: The participant ID cannot name the session's files: \"../x\" cannot be part of a file name (it holds '/').\n"},
  };
  for (const RefusedCommand& refused : cases) {
    SCOPED_TRACE(refused.what);
    std::vector<std::string> argv{VOVIRIDO_GUI_EXE};
    argv.insert(argv.end(), refused.args.begin(), refused.args.end());
    const CommandResult result = run_program(argv, folder);
    EXPECT_EQ(result.exit_status, 2);
    // The text is compared whole, so an extra warning on standard error also fails the case.
    EXPECT_EQ(result.err, refused.err);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace vovirido::testing
