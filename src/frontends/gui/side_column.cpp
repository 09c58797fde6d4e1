// The main dialog's column beside its parameters: the live picture, the reading options, the
// research view, "Save figure…" and "Restore defaults", and the settings remembered between
// runs.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

#include "frontends/gui/annotation_export.h"
#include "frontends/gui/beside_layout.h"
#include "frontends/gui/dialog_wording.h"
#include "frontends/gui/figure_export.h"
#include "frontends/gui/file_filters.h"
#include "frontends/gui/import_options_box.h"
#include "frontends/gui/preview_pane.h"
#include "frontends/gui/pressure_scale.h"
#include "frontends/gui/remembered_settings.h"
#include "frontends/gui/research_view_box.h"
#include "frontends/gui/select_files_dialog.h"
#include "readers/trial_parts.h"
#include "titles/trial_titles.h"
#include "frontends/gui/trial_list_drop.h"

namespace vovirido {
namespace {

constexpr int kColumnWidth = 420;
// How the column's height is shared between the picture and the options as the window grows.
constexpr int kPictureShare = 3;
// With 3 to 2, of 100 pixels of extra height about 60 go to the picture and 40 to the options.
constexpr int kOptionsShare = 2;

// toStdString encodes as UTF-8 and QString::fromStdString decodes it, so a path with accents
// survives the trip through with_trial_parts and back into the list.
std::vector<std::string> std_paths(const QStringList& paths) {
  std::vector<std::string> result;
  for (const QString& path : paths) result.push_back(path.toStdString());
  return result;
}

}  // namespace

// Needs the parameters' widgets, the trial list and skipped_label to exist already, since it
// registers and connects them. Within the method the two boxes come before the remembered fields
// and the preview connections, which both use them. It also creates remembered_ and
// preview_timer_, on which the other methods here depend.
void SelectFilesDialog::build_side_column(QLayout* main_layout) {
  // The picture stays in view above the options, which scroll beneath it; the picture takes
  // the larger share of the column's height as the window grows.
  auto* column = new QWidget;
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);

  preview_pane = new PreviewPane;

  auto* options = new QWidget;
  auto* option_rows = new QVBoxLayout(options);
  option_rows->setContentsMargins(0, 0, 0, 0);
  import_box = new ImportOptionsBox([this](QWidget* field, const QString& help) { return row_with_help(field, help); });
  option_rows->addWidget(import_box);
  research_view_box = new ResearchViewBox([this](QWidget* field, const QString& help) { return row_with_help(field, help); });
  option_rows->addWidget(research_view_box);
  option_rows->addStretch(1);

  auto* scroll = new QScrollArea;
  // Lets the options take the width of the scroll area; otherwise they would stay at their own
  // preferred size.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(options);

  auto* split = new QSplitter(Qt::Vertical);
  // Keeps the user from dragging the handle until the picture or the options disappear.
  split->setChildrenCollapsible(false);
  split->addWidget(preview_pane);
  split->addWidget(scroll);
  split->setStretchFactor(0, kPictureShare);
  split->setStretchFactor(1, kOptionsShare);
  split->setSizes({kPictureShare * 1000, kOptionsShare * 1000});  // weights, scaled to the column
  rows->addWidget(split, 1);

  auto* buttons = new QHBoxLayout;
  btn_save_figure = new QPushButton(QStringLiteral("Save figure…"));
  btn_save_figure->setToolTip(QStringLiteral(
      "Save the finished pictures of the listed trials as a PDF, SVG or PNG figure (a contact sheet for several)"));
  btn_restore_defaults = new QPushButton(QStringLiteral("Restore defaults"));
  btn_restore_defaults->setToolTip(QStringLiteral("Set every parameter back to its default"));
  btn_annotate = new QPushButton(QStringLiteral("Annotate…"));
  btn_annotate->setToolTip(QStringLiteral(
      "Write a replay page with a segment editor for the listed trials beside the output, and open it in the "
      "browser: mark letters, words or strokes on tracks under the picture and save them as a segments file"));
  btn_record = new QPushButton(QStringLiteral("Record…"));
  btn_record->setToolTip(QStringLiteral("Record a participant's session of trials from a tablet or the mouse"));
  buttons->addWidget(btn_save_figure);
  buttons->addWidget(btn_record);
  buttons->addWidget(btn_annotate);
  buttons->addStretch(1);
  buttons->addWidget(btn_restore_defaults);
  rows->addLayout(buttons);

  new BesideLayout(this, main_layout, column, kColumnWidth);

  // The parameters' keys; the boxes' come from the settings table.
  std::vector<std::pair<QString, QWidget*>> remembered_fields{
      {QStringLiteral("picture/background"), combo_bg},
      {QStringLiteral("picture/dot_size"), spin_dot_size},
      {QStringLiteral("picture/maximal_pressure"), spin_pressure},
      {QStringLiteral("picture/title_format"), title_lineedit},
      {QStringLiteral("picture/title_font_size"), spin_title_font},
      {QStringLiteral("animation/speedup"), spin_speedup},
      {QStringLiteral("animation/end_delay"), spin_end_delay},
      {QStringLiteral("animation/inter_delay"), spin_inter_delay},
      {QStringLiteral("video/fps"), spin_fps},
      {QStringLiteral("video/max_width"), spin_max_w},
      {QStringLiteral("video/max_height"), spin_max_h},
  };
  // The casts give both pointers one type, which the braced list needs in order to be deduced.
  for (const SettingsBox* box : {static_cast<const SettingsBox*>(import_box), static_cast<const SettingsBox*>(research_view_box)}) {
    // Each box hands over keys paired with its widgets, several for a setting with several parts.
    // All keys share one list with the parameters', so a key used twice would mix up two widgets.
    for (auto& field : box->remembered_fields()) remembered_fields.push_back(std::move(field));
  }
  remembered_ = std::make_unique<RememberedSettings>(std::move(remembered_fields));

  auto* drop = new TrialListDrop(list_widget);
  connect(drop, &TrialListDrop::dropped, this, &SelectFilesDialog::add_trial_paths);
  connect(drop, &TrialListDrop::skipped, this, [this](const QString& note) {
    skipped_label->setText(note);
    // An empty note hides the label, so the message about an earlier drop goes away once a drop
    // reports nothing skipped.
    skipped_label->setVisible(!note.isEmpty());
  });
  connect(btn_save_figure, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_save_figure);
  connect(btn_annotate, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_annotate);
  connect(btn_restore_defaults, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_restore_defaults);
  connect(btn_record, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_record);

  preview_timer_ = new QTimer(this);
  preview_timer_->setSingleShot(true);
  // An interval of 0 fires when the event loop is next free, after the current handler has
  // finished. Ten widgets changed in one handler therefore lead to one preview and not ten.
  preview_timer_->setInterval(0);
  connect(preview_timer_, &QTimer::timeout, this, &SelectFilesDialog::request_preview);
  // schedule_preview takes no arguments, so it can be connected to signals with any parameters. A
  // new parameter that affects the picture needs its own follow line, or the preview goes stale
  // when it changes.
  const auto follow = [this](auto* sender, auto signal) { connect(sender, signal, this, &SelectFilesDialog::schedule_preview); };
  // The rows are watched through the model because QListWidget has no signals of its own for
  // added, removed or moved rows.
  follow(list_widget->model(), &QAbstractItemModel::rowsInserted);
  follow(list_widget->model(), &QAbstractItemModel::rowsRemoved);
  follow(list_widget->model(), &QAbstractItemModel::rowsMoved);
  follow(list_widget, &QListWidget::itemSelectionChanged);
  follow(combo_bg, qOverload<int>(&QComboBox::currentIndexChanged));
  follow(title_lineedit, &QLineEdit::textChanged);
  for (QSpinBox* spin : {static_cast<QSpinBox*>(spin_dot_size), static_cast<QSpinBox*>(spin_pressure),
                         static_cast<QSpinBox*>(spin_title_font), static_cast<QSpinBox*>(spin_fps)})
    follow(spin, qOverload<int>(&QSpinBox::valueChanged));
  for (QDoubleSpinBox* spin : {static_cast<QDoubleSpinBox*>(spin_speedup), static_cast<QDoubleSpinBox*>(spin_end_delay),
                               static_cast<QDoubleSpinBox*>(spin_inter_delay), static_cast<QDoubleSpinBox*>(spin_max_w),
                               static_cast<QDoubleSpinBox*>(spin_max_h)})
    follow(spin, qOverload<double>(&QDoubleSpinBox::valueChanged));
  // The trials' scale takes the place of the maximal pressure value.
  auto* pressure_scale = research_view_box->widget<QComboBox>("pressure_scale_from_trials");
  // The pressure value is editable only at the combo box's first entry. The lookup needs the
  // research box to show this setting in a combo box: an unknown name throws std::out_of_range,
  // and another kind of widget would give a null pointer here.
  const auto grey_pressure = [this, pressure_scale] { spin_pressure->setEnabled(pressure_scale->currentIndex() == 0); };
  connect(pressure_scale, qOverload<int>(&QComboBox::currentIndexChanged), this, grey_pressure);
  // Run once by hand, as the signal comes only with a later change.
  grey_pressure();
  follow(import_box, &ImportOptionsBox::changed);
  follow(research_view_box, &ResearchViewBox::changed);
  // Asks for the first picture, which is made once the event loop runs and the dialog is fully
  // built.
  schedule_preview();
}

// Starting a timer that is already running restarts it, so at most one request is pending however
// often this is called.
void SelectFilesDialog::schedule_preview() { preview_timer_->start(); }

// Gathers the dialog's present state when the timer fires, not when the change happened, so the
// last of several quick changes wins. The request goes to the pane even when the options are
// refused, then with `failure` filled in and the settings left at their defaults.
void SelectFilesDialog::request_preview() {
  PreviewRequest request;
  request.trial_files = std_paths(_file_list());
  // The first selected trial in list order, else the first trial.
  for (int row = 0; row < list_widget->count(); ++row) {
    // The row number doubles as the index into trial_files, so _file_list must give the paths in
    // the order of the rows. With nothing selected, `trial` keeps its initial value.
    if (list_widget->item(row)->isSelected()) {
      request.trial = static_cast<std::size_t>(row);
      break;
    }
  }
  request.title_format = title_lineedit->text().trimmed().toStdString();
  try {
    request.settings = config();
  } catch (const std::invalid_argument& error) {
    // Reading options the commands would refuse: no trial can be read with them.
    request.failure = error.what();
  }
  preview_pane->request(std::move(request));
}

void SelectFilesDialog::add_trial_paths(const QStringList& picked) {
  // An empty pick, such as a cancelled choice, leaves the list and the remembered folder alone and
  // just refreshes the button.
  if (!picked.isEmpty()) {
    remembered_->set_folder(QStringLiteral("trials"), QFileInfo(picked.first()).absolutePath());
    // A file of several trials (a UCI spiral file's tests) is listed as one path per trial, as
    // the commands take it.
    ImportOptions reading;
    // If config throws, `reading` keeps its default options and the files are still added, so a
    // mistyped option does not block building the list.
    try {
      reading = config().recordings;
    } catch (const std::invalid_argument&) {
      // Reading options the commands would refuse: the files are listed as they are.
    }
    QStringList picked_trials;
    for (const std::string& trial : with_trial_parts(std_paths(picked), reading)) {
      picked_trials << QString::fromStdString(trial);
    }
    // Paths are compared exactly, as typed: the first occurrence keeps its place.
    QStringList paths = _file_list() + picked_trials;
    // With a and b listed and b and c picked, the joined list a, b, b, c becomes a, b, c.
    paths.removeDuplicates();
    // Refilling the list drops the selection, so the preview falls back to the first trial. The
    // rows added next schedule that preview through the model's signal.
    list_widget->clear();
    list_widget->addItems(paths);
  }
  update_prepare_button();
}

void SelectFilesDialog::on_clicked_save_figure() {
  const QStringList files = _file_list();
  if (files.isEmpty()) {
    show_message_box(QMessageBox::Warning, QStringLiteral("Save figure"),
                     QStringLiteral("Add trial files first: the figure shows the listed trials."));
    return;
  }
  const QString chosen = get_save_file_name(QStringLiteral("Save figure"), QString(), figure_filters());
  // An empty name means the user cancelled, so nothing is written or remembered.
  if (chosen.isEmpty()) return;
  const QString output = figure_file_name(chosen);
  // Remembered before writing, so the folder is kept even when the figure cannot be made. From
  // here on `output`, not `chosen`, names the file.
  remembered_->set_folder(QStringLiteral("figure"), QFileInfo(output).absolutePath());
  // The lambda may capture locals by reference because write_listed_trials calls it before
  // returning.
  const bool written = write_listed_trials(files, [&](const std::vector<std::string>& trials, const MovieSettings& settings) {
    write_trials_figure(trials, output.toStdString(), settings);
  });
  // The error has already been shown by write_listed_trials, so there is nothing more to tell.
  if (!written) return;
  show_message_box(QMessageBox::Information, QStringLiteral("Save figure"),
                   QStringLiteral("Figure created: ") + QFileInfo(output).fileName());
}

// The shared path of "Save figure…" and "Annotate…": it makes the titles, reads the settings, fits
// the pressure scale to the listed trials and hands both to `write`. Anything derived from
// std::exception, from a refused option to a failed write, ends in one error box and false, so
// callers need no error handling of their own.
bool SelectFilesDialog::write_listed_trials(
    const QStringList& files, const std::function<void(const std::vector<std::string>&, const MovieSettings&)>& write) {
  try {
    const std::vector<std::string> trial_files = std_paths(files);
    GeneratedTitles titles = generate_titles_for_files(trial_files, title_lineedit->text().trimmed().toStdString(), {},
                                                       own_trial_columns(trial_files, config().recordings));
    // Override cursors stack, so this call needs exactly one restore, which the guard below
    // provides. Nothing that can throw may come between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor also runs when an exception leaves the block, and it does so before the
    // handler starts. The error box therefore appears with the normal cursor instead of the
    // waiting one.
    struct RestoreCursor {
      ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore_cursor;
    MovieSettings settings = with_pressure_scale(config(), trial_files);
    // Set last because the titles are generated separately and would be lost if the settings were
    // read again after this line.
    settings.titles = std::move(titles.titles);
    write(trial_files, settings);
  } catch (const std::exception& error) {
    show_message_box(QMessageBox::Critical, QStringLiteral("Error"), in_dialog_words(QString::fromStdString(error.what())));
    return false;
  }
  return true;
}

void SelectFilesDialog::on_clicked_annotate() {
  const QStringList files = _file_list();
  const QString output = output_lineedit->text().trimmed();
  // Both are needed: the trials are what the page shows, and its name is derived from the output.
  // If both are missing, the message asks for the trials first.
  if (files.isEmpty() || output.isEmpty()) {
    show_message_box(QMessageBox::Warning, QStringLiteral("Annotate"),
                     files.isEmpty() ? QStringLiteral("Add trial files first: the page annotates the listed trials.")
                                     : QStringLiteral("Choose the output first: the page is written beside it."));
    return;
  }
  const QString page = annotation_page_name(output);
  const bool written = write_listed_trials(files, [&](const std::vector<std::string>& trials, const MovieSettings& settings) {
    write_annotation_page(trials, page.toStdString(), settings);
  });
  if (!written) return;
  // A browser that does not open is no failure of the writing, so the user is told where the page
  // is. The path is made absolute because a file URL cannot be resolved from a relative one.
  if (!open_in_browser(QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()))) {
    show_message_box(QMessageBox::Information, QStringLiteral("Annotate"),
                     QStringLiteral("Annotation page created: ") + page + QStringLiteral(" (open it in a browser)"));
  }
}

void SelectFilesDialog::on_clicked_restore_defaults() { remembered_->restore_defaults(); }

void SelectFilesDialog::remember_between_runs() {
  const std::unique_ptr<QSettings> store = open_user_settings();
  // The size is optional: when load gives none, the dialog keeps the size it has.
  if (const std::optional<QSize> size = remembered_->load(*store)) resize(*size);
  remembering_ = true;
  // Escape, or the end of the desktop session, ends the application without a close event:
  // the settings are saved whenever it quits, by any path.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    // Qt::UniqueConnection stops a second call of this method from saving twice on quitting. It
    // works for member function pointers but not for lambdas, so the slot has to stay a method.
    connect(application, &QCoreApplication::aboutToQuit, this, &SelectFilesDialog::save_remembered_settings,
            Qt::UniqueConnection);
  }
}

// Opens the store anew each time; QSettings writes its pending changes when it is destroyed at the
// end of the method, so no explicit sync is needed. The dialog's current size is saved with the
// fields, for load to return on the next run.
void SelectFilesDialog::save_remembered_settings() const {
  const std::unique_ptr<QSettings> store = open_user_settings();
  remembered_->save(*store, size());
}

// Valid only after build_side_column, which creates remembered_.
QString SelectFilesDialog::remembered_folder(const QString& purpose) const { return remembered_->folder(purpose); }

}  // namespace vovirido
