// The dialog's "Record…": the session asked for, checked, then recorded in a full-screen window
// while the dialog waits.

#include <QEventLoop>

#include "frontends/gui/recorder/record_session_dialog.h"
#include "frontends/gui/recorder/recording_window.h"
#include "frontends/gui/select_files_dialog.h"

namespace vovirido {

void SelectFilesDialog::init_record_seams() {
  ask_record_request = [this]() -> std::optional<RecordRequest> {
    RecordSessionDialog asking(this);
    if (asking.exec() != QDialog::Accepted) return std::nullopt;
    return asking.request();
  };
  run_recording_window = [](RecordingWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &RecordingWindow::session_ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    window.show_full_screen();
    window.start();
    loop.exec();
  };
}

void SelectFilesDialog::on_clicked_record() {
  std::optional<RecordRequest> request = ask_record_request();
  if (!request) return;
  request->replay_speedup = spin_speedup->value();
  std::unique_ptr<recording::RecordingSession> session;
  try {
    session = open_session(*request);
  } catch (const recording::SessionExistsError& error) {
    show_message_box(QMessageBox::Critical, QStringLiteral("Error"),
                     QString::fromStdString(error.what()) +
                         QStringLiteral(" Tick \"Continue the participant's session\" to resume it at its first trial not recorded."));
    return;
  } catch (const recording::RecordingError& error) {
    show_message_box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromStdString(error.what()));
    return;
  }
  RecordingWindow window(*session, {request->replay_check, request->replay_speedup});
  QString failure;
  connect(&window, &RecordingWindow::failed, this, [&failure](const QString& message) { failure = message; });
  run_recording_window(window);
  if (!failure.isEmpty()) show_message_box(QMessageBox::Critical, QStringLiteral("Error"), failure);
}

}  // namespace vovirido
