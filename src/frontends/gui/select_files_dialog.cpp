/*
 * Builds the main window and turns what its widgets hold into a movie run. The widgets are the
 * only store of the choices: the list rows are the trial order, and config() reads the fields
 * afresh when it is called. Whatever would block on the user goes through replaceable function
 * members, which the constructor fills before it creates the widgets. Starting a movie reads
 * everything first, then closes this window and hands over to the progress dialog; the generating
 * flag tells closeEvent not to quit the application in between.
 */
#include "frontends/gui/select_files_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/video/movie_formats.h"
#include "frontends/gui/dialog_wording.h"
#include "frontends/gui/file_filters.h"
#include "frontends/gui/import_options_box.h"
#include "frontends/gui/research_view_box.h"
#include "frontends/gui/pressure_scale.h"
#include "frontends/gui/progress_dialog.h"
#include "frontends/gui/remembered_settings.h"
#include "frontends/uiutils/copyright_msg.h"
#include "frontends/uiutils/plain_message_box.h"

namespace vovirido {
namespace {

const QString kBackgroundHelp = QStringLiteral(
    "White = black/gray ink on white; Black = inverted (white/gray ink on black).");
const QString kDotSizeHelp = QStringLiteral("Size of the plotted points.");
// The range in this text is written out by hand, while the spin box takes its limits from
// constants; a change to those must be repeated here.
const QString kPressureHelp = QStringLiteral(
    "Highest pressure value (mapped to black color in white background or vice versa). "
    "Higher pressure values are cropped. Lower values are plotted as gray shades. "
    "Range: 1–100.");
const QString kTitleHelp = QStringLiteral(
    "Title to show on each trial (empty = no title). To include values from trials.csv, "
    "use {column_name}");
const QString kTitleFontHelp = QStringLiteral("Font size (points) for the trial title.");
// The range repeats the limits given to spin_speedup in build_animation_form, 0.1 and 10.0; change
// both together.
const QString kSpeedupHelp = QStringLiteral(
    "Multiply playback speed. 1.0 = real time; 2.0 = twice as fast. Range: 0.1–10.");
const QString kEndDelayHelp =
    QStringLiteral("Pause on the last frame of each trial before ending the trial.");
const QString kInterDelayHelp = QStringLiteral("Pause between trials on a blank screen.");
const QString kFpsHelp =
    QStringLiteral("Video frame rate. Higher = smoother but larger file.");
const QString kMaxSizeHelp = QStringLiteral(
    "Maximal plot area (inches) used for the dots region before margins; controls scale "
    "relative to dot size.");

// The range comes first: a spin box clamps to its current range, and the default range
// of QSpinBox (0 to 99) would turn a default of 100 into 99.
NoIMESpinBox* whole_spin_box(int minimum, int maximum, int value) {
  auto* spin = new NoIMESpinBox;
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  return spin;
}

NoIMEDoubleSpinBox* real_spin_box(double minimum, double maximum, double step, double value) {
  auto* spin = new NoIMEDoubleSpinBox;
  // As in whole_spin_box, the range is set before the value, so the value is clamped against its
  // final limits.
  spin->setRange(minimum, maximum);
  spin->setSingleStep(step);
  spin->setValue(value);
  return spin;
}

QPushButton* button_with_tooltip(const QString& text, const QString& tooltip) {
  auto* button = new QPushButton(text);
  button->setToolTip(tooltip);
  return button;
}

QLabel* label_with_tooltip(const QString& text, const QString& tooltip) {
  auto* label = new QLabel(text);
  label->setToolTip(tooltip);
  return label;
}

// A plain widget holding a row with no margins of its own.
QWidget* row_container(QHBoxLayout*& row) {
  auto* container = new QWidget;
  // The layout belongs to the container, and the caller gets it through the reference to fill it.
  // The container has no parent until the caller puts it into a layout.
  row = new QHBoxLayout(container);
  row->setContentsMargins(0, 0, 0, 0);
  return container;
}

QFormLayout* section_form() {
  // The form starts without a parent; add_section in build_parameters_box later puts it into the
  // box's layout, which then owns it and gives its widgets their parent.
  auto* form = new QFormLayout;
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(6);
  return form;
}

}  // namespace

SelectFilesDialog::SelectFilesDialog() {
  // The default seams are set before any widget exists. Callers look them up at the moment of use,
  // so a replacement made after construction takes effect everywhere, help links included.
  show_message_box = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
    show_plain_message_box(this, icon, title, text);
  };
  run_preview = [](QDialog& preview) { preview.exec(); };
  // The windows start in the folder last used and offer every format beside the asked one.
  // The trial window opens on every readable format, or on the filter chosen last time.
  get_open_file_names = [this](const QString& caption, const QString& dir, const QString& filter) {
    const QString filters = with_trial_formats(filter);
    // remembered_ is still null while this lambda is being made; it is dereferenced only when the
    // window opens, so it must exist by then. chosen_filter works both ways: it preselects a
    // filter, and Qt writes the user's choice back into it.
    QString chosen_filter = opening_trial_filter(filters, remembered_->filter(QStringLiteral("trials")));
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, caption, dir.isEmpty() ? remembered_folder(QStringLiteral("trials")) : dir, filters, &chosen_filter);
    // A cancelled window gives an empty list, and the filter remembered before is then kept.
    if (!chosen.isEmpty()) remembered_->set_filter(QStringLiteral("trials"), chosen_filter);
    return chosen;
  };
  get_save_file_name = [this](const QString& caption, const QString& dir, const QString& filter) {
    // The filter text alone tells the two uses apart. A caller saving a figure must pass exactly
    // figure_filters(); with any other text, such as "MP4 Files (*.mp4)", the window starts in the
    // output folder and the movie formats are added.
    const bool figure = filter == figure_filters();
    const QString folder = remembered_folder(figure ? QStringLiteral("figure") : QStringLiteral("output"));
    return QFileDialog::getSaveFileName(this, caption, dir.isEmpty() ? folder : dir,
                                        figure ? filter : with_movie_formats(filter));
  };
  ask_yes_no = [this](const QString& title, const QString& text) {
    return ask_plain_yes_no(this, title, text);
  };
  run_progress_dialog = [](PrepareMovieProgressDialog& progress) { progress.exec(); };
  open_in_browser = [](const QUrl& page) { return QDesktopServices::openUrl(page); };
  init_record_seams();

  setWindowTitle(QStringLiteral("Vovirido: Movie plotter"));
  resize(900, 600);

  auto* main_layout = new QVBoxLayout(this);
  main_layout->addWidget(new QLabel(QStringLiteral("Select trajectory files to plot")));

  auto* files_row = new QHBoxLayout;
  list_widget = new QListWidget;
  // Several rows can be selected and removed at once, while the up and down buttons move only the
  // current row.
  list_widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_widget->setMinimumWidth(550);
  list_widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  files_row->addWidget(list_widget, 1);
  auto* file_buttons = new QVBoxLayout;
  btn_add = button_with_tooltip(QStringLiteral("+"), QStringLiteral("Add one or more CSV files"));
  btn_remove = button_with_tooltip(QStringLiteral("-"), QStringLiteral("Remove selected file(s)"));
  btn_up = button_with_tooltip(QStringLiteral("↑"), QStringLiteral("Move up"));
  btn_down = button_with_tooltip(QStringLiteral("↓"), QStringLiteral("Move down"));
  file_buttons->addWidget(btn_add);
  file_buttons->addWidget(btn_remove);
  file_buttons->addWidget(btn_up);
  file_buttons->addWidget(btn_down);
  file_buttons->addStretch();
  files_row->addLayout(file_buttons, 0);
  main_layout->addLayout(files_row);
  skipped_label = new QLabel;
  skipped_label->setWordWrap(true);
  // A hidden widget takes no room in the layout, so the list and the output row stay close
  // together until there is something to report.
  skipped_label->hide();
  main_layout->addWidget(skipped_label);

  auto* output_row = new QHBoxLayout;
  output_row->addWidget(new QLabel(QStringLiteral("Output movie file:")));
  output_lineedit = new QLineEdit;
  // Typing is blocked so that a name cannot get round the extension and replace questions of
  // on_clicked_select_output_file.
  output_lineedit->setReadOnly(true);
  output_lineedit->setToolTip(QStringLiteral("Where to save the generated .mp4 file"));
  output_row->addWidget(output_lineedit);
  btn_output_file =
      button_with_tooltip(QStringLiteral("…"), QStringLiteral("Choose output .mp4 file"));
  btn_output_file->setFixedWidth(40);
  output_row->addWidget(btn_output_file);
  main_layout->addLayout(output_row);

  // Creates the title field and the spin boxes that _disable_ime_on_editors dereferences and the
  // preview button that init_button_operations connects, so it has to come before both.
  main_layout->addWidget(build_parameters_box());

  btn_prepare_movie = new QPushButton(QStringLiteral("Prepare movie!"));
  // Matches the empty list and output name at the start; update_prepare_button decides from then
  // on.
  btn_prepare_movie->setEnabled(false);
  main_layout->addWidget(btn_prepare_movie);

  add_copyright_msg(main_layout, kCopyrightYear, QString::fromUtf8(kCopyrightHolder));

  _disable_ime_on_editors();
  init_button_operations();
  generating = false;
  // Stays after the parameters have their starting values: RememberedSettings takes whatever its
  // fields hold when it is built as the defaults to restore.
  build_side_column(main_layout);
}

// Defined here because the header only forward-declares RememberedSettings, and destroying the
// unique_ptr needs the complete type.
SelectFilesDialog::~SelectFilesDialog() = default;

QGroupBox* SelectFilesDialog::build_parameters_box() {
  auto* box = new QGroupBox(QStringLiteral("Parameters"));
  auto* sections = new QVBoxLayout(box);
  sections->setSpacing(6);

  auto add_section = [&](const QString& heading, QFormLayout* form) {
    sections->addWidget(hline());
    sections->addWidget(new QLabel(heading));
    sections->addLayout(form);
  };
  // Each form creates its members, so the sections are built in layout order.
  add_section(QStringLiteral("<b>Picture</b>"), build_picture_form());
  add_section(QStringLiteral("<b>Animation</b>"), build_animation_form());
  add_section(QStringLiteral("<b>Output video</b>"), build_output_video_form());
  return box;
}

QFormLayout* SelectFilesDialog::build_picture_form() {
  QFormLayout* form = section_form();

  combo_bg = new QComboBox;
  // config() recognises the inverted picture by the text "Black", so renaming this entry without
  // changing the comparison there would silently turn inversion off.
  combo_bg->addItems({QStringLiteral("White"), QStringLiteral("Black")});
  combo_bg->setToolTip(kBackgroundHelp);
  spin_dot_size = whole_spin_box(1, 30, 5);
  spin_dot_size->setToolTip(kDotSizeHelp);
  // Background and dot size share one form row, each with its own help link; the stretch at the
  // end keeps them together on the left.
  QHBoxLayout* background_row = nullptr;
  QWidget* background_field = row_container(background_row);
  background_row->addWidget(row_with_help(combo_bg, kBackgroundHelp));
  background_row->addSpacing(12);
  background_row->addWidget(new QLabel(QStringLiteral("Dot size")));
  background_row->addWidget(row_with_help(spin_dot_size, kDotSizeHelp));
  background_row->addStretch(1);
  form->addRow(label_with_tooltip(QStringLiteral("Background color"), kBackgroundHelp),
               background_field);

  spin_pressure = whole_spin_box(kLowestMaximalPressure, kHighestMaximalPressure, 100);
  spin_pressure->setToolTip(kPressureHelp);
  form->addRow(label_with_tooltip(QStringLiteral("Maximal pressure value"), kPressureHelp),
               row_with_help(spin_pressure, kPressureHelp));

  title_lineedit = new QLineEdit;
  title_lineedit->setAttribute(Qt::WA_InputMethodEnabled, false);
  title_lineedit->setPlaceholderText(QStringLiteral("Enter title or use {keywords}"));
  title_lineedit->setToolTip(kTitleHelp);
  title_lineedit->setMinimumWidth(600);
  // This is a format, not a finished title. config() leaves it out, and on_clicked_prepare_movie
  // passes it to the progress dialog as a separate argument.
  title_lineedit->setText(QStringLiteral("Trial #{trial_id}"));
  btn_preview_titles =
      button_with_tooltip(QStringLiteral("preview"),
                          QStringLiteral("Preview what the trial titles are going to look like"));
  // Built by hand rather than with row_with_help, because the preview button has to follow the
  // help link.
  QHBoxLayout* title_row = nullptr;
  QWidget* title_field = row_container(title_row);
  title_row->addWidget(title_lineedit, 0);
  title_row->addWidget(help_link(kTitleHelp), 0);
  title_row->addWidget(btn_preview_titles, 0);
  form->addRow(new QLabel(QStringLiteral("Trial title")), title_field);

  spin_title_font = whole_spin_box(4, 72, 8);
  spin_title_font->setToolTip(kTitleFontHelp);
  form->addRow(label_with_tooltip(QStringLiteral("Title font size"), kTitleFontHelp),
               row_with_help(spin_title_font, kTitleFontHelp));
  return form;
}

QFormLayout* SelectFilesDialog::build_animation_form() {
  QFormLayout* form = section_form();
  // Puts the same help on the label, on the box and behind the "?" link. The box must already be
  // created when it is passed, since the pointer is taken by value.
  auto add_row = [&](const QString& label, NoIMEDoubleSpinBox* spin, const QString& help) {
    spin->setToolTip(help);
    form->addRow(label_with_tooltip(label, help), row_with_help(spin, help));
  };
  spin_speedup = real_spin_box(0.1, 10.0, 0.1, 1.0);
  add_row(QStringLiteral("Speedup factor"), spin_speedup, kSpeedupHelp);
  spin_end_delay = real_spin_box(0.0, 20.0, 0.1, 0.5);
  add_row(QStringLiteral("End-of-trial delay (seconds)"), spin_end_delay, kEndDelayHelp);
  spin_inter_delay = real_spin_box(0.0, 20.0, 0.1, 0.2);
  add_row(QStringLiteral("Inter-trial delay (seconds)"), spin_inter_delay, kInterDelayHelp);
  return form;
}

QFormLayout* SelectFilesDialog::build_output_video_form() {
  QFormLayout* form = section_form();

  spin_fps = whole_spin_box(1, 30, 20);
  spin_fps->setToolTip(kFpsHelp);
  form->addRow(label_with_tooltip(QStringLiteral("Frames per second"), kFpsHelp),
               row_with_help(spin_fps, kFpsHelp));

  // The two size boxes share one label and one help link, and carry no tooltip themselves.
  spin_max_w = real_spin_box(0.5, 50.0, 0.5, 5.0);
  spin_max_h = real_spin_box(0.5, 50.0, 0.5, 4.0);
  QHBoxLayout* size_row = nullptr;
  QWidget* size_field = row_container(size_row);
  size_row->addWidget(spin_max_w);
  size_row->addWidget(spin_max_h);
  form->addRow(label_with_tooltip(QStringLiteral("Video max. size (inches)"), kMaxSizeHelp),
               row_with_help(size_field, kMaxSizeHelp));
  return form;
}

QLabel* SelectFilesDialog::help_link(const QString& text) {
  // The target "#" leads nowhere; it only makes the text a link, so that a click is reported. With
  // external links on, QLabel would try to open the target itself instead of emitting
  // linkActivated.
  auto* link = new QLabel(QStringLiteral("<a href='#'>?</a>"));
  link->setToolTip(text);
  link->setTextFormat(Qt::RichText);
  link->setOpenExternalLinks(false);
  link->setFixedWidth(16);
  // The text is captured by value because the link outlives the argument. The seam is called
  // through the dialog at click time, so a test's replacement sees the help too.
  connect(link, &QLabel::linkActivated, this, [this, text](const QString&) {
    show_message_box(QMessageBox::Information, QStringLiteral("Help"), text);
  });
  return link;
}

QWidget* SelectFilesDialog::row_with_help(QWidget* widget, const QString& helptext) {
  QHBoxLayout* row = nullptr;
  QWidget* container = row_container(row);
  // Adding the widget moves it into the container, so callers place the returned container in the
  // form and not the widget itself.
  row->addWidget(widget, 1);
  row->addWidget(help_link(helptext), 0);
  return container;
}

QWidget* SelectFilesDialog::hline() {
  auto* rule = new QWidget;
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
  return rule;
}

void SelectFilesDialog::_disable_ime_on_editors() {
  // Needs the title, output and parameter widgets to exist. The attribute goes on the line edit
  // inside each spin box, since that is the widget that takes the typing.
  title_lineedit->setAttribute(Qt::WA_InputMethodEnabled, false);
  output_lineedit->setAttribute(Qt::WA_InputMethodEnabled, false);
  // The title font box is left out on purpose: its class alone refuses input methods.
  QLineEdit* const editors[] = {
      spin_speedup->line_editor(), spin_end_delay->line_editor(),
      spin_inter_delay->line_editor(), spin_fps->line_editor(),
      spin_dot_size->line_editor(), spin_pressure->line_editor(),
      spin_max_w->line_editor(), spin_max_h->line_editor()};
  for (QLineEdit* editor : editors) {
    if (editor) editor->setAttribute(Qt::WA_InputMethodEnabled, false);
  }
}

// Connects each button to its slot.
void SelectFilesDialog::init_button_operations() {
  connect(btn_add, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_add_files);
  connect(btn_remove, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_remove_selected);
  connect(btn_up, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_move_up);
  connect(btn_down, &QPushButton::clicked, this, &SelectFilesDialog::on_clicked_move_down);
  connect(btn_output_file, &QPushButton::clicked, this,
          &SelectFilesDialog::on_clicked_select_output_file);
  // The slot looks at the number of rows, not at the selection; a change of selection is just an
  // occasion to count again.
  connect(list_widget, &QListWidget::itemSelectionChanged, this,
          &SelectFilesDialog::update_prepare_button);
  connect(output_lineedit, &QLineEdit::textChanged, this, &SelectFilesDialog::update_prepare_button);
  connect(btn_prepare_movie, &QPushButton::clicked, this,
          &SelectFilesDialog::on_clicked_prepare_movie);
  connect(btn_preview_titles, &QPushButton::clicked, this,
          &SelectFilesDialog::on_clicked_preview_titles);
}

QStringList SelectFilesDialog::_file_list() const {
  QStringList paths;
  // The row text is the path itself. Showing a shortened name in the list would therefore change
  // which files are read.
  for (int row = 0; row < list_widget->count(); ++row) paths << list_widget->item(row)->text();
  return paths;
}

void SelectFilesDialog::on_clicked_add_files() {
  // The empty folder lets the default seam start in the folder last used for trials. A cancelled
  // window passes on an empty list.
  add_trial_paths(get_open_file_names(QStringLiteral("Select CSV files"), QString(),
                                      QStringLiteral("CSV Files (*.csv)")));
}

void SelectFilesDialog::on_clicked_remove_selected() {
  // A copy of the item pointers, so removing rows does not disturb the loop. Each row number is
  // looked up just before its removal, because earlier removals may have shifted it.
  const QList<QListWidgetItem*> selected = list_widget->selectedItems();
  for (auto item = selected.crbegin(); item != selected.crend(); ++item) {
    // takeItem gives up the list's ownership, so the item has to be deleted here.
    delete list_widget->takeItem(list_widget->row(*item));
  }
  // Removing the last file must disable the movie button, whether or not a selection signal
  // arrives.
  update_prepare_button();
}

void SelectFilesDialog::on_clicked_move_up() {
  const int row = list_widget->currentRow();
  if (row <= 0) return;  // first row, or no current row
  // The item is taken out before it is inserted. With A, B, C and row 2, taking C leaves A, B, and
  // inserting at 1 gives A, C, B.
  list_widget->insertItem(row - 1, list_widget->takeItem(row));
  // Makes the moved file current again, so pressing the button repeatedly carries the same file
  // further up.
  list_widget->setCurrentRow(row - 1);
}

void SelectFilesDialog::on_clicked_move_down() {
  const int row = list_widget->currentRow();
  if (row < 0 || row >= list_widget->count() - 1) return;  // no current row, or last row
  // The target index counts the list without the taken item. With A, B, C and row 0, taking A
  // leaves B, C, and inserting at 1 gives B, A, C.
  list_widget->insertItem(row + 1, list_widget->takeItem(row));
  list_widget->setCurrentRow(row + 1);
}

void SelectFilesDialog::on_clicked_select_output_file() {
  const QString caption = QStringLiteral("Select output movie file");
  // Repeats only when the user declines to replace a file; a cancelled window leaves the loop with
  // the earlier output name untouched.
  while (true) {
    QString name = get_save_file_name(caption, QString(), QStringLiteral("MP4 Files (*.mp4)"));
    if (name.isEmpty()) break;
    // A name in one of the movie formats keeps its extension; any other gets ".mp4".
    if (!movie_format_for(name.toStdString())) {
      // For example "run1" becomes "run1.mp4". If that file exists and the answer is "No", the
      // save window opens again and the output field stays as it was.
      name += QStringLiteral(".mp4");
      // The save dialog asked about the name as typed, not about this one. "No" goes back
      // to the dialog, as its own question does.
      if (QFileInfo::exists(name) &&
          !ask_yes_no(caption, QFileInfo(name).fileName() +
                                   QStringLiteral(" already exists.\nDo you want to replace it?"))) {
        continue;
      }
    }
    output_lineedit->setText(name);
    // Reached only with an accepted name. The absolute path keeps the remembered folder
    // independent of the current folder of a later run.
    remembered_->set_folder(QStringLiteral("output"), QFileInfo(name).absolutePath());
    break;
  }
  update_prepare_button();
}

void SelectFilesDialog::update_prepare_button() {
  // A name of blanks counts as none, in line with on_clicked_prepare_movie, which trims the name
  // before using it.
  btn_prepare_movie->setEnabled(list_widget->count() > 0 &&
                                !output_lineedit->text().trimmed().isEmpty());
}

MovieSettings SelectFilesDialog::config() const {
  MovieSettings config;
  config.speedup_factor = spin_speedup->value();
  config.end_of_dataset_delay = spin_end_delay->value();
  config.inter_dataset_delay = spin_inter_delay->value();
  config.fps = spin_fps->value();
  config.point_size = spin_dot_size->value();
  config.black_pressure = spin_pressure->value();
  config.invert = combo_bg->currentText() == QStringLiteral("Black");
  // Width first, then height, both in inches.
  config.plot_area_max_size = {spin_max_w->value(), spin_max_h->value()};
  config.title_fontsize = spin_title_font->value();
  // The two boxes read last, into the same settings, and may throw: the research view does when
  // side by side is chosen without cells. Callers have to catch std::invalid_argument.
  import_box->read(config);
  research_view_box->read(config);
  return config;
}

void SelectFilesDialog::on_clicked_prepare_movie() {
  // Files, output name and settings are all copied out of the widgets before the window closes.
  // Any error up to that point shows a box and returns, leaving the dialog open with its entries.
  const QStringList input_files = _file_list();
  const QString output_file = output_lineedit->text().trimmed();
  MovieSettings movie_config;
  try {
    movie_config = config();
  } catch (const std::invalid_argument& error) {
    show_message_box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromStdString(error.what()));
    return;
  }
  if (movie_config.pressure_scale_from_trials) {
    // The trials are read for their largest pressure before the run; a file that cannot be
    // read fails here as it would in the run.
    try {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // The destructor restores the cursor when the try block is left, also by an exception. It
      // runs before the catch handler, so the error box appears with the normal cursor, and each
      // override is matched by one restore.
      struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
      } restore_cursor;
      std::vector<std::string> files;
      for (const QString& file : input_files) files.push_back(file.toStdString());
      // The result replaces the settings as a whole, so the progress dialog gets the scale found
      // in the trials rather than the value in the spin box.
      movie_config = with_pressure_scale(movie_config, files);
    } catch (const std::exception& error) {
      show_message_box(QMessageBox::Critical, QStringLiteral("Error"), in_dialog_words(QString::fromStdString(error.what())));
      return;
    }
  }
  const QString title_format = title_lineedit->text().trimmed();
  // Has to be set before close(), because closeEvent runs inside that call and would otherwise
  // quit the application.
  generating = true;
  // Closing the last visible window requests a quit; showing the progress dialog before
  // the event loop runs again withdraws it, so all of this stays in one handler.
  close();
  // Lives on the stack, so the run below must block until the movie is finished or given up; a
  // seam that returned early would destroy the dialog at the end of this function.
  PrepareMovieProgressDialog progress(input_files, output_file, movie_config, title_format);
  progress.start_plotting();
  run_progress_dialog(progress);
}

void SelectFilesDialog::keyPressEvent(QKeyEvent* event) {
  // Key_Return is the main key and Key_Enter the one on the number pad. Accepting the event stops
  // it here; other keys keep QDialog's handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SelectFilesDialog::closeEvent(QCloseEvent* event) {
  // Starting a movie also comes through here, so the settings are stored then as well as on a
  // plain close. A dialog that was not asked to remember leaves the stored settings alone.
  if (remembering_) save_remembered_settings();
  QDialog::closeEvent(event);
  if (!generating) QApplication::quit();
}

}  // namespace vovirido
