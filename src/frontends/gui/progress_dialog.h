#pragma once
// The window behind "Prepare movie!": a progress bar and a log fed by the worker thread,
// Cancel, and "reveal in finder" once the run is over. Closing it ends the application.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "settings/movie_settings.h"
#include "frontends/gui/plot_runner.h"
#include "frontends/gui/reveal_in_file_manager.h"

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace vovirido {

class PrepareMovieProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds the window and keeps the inputs; starts nothing.
  PrepareMovieProgressDialog(QStringList input_files, QString output_file, MovieSettings config,
                             QString title_format);
  // Stops a running worker and waits for it, so the thread never outlives its owner.
  ~PrepareMovieProgressDialog() override;

  // Starts the worker on copies of the inputs and returns at once.
  void start_plotting();

  // Replaceable for tests: the modal warning box, the file-manager launch (gives a failure
  // message when the program cannot start) and the application's quit.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> show_warning;
  std::function<std::optional<QString>(const ProgramLaunch& launch)> launch_program;
  std::function<void()> quit_application;
  // Called with the new worker, its signals already connected, just before it starts.
  std::function<void(PlotRunner& runner)> on_worker_created;
  DesktopPlatform platform = current_desktop_platform();

  const QStringList input_files;
  const QString output_file;
  const MovieSettings config;
  const QString title_format;

  QLabel* top_label = nullptr;
  QProgressBar* progress_bar = nullptr;
  QTextEdit* message_box = nullptr;
  QPushButton* btn_reveal = nullptr;
  QPushButton* btn_cancel = nullptr;
  std::unique_ptr<PlotRunner> runner;
  bool canceled = false;

 public slots:
  void on_progress(std::optional<int> percent, const QString& msg = QString());
  void on_finished(bool success);
  void on_clicked_cancel();
  void reveal_in_finder();
  // Escape closes the window too; it must end the application the same way.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void _end_application();
  void _stop_worker();

  bool _run_finished = false;
  bool _ending = false;
};

}  // namespace vovirido
