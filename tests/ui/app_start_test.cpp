#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "main_dialog_support.h"
#include "frontends/gui/run.h"

namespace vovirido {
namespace {

// Runs the event loop with the dialog shown and closed from inside the loop. Quitting on
// the last closed window is off, so only the dialog's own close handling can end the loop
// with 0; otherwise the fallback ends it with 3.
int close_dialog_inside_event_loop(SelectFilesDialog& dialog) {
  QApplication::setQuitOnLastWindowClosed(false);
  dialog.show();
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(3); });
  fallback.start(200);
  const int status = QApplication::exec();
  QApplication::setQuitOnLastWindowClosed(true);
  return status;
}

TEST(MainDialogClose, BeforeAMovieQuitsTheApplicationWithZero) {
  testing::RecordedDialog dialog;
  EXPECT_EQ(close_dialog_inside_event_loop(*dialog), 0);
  EXPECT_FALSE(dialog->isVisible());
}

TEST(MainDialogClose, WhileGeneratingLeavesTheApplicationRunning) {
  testing::RecordedDialog dialog;
  dialog->generating = true;
  EXPECT_EQ(close_dialog_inside_event_loop(*dialog), 3);
  EXPECT_FALSE(dialog->isVisible());
}

// The whole start: run shows the dialog; closing it makes run give status 0 back to its
// caller (a library never ends the process itself). Quitting on the last closed window is
// turned off, so the exit comes from the dialog.
void close_main_dialog_once_running() {
  QApplication::setQuitOnLastWindowClosed(false);
  QTimer::singleShot(0, qApp, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<SelectFilesDialog*>(window); dialog && dialog->isVisible()) {
        dialog->close();
      }
    }
  });
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(3); });
}

[[noreturn]] void run_and_close_main_dialog() {
  if (QCoreApplication::instance() != nullptr) std::exit(4);  // run needs a fresh process
  qAddPreRoutine(close_main_dialog_once_running);
  static char name[] = "vovirido-gui";
  static char* argv[] = {name, nullptr};
  const int status = run(1, argv);
  std::exit(status == 0 ? 10 : 11);
}

TEST(ApplicationStartDeathTest, ClosingTheMainDialogMakesRunReturnZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_and_close_main_dialog(), ::testing::ExitedWithCode(10), "");
}

}  // namespace
}  // namespace vovirido
