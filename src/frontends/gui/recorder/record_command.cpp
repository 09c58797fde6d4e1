/*
 * Records a session straight from the command line, without the dialog. asks_to_record()
 * recognises this mode from the raw arguments, and run_record_command() parses them, opens the
 * session and runs the full-screen window until session_ended quits the event loop. Bad arguments
 * and a session that cannot be opened are reported before any Qt application exists. The exit
 * status is 2 for those, 1 when the window reports a failure, and otherwise the event loop's own.
 */
#include "frontends/gui/recorder/record_command.h"

#include <QApplication>
#include <QSettings>

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/gui/recorder/record_request.h"
#include "frontends/gui/recorder/recording_window.h"
#include "frontends/gui/remembered_settings.h"

namespace vovirido {
namespace {

constexpr int kRefused = 2;

// The dialog's speed-up, for the replay of each trial.
double remembered_speedup() {
  const std::unique_ptr<QSettings> store = open_user_settings();
  bool number = false;
  const double speedup = store->value(QStringLiteral("animation/speedup")).toDouble(&number);
  // A missing or unreadable value, zero and negative numbers all give normal speed: "4" gives 4,
  // "abc" and "0" give 1.
  return number && speedup > 0 ? speedup : 1.0;
}

}  // namespace

bool asks_to_record(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Both spellings count, "--record file" and "--record=file"; the "=" in the prefix keeps a
    // longer option such as "--recorder" from matching.
    if (argument == "--record" || argument.starts_with("--record=")) return true;
  }
  return false;
}

int run_record_command(int argc, char** argv) {
  CLI::App command("Records a session of trials from a tablet (or the mouse) into point files.", "vovirido-gui");
  // Unknown arguments are therefore no error here, not even misspelt ones; they are handed on to
  // Qt below.
  command.allow_extras();  // Qt's own options (-platform ...)
  std::string protocol, participant, output;
  bool resume = false, replay_check = false;
  command.add_option("--record", protocol, "the protocol: a CSV file with a trial_id column")
      ->option_text("PROTOCOL.csv REQUIRED")
      ->required();
  command.add_option("--participant", participant, "the participant's ID, which names the session's folder and files")
      ->option_text("ID REQUIRED")
      ->required();
  command.add_option("--output", output, "the folder that holds the participants' folders")
      ->option_text("DIR REQUIRED")
      ->required();
  command.add_flag("--continue", resume, "resume the participant's session at its first trial not recorded");
  command.add_flag("--replay-check", replay_check,
                   "after each trial, replay it at the dialog's speed-up: Space goes on, R redoes it");
  try {
    command.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // Help arrives as an exception derived from ParseError, so it has to be caught first; exit()
    // prints the text and gives status 0.
    return command.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "vovirido-gui: " << error.what() << '\n';
    return kRefused;
  }

  RecordRequest request{QString::fromStdString(protocol), QString::fromStdString(participant),
                        QString::fromStdString(output), resume, replay_check};
  std::unique_ptr<recording::RecordingSession> session;
  try {
    session = open_session(request);
  } catch (const recording::SessionExistsError& error) {
    std::cerr << "vovirido-gui: " << error.what() << " Give --continue to resume it at its first trial not recorded.\n";
    return kRefused;
  } catch (const recording::RecordingError& error) {
    std::cerr << "vovirido-gui: " << error.what() << '\n';
    return kRefused;
  }
  // Happens when a complete session is continued; it ends as a success without opening a window.
  if (session->finished()) {
    std::cout << "Every trial of the protocol is recorded in " << session->folder().string() << ".\n";
    return 0;
  }

  // Qt takes the program's name and the arguments the command left.
  std::vector<std::string> qt_arguments = {argv[0]};
  for (const std::string& extra : command.remaining()) qt_arguments.push_back(extra);
  std::vector<char*> qt_argv;
  // These pointers lead into the strings of qt_arguments, so that vector must not change from here
  // on. QApplication also keeps using the count and the array, which therefore are declared before
  // it and outlive it.
  for (std::string& argument : qt_arguments) qt_argv.push_back(argument.data());
  qt_argv.push_back(nullptr);
  int qt_argc = static_cast<int>(qt_arguments.size());
  QApplication application(qt_argc, qt_argv.data());

  // The dialog's settings are read only when trials are replayed.
  RecordingWindowOptions options{replay_check, replay_check ? remembered_speedup() : 1.0};
  RecordingWindow window(*session, options);
  int status = 0;
  QObject::connect(&window, &RecordingWindow::failed, [&status](const QString& message) {
    std::cerr << "vovirido-gui: " << message.toStdString() << '\n';
    status = 1;
  });
  // Queued, because a quit before exec() has no effect: if the session ends already within
  // start(), the quit waits until the loop runs.
  QObject::connect(&window, &RecordingWindow::session_ended, &application, &QApplication::quit, Qt::QueuedConnection);
  window.show_full_screen();
  window.start();
  const int loop_status = application.exec();
  // A reported failure outranks the loop's status, which is 0 after a plain quit.
  return status != 0 ? status : loop_status;
}

}  // namespace vovirido
