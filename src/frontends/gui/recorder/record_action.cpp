// The dialog's "Record…": the session asked for, checked, then recorded in a full-screen window
// while the dialog waits.

#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>

#include "frontends/gui/recorder/record_session_dialog.h"
#include "frontends/gui/recorder/recording_window.h"
#include "frontends/gui/select_files_dialog.h"

namespace vovirido {
namespace {

// The session's kept point files in trial order; a redone attempt is renamed, so only a kept
// one has its trial's plain name.
QStringList kept_point_files(const recording::RecordingSession& session) {
  QStringList kept;
  for (std::size_t trial = 0; trial < session.protocol().trials.size(); ++trial) {
    const std::filesystem::path file = session.point_file(trial);
    if (std::filesystem::exists(file)) kept << QString::fromStdString(file.string());
  }
  return kept;
}

QStringList file_names(const QStringList& paths) {
  QStringList names;
  for (const QString& path : paths) names << QFileInfo(path).fileName();
  return names;
}

}  // namespace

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
  const QStringList kept_before = kept_point_files(*session);
  RecordingWindow window(*session, {request->replay_check, request->replay_speedup});
  QString failure;
  connect(&window, &RecordingWindow::failed, this, [&failure](const QString& message) { failure = message; });
  run_recording_window(window);
  if (!failure.isEmpty()) show_message_box(QMessageBox::Critical, QStringLiteral("Error"), failure);
  // The session's trials go into the list once this run has written one, as "+" adds them.
  const QStringList kept = kept_point_files(*session);
  if (kept == kept_before) return;
  add_trial_paths(kept);
  show_message_box(QMessageBox::Information, QStringLiteral("Record"),
                   QStringLiteral("Trials added to the list: ") + file_names(kept).join(QStringLiteral(", ")));
}

}  // namespace vovirido
