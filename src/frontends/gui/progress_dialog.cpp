/*
 * Runs one movie job on a worker thread, logs its progress and ends the application when the
 * window closes. start_plotting() creates the runner and connects its signals to on_progress() and
 * on_finished(). Cancel only asks the worker to stop and leaves it to report its end through
 * on_finished(), while closing and the destructor ask and then wait. closeEvent() and reject()
 * both lead to _end_application(), where _ending lets only the first call act.
 */
#include "frontends/gui/progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

#include "frontends/uiutils/plain_message_box.h"

namespace vovirido {
namespace {

void show_warning_box(QWidget* parent, const QString& title, const QString& text) {
  show_plain_message_box(parent, QMessageBox::Warning, title, text);
}

}  // namespace

PrepareMovieProgressDialog::PrepareMovieProgressDialog(QStringList input_files, QString output_file,
                                                       MovieSettings config, QString title_format)
    : QDialog(nullptr),
      show_warning(show_warning_box),
      launch_program(launch_detached),
      quit_application([] { QCoreApplication::quit(); }),
      input_files(std::move(input_files)),
      output_file(std::move(output_file)),
      config(config),
      title_format(std::move(title_format)) {
  // In this body input_files, output_file and title_format name the moved-from parameters, not the
  // members; use this-> to read the members here.
  setWindowTitle("Vovirido: Movie plotter");
  resize(500, 350);

  auto* layout = new QVBoxLayout(this);
  top_label = new QLabel("Preparing movie…");
  progress_bar = new QProgressBar;
  progress_bar->setRange(0, 100);
  message_box = new QTextEdit;
  message_box->setReadOnly(true);
  message_box->setFixedHeight(12 * QFontMetrics(message_box->font()).lineSpacing());

  auto* buttons = new QHBoxLayout;
  btn_reveal = new QPushButton("preparing…");
  btn_reveal->setEnabled(false);
  btn_cancel = new QPushButton("Cancel");
  buttons->addWidget(btn_reveal);
  buttons->addWidget(btn_cancel);

  layout->addWidget(top_label);
  layout->addWidget(progress_bar);
  layout->addWidget(message_box);
  layout->addLayout(buttons);

  connect(btn_reveal, &QPushButton::clicked, this, &PrepareMovieProgressDialog::reveal_in_finder);
  connect(btn_cancel, &QPushButton::clicked, this, &PrepareMovieProgressDialog::on_clicked_cancel);
}

PrepareMovieProgressDialog::~PrepareMovieProgressDialog() { _stop_worker(); }

void PrepareMovieProgressDialog::start_plotting() {
  // The runner is kept after the run ends, so a later call does nothing either.
  if (runner) return;  // one worker per dialog
  runner = std::make_unique<PlotRunner>(input_files, output_file, config, title_format);
  // Queued, so the slots run on the dialog's thread, where widgets may be touched. The arguments
  // are copied into an event, which requires their types to be known to Qt's meta-type system.
  connect(runner.get(), &PlotRunner::progress_signal, this, &PrepareMovieProgressDialog::on_progress,
          Qt::QueuedConnection);
  connect(runner.get(), &PlotRunner::finished_signal, this, &PrepareMovieProgressDialog::on_finished,
          Qt::QueuedConnection);
  if (on_worker_created) on_worker_created(*runner);
  runner->start();
}

void PrepareMovieProgressDialog::on_progress(std::optional<int> percent, const QString& msg) {
  // A report without a percentage leaves the bar where it is, and one without text moves only the
  // bar.
  if (percent) progress_bar->setValue(*percent);
  if (msg.isEmpty()) return;
  // Appended as plain text: file names and platform messages may hold '<' or '&'.
  QTextCursor cursor(message_box->document());
  cursor.movePosition(QTextCursor::End);
  // A new block only after existing text, so the log does not open with an empty line.
  if (!message_box->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(msg);
  message_box->setTextCursor(cursor);
  message_box->ensureCursorVisible();
}

void PrepareMovieProgressDialog::on_finished(bool success) {
  // From here on Cancel does nothing: a late click would write "Cancelling…" over the outcome,
  // with no further signal to replace it.
  _run_finished = true;
  if (canceled && success) {
    // Cancel came after the last frame: the movie is complete and says so in the log.
    top_label->setText("Finished successfully; Cancel came after the last frame.");
  } else if (canceled) {
    top_label->setText("Cancelled; the file may be incomplete.");
  } else if (success) {
    top_label->setText("Finished successfully");
  } else {
    top_label->setText("Error occurred");
  }
  btn_cancel->setEnabled(false);
  btn_reveal->setText("reveal in finder");
  btn_reveal->setEnabled(true);
}

void PrepareMovieProgressDialog::on_clicked_cancel() {
  // The thread may still be winding down after its last signal; that counts as ended.
  if (!runner || !runner->isRunning() || _run_finished) return;
  canceled = true;
  runner->requestInterruption();
  top_label->setText("Cancelling…");
  btn_cancel->setEnabled(false);
}

void PrepareMovieProgressDialog::reveal_in_finder() {
  // The button is enabled after failed and cancelled runs too, so there may be no file to show.
  if (!QFileInfo::exists(output_file)) {
    show_warning(this, "File not found", "The output file does not exist.");
    return;
  }
  // A value here means the launch failed; none means the program started.
  if (const std::optional<QString> failure = launch_program(reveal_launch(platform, output_file))) {
    show_warning(this, "Error", "Failed to open location: " + *failure);
  }
}

void PrepareMovieProgressDialog::closeEvent(QCloseEvent* event) {
  // For a visible dialog the base class calls reject(), which is virtual and runs the override
  // below, so the application's end is usually under way before the next line.
  QDialog::closeEvent(event);
  _end_application();
}

void PrepareMovieProgressDialog::reject() {
  QDialog::reject();
  _end_application();
}

// The worker stops at its next frame report; the engine discards the partial movie.
void PrepareMovieProgressDialog::_end_application() {
  // Closing runs reject() as well; end once.
  if (_ending) return;
  _ending = true;
  // The worker is stopped before the quit, so the event loop does not end with the thread still
  // running.
  _stop_worker();
  quit_application();
}

void PrepareMovieProgressDialog::_stop_worker() {
  // There is no runner when the window closes before start_plotting().
  if (!runner) return;
  runner->requestInterruption();
  // Blocks the calling thread without a time limit until the worker returns; after a finished run
  // it returns at once.
  runner->wait();
}

}  // namespace vovirido
