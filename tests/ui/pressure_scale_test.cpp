// The research view's "Pressure scale": "from the trials" draws the largest pressure of the
// listed trials in full ink, for recordings beyond the "Maximal pressure value" field's 1 to
// 100; and the dialog never suggests a maximal pressure value the field cannot take.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include "main_dialog_support.h"
#include "engine/api/movie_preview.h"
#include "frontends/gui/dialog_wording.h"
#include "frontends/gui/preview_pane.h"
#include "frontends/gui/pressure_scale.h"
#include "frontends/gui/research_view_box.h"
#include "settings/settings_table.h"
#include "side_column_support.h"
#include "titles/trial_titles.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;
using testing::wait_until_shown;

// A zigzag whose pressures rise from a tenth of `top` to `top`.
std::string write_trial(const QTemporaryDir& dir, const char* name, double top, bool with_pressure = true) {
  const std::string path = dir.filePath(name).toStdString();
  std::ofstream out(path);
  out << (with_pressure ? "x,y,pressure,time\n" : "x,y,time\n");
  for (int i = 0; i < 60; ++i) {
    out << i << ',' << (i % 7);
    if (with_pressure) out << ',' << top * (0.1 + 0.9 * i / 59.0);
    out << ',' << i * 0.01 << '\n';
  }
  return path;
}

QImage as_qimage(const RgbImage& picture) {
  return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
}

class PressureScaleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QComboBox* scale() { return dialog->research_view_box->widget<QComboBox>("pressure_scale_from_trials"); }
  void list(const std::vector<std::string>& paths) {
    QStringList listed;
    for (const std::string& path : paths) listed << QString::fromStdString(path);
    dialog->add_trial_paths(listed);
    files = paths;
  }
  // What the movie shows of the first trial with the dialog's settings and this full-ink pressure.
  QImage engine_picture(double black_pressure) {
    MovieSettings settings = dialog->config();
    settings.black_pressure = black_pressure;
    settings.titles = generate_titles_for_files(files, dialog->title_lineedit->text().trimmed().toStdString()).titles;
    return as_qimage(preview_movie(files, 0, settings).picture);
  }

  RecordedDialog dialog;
  QTemporaryDir dir;
  std::vector<std::string> files;
};

TEST_F(PressureScaleTest, FromTheTrialsDrawsTheLargestPressureOfAllListedTrialsInFullInk) {
  list({write_trial(dir, "first.csv", 800), write_trial(dir, "second.csv", 2047)});
  ASSERT_TRUE(wait_until_shown(*dialog->preview_pane));
  EXPECT_EQ(dialog->preview_pane->picture(), engine_picture(100));  // the field's scale by default
  EXPECT_TRUE(dialog->spin_pressure->isEnabled());

  ASSERT_EQ(scale()->itemText(1), "from the trials");
  scale()->setCurrentIndex(1);
  ASSERT_TRUE(wait_until_shown(*dialog->preview_pane));
  // The first trial, shaded up to the second's 2047: no dot of it is black.
  EXPECT_EQ(dialog->preview_pane->picture(), engine_picture(2047));
  EXPECT_NE(dialog->preview_pane->picture(), engine_picture(800));
  EXPECT_FALSE(dialog->spin_pressure->isEnabled());  // the trials' scale takes its place
  EXPECT_TRUE(dialog->config().pressure_scale_from_trials);
  EXPECT_EQ(dialog->config().black_pressure, 100);  // resolved only for the engine
  EXPECT_EQ(with_pressure_scale(dialog->config(), files).black_pressure, 2047);

  dialog->btn_restore_defaults->click();
  EXPECT_EQ(scale()->currentIndex(), 0);
  EXPECT_TRUE(dialog->spin_pressure->isEnabled());
}

TEST_F(PressureScaleTest, LargestPressureFollowsTheFilesAndKeepsTheFieldWithoutPressures) {
  const std::string plain = write_trial(dir, "plain.csv", 0, false);
  MovieSettings settings;
  settings.pressure_scale_from_trials = true;
  settings.black_pressure = 40;
  settings.recordings.format = "table";
  settings.recordings.columns = ColumnMapping{.x = "x", .y = "y", .time = "time"};
  EXPECT_EQ(largest_pressure({plain}, settings.recordings), std::nullopt);
  EXPECT_EQ(with_pressure_scale(settings, {plain}).black_pressure, 40);

  const std::string changing = write_trial(dir, "changing.csv", 0.6);
  EXPECT_DOUBLE_EQ(*largest_pressure({changing}, {}), 0.6);
  write_trial(dir, "changing.csv", 1500);  // rewritten: read again
  EXPECT_DOUBLE_EQ(*largest_pressure({changing}, {}), 1500);
  MovieSettings off;
  EXPECT_EQ(with_pressure_scale(off, {changing}).black_pressure, 100);  // not asked for
  EXPECT_THROW(largest_pressure({dir.filePath("missing.csv").toStdString()}, {}), std::exception);
}

// The engine suggests "--black-pressure 0.6"; the field takes whole numbers from 1 to 100.
TEST(PressureSuggestion, NamesTheFieldOnlyForAValueItTakes) {
  const QString start = "a.csv: its largest pressure is %1, below a tenth of --black-pressure 100, so its ink is "
                        "faint; --black-pressure %1 draws it in full";
  const QString shown = "a.csv: its largest pressure is %1, below a tenth of \"Maximal pressure value\" 100, so its ink "
                        "is faint; %2 draws it in full";
  const QString trials = "\"Pressure scale\" \"from the trials\"";
  const std::vector<std::pair<QString, QString>> cases{
      {"0.6", trials}, {"7.5", trials}, {"0", trials}, {"1e-05", trials},
      {"7", "\"Maximal pressure value\" 7"}, {"1", "\"Maximal pressure value\" 1"},
  };
  for (const auto& [value, suggestion] : cases)
    EXPECT_EQ(in_dialog_words(start.arg(value)), shown.arg(value, suggestion)) << value.toStdString();
  EXPECT_EQ(in_dialog_words("--black-pressure 150 draws it in full"), trials + " draws it in full");
}

TEST_F(PressureScaleTest, TheFaintInkWarningSuggestsTheTrialsScaleAndGoesWithIt) {
  dialog->title_lineedit->setText("plain");  // no trials.csv to look up
  list({write_trial(dir, "faint.csv", 0.6)});
  ASSERT_TRUE(wait_until_shown(*dialog->preview_pane));
  EXPECT_EQ(dialog->preview_pane->warnings(),
            "Warning: " + QString::fromStdString(files[0]) +
                ": its largest pressure is 0.6, below a tenth of \"Maximal pressure value\" 100, so its ink is faint; "
                "\"Pressure scale\" \"from the trials\" draws it in full");
  scale()->setCurrentIndex(1);
  ASSERT_TRUE(wait_until_shown(*dialog->preview_pane));
  EXPECT_EQ(dialog->preview_pane->warnings(), "");
  EXPECT_EQ(dialog->preview_pane->picture(), engine_picture(0.6));
}

// The commands and the Python package know no such setting: the dialog resolves it.
TEST(PressureScaleRow, IsTheDialogsAlone) {
  const SettingRow& row = setting_row("pressure_scale_from_trials");
  EXPECT_EQ(row.commands, kNoCommand);
  EXPECT_TRUE(row.option.empty());
  EXPECT_TRUE(row.python_keyword().empty());
  EXPECT_FALSE(row.recorded);
  MovieSettings asked;
  asked.pressure_scale_from_trials = true;
  EXPECT_FALSE(asked.research_view());  // the plain movie stays plain
}

}  // namespace
}  // namespace vovirido
