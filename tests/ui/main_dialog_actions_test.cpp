// What the main dialog's buttons do: the file list, the output chooser, the enabling rule,
// the settings record and the hand-over to the progress dialog.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main_dialog_support.h"
#include "movie_run_fixtures.h"
#include "frontends/gui/import_options_box.h"
#include "frontends/gui/progress_dialog.h"
#include "frontends/gui/research_view_box.h"
#include "frontends/gui/select_files_dialog.h"

namespace vovirido {
namespace {

struct FileDialogCall {
  QString caption;
  QString dir;
  QString filter;
  friend bool operator==(const FileDialogCall&, const FileDialogCall&) = default;
};

void PrintTo(const FileDialogCall& call, std::ostream* out) {
  *out << '{' << call.caption.toStdString() << ", " << call.dir.toStdString() << ", "
       << call.filter.toStdString() << '}';
}

// A main dialog whose file dialogs and questions answer from scripts.
class MainDialogActionsTest : public ::testing::Test {
 protected:
  MainDialogActionsTest() {
    dialog->get_open_file_names = [this](const QString& caption, const QString& dir, const QString& filter) {
      open_calls.push_back({caption, dir, filter});
      return take(open_answers, QStringList{});
    };
    dialog->get_save_file_name = [this](const QString& caption, const QString& dir, const QString& filter) {
      save_calls.push_back({caption, dir, filter});
      return take(save_answers, QString{});
    };
    dialog->ask_yes_no = [this](const QString& title, const QString& text) {
      questions.push_back(title + " | " + text);
      return take(question_answers, false);
    };
  }

  template <typename T>
  static T take(std::deque<T>& answers, T when_empty) {
    if (answers.empty()) return when_empty;
    T answer = answers.front();
    answers.pop_front();
    return answer;
  }

  QStringList files() {
    QStringList texts;
    for (int row = 0; row < dialog->list_widget->count(); ++row) texts << dialog->list_widget->item(row)->text();
    return texts;
  }

  // Puts texts into the list without any signal, as if the rule had not yet looked.
  void fill_list_silently(const QStringList& texts) {
    const QSignalBlocker blocker(dialog->list_widget);
    dialog->list_widget->addItems(texts);
  }
  void set_output_silently(const QString& text) {
    const QSignalBlocker blocker(dialog->output_lineedit);
    dialog->output_lineedit->setText(text);
  }
  bool prepare_enabled() { return dialog->btn_prepare_movie->isEnabled(); }

  testing::RecordedDialog dialog;
  std::deque<QStringList> open_answers;
  std::deque<QString> save_answers;
  std::deque<bool> question_answers;
  std::vector<FileDialogCall> open_calls;
  std::vector<FileDialogCall> save_calls;
  QStringList questions;
};

// ----- Adding, removing and moving files

TEST_F(MainDialogActionsTest, AddingAppendsNewPathsAndDropsLaterRepeats) {
  open_answers = {{"b.csv", "c.csv"}, {"a.csv", "b.csv", "B.csv", "a.csv"}};
  dialog->btn_add->click();
  dialog->list_widget->setCurrentRow(1);
  dialog->btn_add->click();

  EXPECT_EQ(files(), (QStringList{"b.csv", "c.csv", "a.csv", "B.csv"}));
  EXPECT_TRUE(dialog->list_widget->selectedItems().isEmpty());
  const FileDialogCall expected{"Select CSV files", "", "CSV Files (*.csv)"};
  EXPECT_EQ(open_calls, (std::vector<FileDialogCall>{expected, expected}));
}

TEST_F(MainDialogActionsTest, AddingFilesAlreadyListedKeepsContentAndOrder) {
  fill_list_silently({"b.csv", "c.csv"});
  open_answers = {{"c.csv", "b.csv"}};
  dialog->btn_add->click();
  EXPECT_EQ(files(), (QStringList{"b.csv", "c.csv"}));
}

TEST_F(MainDialogActionsTest, RemovingTakesOutExactlyTheSelectedFiles) {
  fill_list_silently({"a.csv", "b.csv", "c.csv", "d.csv", "e.csv"});
  for (int row : {4, 1, 3}) dialog->list_widget->item(row)->setSelected(true);
  dialog->btn_remove->click();
  EXPECT_EQ(files(), (QStringList{"a.csv", "c.csv"}));

  dialog->list_widget->clearSelection();
  dialog->btn_remove->click();  // nothing selected: nothing changes
  EXPECT_EQ(files(), (QStringList{"a.csv", "c.csv"}));
}

struct MoveCase {
  std::string name;
  QStringList start;
  int current_row;  // -1: no current row
  std::vector<std::string> presses;  // "up" / "down"
  QStringList expected;
  int expected_current_row;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class MoveTest : public MainDialogActionsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovesOnlyTheCurrentFileOnePlaceAndKeepsItCurrent) {
  const MoveCase& param = GetParam();
  fill_list_silently(param.start);
  if (param.current_row >= 0) dialog->list_widget->setCurrentRow(param.current_row);
  for (const std::string& press : param.presses) (press == "up" ? dialog->btn_up : dialog->btn_down)->click();
  EXPECT_EQ(files(), param.expected);
  EXPECT_EQ(dialog->list_widget->currentRow(), param.expected_current_row);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveTest,
    ::testing::Values(
        MoveCase{"UpFromMiddle", {"a", "b", "c"}, 1, {"up"}, {"b", "a", "c"}, 0},
        MoveCase{"DownFromMiddle", {"a", "b", "c"}, 1, {"down"}, {"a", "c", "b"}, 2},
        MoveCase{"UpFromFirst", {"a", "b", "c"}, 0, {"up"}, {"a", "b", "c"}, 0},
        MoveCase{"DownFromLast", {"a", "b", "c"}, 2, {"down"}, {"a", "b", "c"}, 2},
        MoveCase{"NoCurrentRow", {"a", "b", "c"}, -1, {"up", "down"}, {"a", "b", "c"}, -1},
        MoveCase{"SingleFile", {"a"}, 0, {"up", "down"}, {"a"}, 0},
        MoveCase{"DownThreeTimesStopsAtLast", {"a", "b", "c"}, 0, {"down", "down", "down"}, {"b", "c", "a"}, 2},
        MoveCase{"UpAndBackDown", {"a", "b", "c", "d"}, 3, {"up", "up", "down"}, {"a", "b", "d", "c"}, 2}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainDialogActionsTest, MovingWithSeveralSelectedMovesOnlyTheCurrentFile) {
  fill_list_silently({"a", "b", "c", "d"});
  dialog->list_widget->setCurrentRow(2);
  dialog->list_widget->item(0)->setSelected(true);
  dialog->list_widget->item(3)->setSelected(true);
  dialog->btn_up->click();
  EXPECT_EQ(files(), (QStringList{"a", "c", "b", "d"}));
}

// ----- The output file

struct OutputNameCase {
  QString chosen;
  QString expected;
};

void PrintTo(const OutputNameCase& c, std::ostream* out) {
  *out << c.chosen.toStdString() << " -> " << c.expected.toStdString();
}

class OutputNameTest : public MainDialogActionsTest, public ::testing::WithParamInterface<OutputNameCase> {};

TEST_P(OutputNameTest, AppendsMp4UnlessTheNameEndsWithAMovieExtensionInAnyCase) {
  save_answers = {GetParam().chosen};
  dialog->btn_output_file->click();
  EXPECT_EQ(dialog->output_lineedit->text(), GetParam().expected);
  EXPECT_EQ(save_calls, (std::vector<FileDialogCall>{{"Select output movie file", "", "MP4 Files (*.mp4)"}}));
  EXPECT_TRUE(questions.isEmpty());  // no file of the appended name exists
}

INSTANTIATE_TEST_SUITE_P(Table, OutputNameTest,
                         ::testing::Values(OutputNameCase{"/nowhere/movie", "/nowhere/movie.mp4"},
                                           OutputNameCase{"/nowhere/movie.mov", "/nowhere/movie.mov"},
                                           OutputNameCase{"/nowhere/movie.WebM", "/nowhere/movie.WebM"},
                                           OutputNameCase{"/nowhere/movie.gif", "/nowhere/movie.gif"},
                                           OutputNameCase{"/nowhere/movie.avi", "/nowhere/movie.avi.mp4"},
                                           OutputNameCase{"/nowhere/movie.mkv.txt", "/nowhere/movie.mkv.txt.mp4"},
                                           OutputNameCase{"/nowhere/movie.mp4", "/nowhere/movie.mp4"},
                                           OutputNameCase{"/nowhere/movie.MP4", "/nowhere/movie.MP4"},
                                           OutputNameCase{"/nowhere/movie.mP4", "/nowhere/movie.mP4"},
                                           OutputNameCase{"/nowhere/movie.mp4 ", "/nowhere/movie.mp4 .mp4"},
                                           OutputNameCase{"/nowhere/mp4", "/nowhere/mp4.mp4"}));

TEST_F(MainDialogActionsTest, CancellingTheSaveDialogKeepsThePreviousName) {
  save_answers = {"/nowhere/first.mp4", ""};
  dialog->btn_output_file->click();
  dialog->btn_output_file->click();
  EXPECT_EQ(dialog->output_lineedit->text(), "/nowhere/first.mp4");
  EXPECT_EQ(save_calls.size(), 2u);
}

TEST_F(MainDialogActionsTest, AppendedNameOfAnExistingFileIsReplacedOnlyAfterYes) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("movie.mp4");
  std::ofstream(existing.toStdString()) << "old";
  const QString question =
      "Select output movie file | movie.mp4 already exists.\nDo you want to replace it?";

  // "No" brings the save dialog back; cancelling it then keeps the previous name.
  set_output_silently("/nowhere/previous.mp4");
  save_answers = {dir.filePath("movie"), ""};
  question_answers = {false};
  dialog->btn_output_file->click();
  EXPECT_EQ(dialog->output_lineedit->text(), "/nowhere/previous.mp4");
  EXPECT_EQ(questions, QStringList{question});
  EXPECT_EQ(save_calls.size(), 2u);

  // "Yes" takes the name.
  save_answers = {dir.filePath("movie")};
  question_answers = {true};
  dialog->btn_output_file->click();
  EXPECT_EQ(dialog->output_lineedit->text(), existing);
  EXPECT_EQ(questions, (QStringList{question, question}));

  // A typed name that already ends in .mp4 was asked about by the save dialog itself.
  save_answers = {existing};
  dialog->btn_output_file->click();
  EXPECT_EQ(questions.size(), 2);
}

// ----- Keys

// Enter confirms a typed number; the dialog's default button ("+") must not take it as a press.
TEST_F(MainDialogActionsTest, EnterInANumberFieldPressesNoButton) {
  dialog->show();
  set_output_silently("/nowhere/movie.mp4");
  fill_list_silently({"a.csv"});
  const std::vector<std::pair<std::string, QAbstractSpinBox*>> fields{
      {"dot size", dialog->spin_dot_size},
      {"maximal pressure", dialog->spin_pressure},
      {"speedup", dialog->spin_speedup},
      {"sample rate", dialog->import_box->widget<QAbstractSpinBox>("sample_rate")},
      {"pauses", dialog->research_view_box->widget<QAbstractSpinBox>("pauses_ms")},
  };
  for (const auto& [name, field] : fields) {
    ASSERT_NE(field, nullptr) << name;
    field->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      QApplication::sendEvent(field->focusProxy() ? field->focusProxy() : field, &press);
    }
    EXPECT_TRUE(open_calls.empty()) << name;
    EXPECT_TRUE(questions.empty()) << name;
    EXPECT_TRUE(dialog->isVisible()) << name;
    EXPECT_FALSE(dialog->generating) << name;
  }
  // A focused button still takes Enter as a press.
  dialog->btn_add->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(dialog->btn_add, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(dialog->btn_add, &release);
  EXPECT_EQ(open_calls.size(), 1);
  dialog->hide();
}

// ----- The enabling rule

TEST_F(MainDialogActionsTest, PrepareNeedsFilesAndAnOutputName) {
  EXPECT_FALSE(prepare_enabled());
  open_answers = {{"a.csv", "b.csv"}};
  dialog->btn_add->click();
  EXPECT_FALSE(prepare_enabled());  // no output yet

  save_answers = {"/nowhere/movie"};
  dialog->btn_output_file->click();
  EXPECT_TRUE(prepare_enabled());

  dialog->list_widget->selectAll();
  dialog->btn_remove->click();
  EXPECT_FALSE(prepare_enabled());  // at once, with the last file gone
}

TEST_F(MainDialogActionsTest, OutputTextAndSelectionChangesReevaluateTheRule) {
  fill_list_silently({"a.csv"});
  dialog->output_lineedit->setText("  ");
  EXPECT_FALSE(prepare_enabled());  // blanks only
  dialog->output_lineedit->setText(" /nowhere/movie.mp4 ");
  EXPECT_TRUE(prepare_enabled());

  dialog->list_widget->clear();
  dialog->output_lineedit->setText("/nowhere/movie.mp4");  // the rule sees the empty list
  EXPECT_FALSE(prepare_enabled());

  set_output_silently("/nowhere/movie.mp4");
  fill_list_silently({"a.csv"});
  EXPECT_FALSE(prepare_enabled());
  dialog->list_widget->setCurrentRow(0);  // itemSelectionChanged
  EXPECT_TRUE(prepare_enabled());
}

TEST_F(MainDialogActionsTest, CancelledDialogsAndEmptyRemovalStillEvaluateTheRule) {
  const std::vector<std::function<void()>> actions{
      [this] { dialog->btn_add->click(); },          // cancelled open-files dialog
      [this] { dialog->btn_output_file->click(); },  // cancelled save dialog
      [this] { dialog->btn_remove->click(); },       // nothing selected
  };
  for (const auto& action : actions) {
    dialog->list_widget->clear();
    fill_list_silently({"a.csv"});
    set_output_silently("/nowhere/movie.mp4");
    dialog->btn_prepare_movie->setEnabled(false);
    action();
    EXPECT_TRUE(prepare_enabled());
    EXPECT_EQ(files(), QStringList{"a.csv"});
  }
}

// ----- The settings record

TEST_F(MainDialogActionsTest, ConfigReadsEveryEntryFromItsWidget) {
  EXPECT_EQ(dialog->config(), MovieSettings{});  // the widgets' defaults are the engine's

  dialog->combo_bg->setCurrentText("Black");
  dialog->spin_dot_size->setValue(12);
  dialog->spin_pressure->setValue(64);
  dialog->spin_title_font->setValue(20);
  dialog->spin_speedup->setValue(2.5);
  dialog->spin_end_delay->setValue(1.25);
  dialog->spin_inter_delay->setValue(0);
  dialog->spin_fps->setValue(25);
  dialog->spin_max_w->setValue(7.5);
  dialog->spin_max_h->setValue(3.0);

  MovieSettings expected;
  expected.speedup_factor = 2.5;
  expected.end_of_dataset_delay = 1.25;
  expected.inter_dataset_delay = 0;
  expected.fps = 25;
  expected.point_size = 12;
  expected.black_pressure = 64;
  expected.invert = true;
  expected.plot_area_max_size = {7.5, 3.0};
  expected.title_fontsize = 20;
  EXPECT_EQ(dialog->config(), expected);

  dialog->combo_bg->setCurrentText("White");
  EXPECT_FALSE(dialog->config().invert);
}

// ----- The hand-over

class HandOverTest : public MainDialogActionsTest {
 protected:
  // What the progress dialog held when its modal run began.
  struct Seen {
    QStringList input_files;
    QString output_file;
    MovieSettings config;
    QString title_format;
    bool worker_started = false;
    bool main_dialog_visible = true;
    bool generating = false;
    QStringList log;
    QString label;
  };

  void press_prepare(bool wait_for_run) {
    dialog->run_progress_dialog = [this, wait_for_run](PrepareMovieProgressDialog& progress) {
      progress.quit_application = [] {};
      seen.input_files = progress.input_files;
      seen.output_file = progress.output_file;
      seen.config = progress.config;
      seen.title_format = progress.title_format;
      seen.worker_started = progress.runner != nullptr;
      seen.main_dialog_visible = dialog->isVisible();
      seen.generating = dialog->generating;
      if (!wait_for_run) return;
      const QDeadlineTimer limit(120000);
      while (!progress.btn_reveal->isEnabled() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      seen.log = progress.message_box->toPlainText().split('\n');
      seen.label = progress.top_label->text();
    };
    dialog->show();
    dialog->btn_prepare_movie->click();
  }

  Seen seen;
};

TEST_F(HandOverTest, HandsTrimmedValuesToTheProgressDialogAndKeepsTheApplicationRunning) {
  fill_list_silently({"/nowhere/b.csv", "/nowhere/a.csv"});
  dialog->output_lineedit->setText("  /nowhere/movie.mp4 ");
  dialog->title_lineedit->setText("  Trial {n}  ");
  dialog->spin_fps->setValue(12);
  const MovieSettings expected_config = dialog->config();
  ::testing::internal::CaptureStderr();
  press_prepare(false);
  ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(seen.input_files, (QStringList{"/nowhere/b.csv", "/nowhere/a.csv"}));
  EXPECT_EQ(seen.output_file, "/nowhere/movie.mp4");
  EXPECT_EQ(seen.config, expected_config);
  EXPECT_EQ(seen.title_format, "Trial {n}");
  EXPECT_TRUE(seen.worker_started);
  EXPECT_FALSE(seen.main_dialog_visible);
  EXPECT_TRUE(seen.generating);
  EXPECT_FALSE(dialog->isVisible());

  // The application was not asked to quit: an event loop still runs until told to stop.
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
  EXPECT_EQ(loop.exec(), 7);
}

// "Pressure scale: from the trials": the run gets the listed trials' largest pressure.
TEST_F(HandOverTest, PressureScaleFromTheTrialsHandsTheirLargestPressure) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList trials;
  for (const auto& [name, top] : {std::pair{"a.csv", 300}, std::pair{"b.csv", 2047}}) {
    std::ofstream out(folder.filePath(name).toStdString());
    out << "x,y,pressure,time\n0,0,10,0\n1,1," << top << ",0.01\n2,0,20,0.02\n";
    trials << folder.filePath(name);
  }
  fill_list_silently(trials);
  dialog->output_lineedit->setText(folder.filePath("movie.mp4"));
  dialog->research_view_box->widget<QComboBox>("pressure_scale_from_trials")->setCurrentIndex(1);
  MovieSettings expected = dialog->config();
  expected.black_pressure = 2047;
  ::testing::internal::CaptureStderr();
  press_prepare(false);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen.config, expected);
}

TEST_F(HandOverTest, TitleFieldOfBlanksGivesAnEmptyFormat) {
  fill_list_silently({"/nowhere/a.csv"});
  dialog->output_lineedit->setText("/nowhere/movie.mp4");
  dialog->title_lineedit->setText("   ");
  ::testing::internal::CaptureStderr();
  press_prepare(false);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen.title_format, "");
}

TEST_F(HandOverTest, WholeApplicationFlowMakesTheMovie) {
  QTemporaryDir dir;
  testing::write_point_file(dir.filePath("t1.csv").toStdString(), 12);
  testing::write_point_file(dir.filePath("t2.csv").toStdString(), 8);
  std::ofstream(dir.filePath("trials.csv").toStdString()) << "traj_file_name,trial_id\nt1.csv,1\nt2.csv,2\n";
  open_answers = {{dir.filePath("t1.csv"), dir.filePath("t2.csv")}};
  save_answers = {dir.filePath("movie")};
  dialog->btn_add->click();
  dialog->btn_output_file->click();
  dialog->spin_max_w->setValue(1.0);
  dialog->spin_max_h->setValue(1.0);
  ASSERT_TRUE(prepare_enabled());

  press_prepare(true);

  EXPECT_EQ(seen.log, (QStringList{"Starting…", "Movie created: movie.mp4"}));
  EXPECT_EQ(seen.label, "Finished successfully");
  EXPECT_TRUE(QFileInfo(dir.filePath("movie.mp4")).isFile());
}

}  // namespace
}  // namespace vovirido
