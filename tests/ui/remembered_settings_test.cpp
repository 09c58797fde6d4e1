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

#include <map>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "main_dialog_support.h"
#include "frontends/gui/import_options_box.h"
#include "frontends/gui/remembered_settings.h"
#include "frontends/gui/research_view_box.h"
#include "settings/settings_table.h"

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

// A text other than the default for each setting shown in a line edit.
const std::map<std::string_view, QString> kChangedTexts = {
    {"columns", "x=X,y=Y,pen=P"},  {"delimiter", ";"},          {"pen_down", "1,2"},
    {"segment_name", "hello"},     {"in_air_color", "#E69F00"}, {"background", "/data/sheet.png"},
    {"side_by_side", "1x2"},       {"strip", "speed,pressure"}, {"strip_ranges", "speed 0 500, pressure 5 95"},
    {"segments", "/data/words.csv"}, {"show_level", "letter"},
    {"trial_start", "T_ON"},       {"trial_end", "T_OFF"},
};

// Sets each widget of a setting away from what it shows: a check box toggled, a combo box at
// its last entry (or its first), a spin box three steps on, a line edit to kChangedTexts.
void change_through_its_widgets(const SettingWidgets& setting) {
  for (QWidget* part : setting.parts) {
    if (auto* check = qobject_cast<QCheckBox*>(part)) {
      check->setChecked(!check->isChecked());
    } else if (auto* combo = qobject_cast<QComboBox*>(part)) {
      combo->setCurrentIndex(combo->currentIndex() == combo->count() - 1 ? 0 : combo->count() - 1);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(part)) {
      spin->setValue(spin->value() + 3 * spin->singleStep());
    } else if (auto* spin = qobject_cast<QSpinBox*>(part)) {
      spin->setValue(spin->value() + 3 * spin->singleStep());
    } else if (auto* line = qobject_cast<QLineEdit*>(part)) {
      ASSERT_TRUE(kChangedTexts.contains(setting.row->name)) << "no changed text for " << setting.row->name;
      line->setText(kChangedTexts.at(setting.row->name));
    } else {
      FAIL() << setting.row->name << " has a widget this test cannot change";
    }
  }
}

std::vector<const SettingsBox*> boxes(SelectFilesDialog& dialog) { return {dialog.import_box, dialog.research_view_box}; }

// Every parameter and every setting of the boxes away from its default.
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
  for (const SettingsBox* box : boxes(dialog)) {
    for (const SettingWidgets& setting : box->settings()) change_through_its_widgets(setting);
  }
}

// What change_everything gives, as a dialog of its own reads it.
MovieSettings changed_config() {
  RecordedDialog dialog;
  change_everything(*dialog);
  return dialog->config();
}

// Each setting a box shows survives remembering, the next start and Restore defaults: set
// away from its default through its widgets, it is so in the next start's settings, and
// Restore defaults gives the engine's default again.
TEST_F(RememberedSettingsTest, EveryBoxSettingIsRememberedAndRestored) {
  MovieSettings changed;
  {
    RecordedDialog first;
    first->remember_between_runs();
    change_everything(*first);
    changed = first->config();
    for (const SettingsBox* box : boxes(*first)) {
      for (const SettingWidgets& setting : box->settings())
        EXPECT_FALSE(holds_default(*setting.row, changed)) << setting.row->name << " was not changed";
    }
    close_leaving_the_application_running(*first);
  }
  RecordedDialog second;
  second->remember_between_runs();
  const MovieSettings reloaded = second->config();
  for (const SettingRow& row : settings_table()) {
    if (row.dialog_section == DialogSection::kNoSection) continue;
    MovieSettings only_this_row = changed;  // names the row that did not come back
    std::visit([&](auto field) { field.of(only_this_row) = field.of(reloaded); }, row.value);
    EXPECT_EQ(only_this_row, changed) << row.name;
  }
  EXPECT_EQ(reloaded, changed);

  second->btn_restore_defaults->click();
  EXPECT_EQ(second->config(), MovieSettings{});
}

// Settings saved by earlier versions, under the keys they used, still load.
TEST_F(RememberedSettingsTest, SettingsSavedUnderTheirKeysLoad) {
  {
    const std::unique_ptr<QSettings> store = open_user_settings();
    store->setValue("reading/format", "svc");
    store->setValue("reading/unipen_segment", 2);
    store->setValue("research/pauses_ms", 300);
    store->setValue("research/own_colour_range", true);
    store->setValue("research/color_min", 0.25);
    store->setValue("research/color_max", 0.75);
    store->setValue("research/segment", "speed-minima");
    store->setValue("compare/mode", "overlaid");
    store->setValue("compare/cells", "1x2");
    store->setValue("compare/template", "spiral");
  }
  RecordedDialog dialog;
  dialog->remember_between_runs();
  MovieSettings expected;
  expected.recordings.format = "svc";
  expected.recordings.segment_number = 2;
  expected.pauses_ms = 300;
  expected.color_range = {{0.25, 0.75}};
  expected.measuring.segment = measures::Segmentation::kSpeedMinima;
  expected.overlay = true;
  expected.side_by_side = "1x2";
  expected.reference_template = "spiral";
  EXPECT_EQ(dialog->config(), expected);
}

TEST_F(RememberedSettingsTest, TheNextStartShowsTheSettingsFoldersAndSizeOfTheLastRun) {
  {
    RecordedDialog first;
    first->remember_between_runs();
    EXPECT_EQ(first->config(), MovieSettings{});  // nothing remembered yet
    change_everything(*first);
    first->add_trial_paths({"/data/session/a.csv"});
    first->resize(1500, 820);
    close_leaving_the_application_running(*first);
  }
  RecordedDialog second;
  EXPECT_EQ(second->config(), MovieSettings{});  // a dialog that does not remember stays as built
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
    EXPECT_EQ(first->config(), MovieSettings{});
    EXPECT_EQ(first->title_lineedit->text(), "Trial #{trial_id}");
    close_leaving_the_application_running(*first);
  }
  RecordedDialog second;
  second->remember_between_runs();
  EXPECT_EQ(second->config(), MovieSettings{});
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
  MovieSettings expected;
  expected.fps = 30;
  EXPECT_EQ(dialog->config(), expected);
  EXPECT_EQ(dialog->size(), QSize(900, 600));
}

}  // namespace
}  // namespace vovirido
