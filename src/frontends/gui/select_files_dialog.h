#pragma once
// The main dialog: trial files and their order, the output movie file, the picture,
// animation and video settings, and the title format.

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/movie_settings.h"
#include "frontends/gui/no_ime_spin_box.h"
#include "frontends/gui/recorder/record_request.h"

class QCloseEvent;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QWidget;

namespace vovirido {

class ImportOptionsBox;
class ResearchViewBox;
class PrepareMovieProgressDialog;
class PreviewPane;
class RecordingWindow;
class RememberedSettings;

class SelectFilesDialog : public QDialog {
  Q_OBJECT

 public:
  // A top-level window without a parent.
  SelectFilesDialog();
  ~SelectFilesDialog() override;

  // Seams: everything that would wait for the user goes through these, so a test can
  // replace them. Each default shows the real modal window, parented to this dialog.
  //
  // A modal message box (Information for "Help", Warning, Critical for "Error"). The text
  // is shown as plain text, never as rich text.
  std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>
      show_message_box;
  // The modal run of the title preview (a child dialog of this one).
  std::function<void(QDialog& preview)> run_preview;
  // QFileDialog::getOpenFileNames / getSaveFileName with this dialog as parent.
  std::function<QStringList(const QString& caption, const QString& dir, const QString& filter)>
      get_open_file_names;
  std::function<QString(const QString& caption, const QString& dir, const QString& filter)>
      get_save_file_name;
  // A modal Yes/No question; true for Yes.
  std::function<bool(const QString& title, const QString& text)> ask_yes_no;
  // The modal run of the progress dialog that makes the movie.
  std::function<void(PrepareMovieProgressDialog& progress)> run_progress_dialog;
  // "Record…": the window asking for the session (none when cancelled), and the run of the
  // full-screen recording window until its session ends.
  std::function<std::optional<RecordRequest>()> ask_record_request;
  std::function<void(RecordingWindow& window)> run_recording_window;
  // Opens a written page in the system's browser (QDesktopServices::openUrl); false: it could not.
  std::function<bool(const QUrl& page)> open_in_browser;

  // Widgets, in the order construction creates them; the dialog owns them as Qt children.
  QListWidget* list_widget = nullptr;
  QPushButton* btn_add = nullptr;
  QPushButton* btn_remove = nullptr;
  QPushButton* btn_up = nullptr;
  QPushButton* btn_down = nullptr;
  QLabel* skipped_label = nullptr;  // the files a dropped folder held that are no trials; hidden without any
  QLineEdit* output_lineedit = nullptr;
  QPushButton* btn_output_file = nullptr;
  QComboBox* combo_bg = nullptr;
  NoIMESpinBox* spin_dot_size = nullptr;
  NoIMESpinBox* spin_pressure = nullptr;
  QLineEdit* title_lineedit = nullptr;
  QPushButton* btn_preview_titles = nullptr;
  NoIMESpinBox* spin_title_font = nullptr;
  NoIMEDoubleSpinBox* spin_speedup = nullptr;
  NoIMEDoubleSpinBox* spin_end_delay = nullptr;
  NoIMEDoubleSpinBox* spin_inter_delay = nullptr;
  NoIMESpinBox* spin_fps = nullptr;
  NoIMEDoubleSpinBox* spin_max_w = nullptr;
  NoIMEDoubleSpinBox* spin_max_h = nullptr;
  QPushButton* btn_prepare_movie = nullptr;

  // Beside the parameters, in a column of their own: the live picture, how trial files are
  // read, the research view, and the figure and defaults buttons.
  PreviewPane* preview_pane = nullptr;
  ImportOptionsBox* import_box = nullptr;
  ResearchViewBox* research_view_box = nullptr;
  QPushButton* btn_save_figure = nullptr;
  QPushButton* btn_record = nullptr;
  QPushButton* btn_annotate = nullptr;
  QPushButton* btn_restore_defaults = nullptr;

  // True once a movie has been started; closing the dialog then leaves the application
  // running for the progress dialog.
  bool generating = false;

  // The movie's settings as the widgets hold them now: the nine movie settings of the
  // parameters (speedup_factor, end_of_dataset_delay, inter_dataset_delay, fps, point_size,
  // black_pressure, invert, plot_area_max_size, title_fontsize), every setting of the reading
  // and research view boxes, and the engine's defaults for the rest; no titles (the worker
  // resolves them). Throws std::invalid_argument, with the dialog's message, for a text the
  // engine cannot use.
  MovieSettings config() const;

  // Loads the settings, folders and window size remembered from the last run and
  // remembers them again when the dialog closes (the application does this at its start).
  void remember_between_runs();
  // Stores them now.
  void save_remembered_settings() const;
  // The folder last used for "trials", "output" or "figure"; empty when none.
  QString remembered_folder(const QString& purpose) const;

  // Adds trial files at the end of the list, as the "+" button does.
  void add_trial_paths(const QStringList& paths);

 public slots:
  void on_clicked_add_files();
  void on_clicked_remove_selected();
  void on_clicked_move_up();
  void on_clicked_move_down();
  void on_clicked_select_output_file();
  // Enables "Prepare movie!" exactly when files are listed and an output name is set.
  void update_prepare_button();
  // Hands the movie over to the progress dialog; returns when that dialog has closed.
  void on_clicked_prepare_movie();
  // Shows the titles the current files and title format resolve to.
  void on_clicked_preview_titles();
  // Writes the figure of the listed trials.
  void on_clicked_save_figure();
  void on_clicked_annotate();
  void on_clicked_restore_defaults();
  // Asks for a protocol, a participant and an output folder, and records the session.
  void on_clicked_record();
  // Asks the pane for a new picture once the current event has been handled, so a burst
  // of changes makes one request.
  void schedule_preview();

 protected:
  // Quits the application unless a movie has been started.
  void closeEvent(QCloseEvent* event) override;
  // Enter that no field or focused button took does nothing: a dialog would press its default
  // button ("+"), so confirming a number would open the file window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init_button_operations();
  void init_record_seams();  // beside "Record…", in recorder/record_action.cpp
  void _disable_ime_on_editors();
  // The listed paths, top to bottom: the movie's trial order.
  QStringList _file_list() const;
  // Calls `write` with the listed trials and the settings as the movie would take them, titles
  // included, under a wait cursor; an error is shown in a box. True when it wrote.
  bool write_listed_trials(const QStringList& files,
                           const std::function<void(const std::vector<std::string>&, const MovieSettings&)>& write);

  QGroupBox* build_parameters_box();
  QFormLayout* build_picture_form();
  QFormLayout* build_animation_form();
  QFormLayout* build_output_video_form();
  // The column beside the parameters, its connections and the remembered fields.
  void build_side_column(QLayout* main_layout);
  void request_preview();

  // "?" link that shows `text` as its tooltip and, when activated, in a "Help" box.
  QLabel* help_link(const QString& text);
  // `widget` stretched, followed by its help link.
  QWidget* row_with_help(QWidget* widget, const QString& helptext);
  // A light grey rule.
  static QWidget* hline();

  std::unique_ptr<RememberedSettings> remembered_;
  bool remembering_ = false;
  QTimer* preview_timer_ = nullptr;
};

}  // namespace vovirido
