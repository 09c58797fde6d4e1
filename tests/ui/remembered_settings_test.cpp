// Settings, folders and window size kept from one start of the application to the next, in
// the user settings (a temporary folder in these tests), and "Restore defaults".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QKeyEvent>
#include <QTimer>

#include <memory>

#include "main_dialog_support.h"
#include "frontends/gui/import_options_box.h"
#include "frontends/gui/remembered_settings.h"
#include "frontends/gui/research_view_box.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

class RememberedSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensure_widgets_application();
    // Only this program's temporary folder, never the user's (user_settings_in_temp_folder.cpp).
    ASSERT_FALSE(open_user_settings()->fileName().startsWith(QDir::homePath() + "/.config"));
    open_user_settings()->clear();
  }
  void TearDown() override { open_user_settings()->clear(); }
};

// Closes the dialog as the user does; as during a movie, the application is not asked to
// quit, which would end every later modal loop of this test program at once.
void close_leaving_the_application_running(SelectFilesDialog& dialog) {
  dialog.generating = true;
  dialog.close();
}

void change_everything(SelectFilesDialog& dialog) {
  dialog.combo_bg->setCurrentText("Black");
  dialog.spin_dot_size->setValue(9);
  dialog.spin_pressure->setValue(40);
  dialog.title_lineedit->setText("{participant} {trial_id}");
  dialog.spin_title_font->setValue(14);
  dialog.spin_speedup->setValue(2.5);
  dialog.spin_end_delay->setValue(1.5);
  dialog.spin_inter_delay->setValue(0.7);
  dialog.spin_fps->setValue(25);
  dialog.spin_max_w->setValue(7);
  dialog.spin_max_h->setValue(3.5);
  dialog.import_box->combo_format->setCurrentText("svc");
  dialog.import_box->combo_time_unit->setCurrentText("ms");
  dialog.import_box->check_flip_y->setChecked(true);
  dialog.import_box->spin_sample_rate->setValue(133);
  dialog.import_box->combo_rotate->setCurrentText("270");
  dialog.import_box->segment_name_lineedit->setText("hello");
  ResearchViewBox& research = *dialog.research_view_box;
  research.check_in_air->setChecked(true);
  research.in_air_color_lineedit->setText("#E69F00");
  research.spin_pauses->setValue(300);
  research.check_lines->setChecked(true);
  research.combo_color_by->setCurrentText("time");
  research.combo_colormap->setCurrentText("viridis");
  research.check_color_range->setChecked(true);
  research.spin_color_min->setValue(0.25);
  research.spin_color_max->setValue(0.75);
  research.check_legend->setChecked(true);
  research.check_clock->setChecked(true);
}

MovieConfig changed_config() {
  MovieConfig config{.speedup_factor = 2.5, .end_of_dataset_delay = 1.5, .inter_dataset_delay = 0.7, .fps = 25,
                     .point_size = 9, .black_pressure = 40, .invert = true, .plot_area_max_size = {7, 3.5},
                     .title_fontsize = 14};
  config.recordings.format = "svc";
  config.recordings.time_unit = TimeUnit::kMilliseconds;
  config.recordings.flip_y = true;
  config.recordings.sample_rate = 133;
  config.recordings.rotate = 270;
  config.recordings.segment_name = "hello";
  config.research = {.in_air = true, .in_air_color = "#E69F00", .pauses_ms = 300, .lines = true,
                     .color_by = ColorBy::kTime, .colormap = Colormap::kViridis, .color_range = {{0.25, 0.75}},
                     .legend = true, .clock = true};
  return config;
}

TEST_F(RememberedSettingsTest, TheNextStartShowsTheSettingsFoldersAndSizeOfTheLastRun) {
  {
    RecordedDialog first;
    first->remember_between_runs();
    EXPECT_EQ(first->config(), MovieConfig{});  // nothing remembered yet
    change_everything(*first);
    first->add_trial_paths({"/data/session/a.csv"});
    first->resize(1500, 820);
    close_leaving_the_application_running(*first);
  }
  RecordedDialog second;
  EXPECT_EQ(second->config(), MovieConfig{});  // a dialog that does not remember stays as built
  second->remember_between_runs();
  EXPECT_EQ(second->config(), changed_config());
  EXPECT_EQ(second->title_lineedit->text(), "{participant} {trial_id}");
  EXPECT_EQ(second->size(), QSize(1500, 820));
  EXPECT_EQ(second->remembered_folder("trials"), "/data/session");
  EXPECT_EQ(second->list_widget->count(), 0);  // files are chosen anew each run
}

// Escape closes no window: it hides the dialog, and the application ends as its last window
// goes, without a close event.
TEST_F(RememberedSettingsTest, EscapeThatEndsTheApplicationKeepsTheChanges) {
  {
    RecordedDialog first;
    first->remember_between_runs();
    first->show();
    change_everything(*first);
    QTimer escape;
    escape.setSingleShot(true);
    QObject::connect(&escape, &QTimer::timeout, [&first] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&*first, &press);
    });
    escape.start(0);
    QTimer give_up;  // should the platform not end the application with its last window
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::quit(); });
    give_up.start(10000);
    QApplication::exec();
    EXPECT_TRUE(give_up.isActive()) << "the application ended with its last window";
    EXPECT_FALSE(first->isVisible());
  }
  RecordedDialog second;
  second->remember_between_runs();
  EXPECT_EQ(second->config(), changed_config());
  EXPECT_EQ(second->title_lineedit->text(), "{participant} {trial_id}");
}

TEST_F(RememberedSettingsTest, RestoreDefaultsSetsEveryFieldBackAndIsRememberedSo) {
  {
    RecordedDialog first;
    first->remember_between_runs();
    change_everything(*first);
    first->btn_restore_defaults->click();
    EXPECT_EQ(first->config(), MovieConfig{});
    EXPECT_EQ(first->title_lineedit->text(), "Trial #{trial_id}");
    close_leaving_the_application_running(*first);
  }
  RecordedDialog second;
  second->remember_between_runs();
  EXPECT_EQ(second->config(), MovieConfig{});
}

TEST_F(RememberedSettingsTest, StoredValuesTheWidgetsCannotTakeLeaveTheDefaults) {
  {
    const std::unique_ptr<QSettings> store = open_user_settings();
    store->setValue("picture/background", "Purple");
    store->setValue("picture/dot_size", "many");
    store->setValue("video/fps", 500);  // clamped to the range, as typing it would be
    store->setValue("reading/format", "no-such-format");
  }
  RecordedDialog dialog;
  dialog->remember_between_runs();
  MovieConfig expected;
  expected.fps = 30;
  EXPECT_EQ(dialog->config(), expected);
  EXPECT_EQ(dialog->size(), QSize(900, 600));
}

}  // namespace
}  // namespace vovirido
