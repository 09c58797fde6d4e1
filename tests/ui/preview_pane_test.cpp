// The dialog's live picture: the engine's finished picture of the chosen trial with the
// current settings, the dry run's figures, the title warnings, and errors in plain text.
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
#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

#include "main_dialog_support.h"
#include "engine/api/movie_preview.h"
#include "frontends/gui/import_options_box.h"
#include "frontends/gui/preview_pane.h"
#include "titles/trial_titles.h"
#include "side_column_support.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;
using testing::wait_until_shown;
using testing::write_zigzag;

QImage as_qimage(const RgbImage& picture) {
  return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
}

// What the movie would show for trial `trial` with the dialog's settings now.
MoviePreview engine_preview(SelectFilesDialog& dialog, const std::vector<std::string>& files, std::size_t trial) {
  GeneratedTitles titles = generate_titles_for_files(files, dialog.title_lineedit->text().trimmed().toStdString());
  return preview_movie(files, trial, testing::with_titles(dialog.config(), std::move(titles.titles)));
}

class PreviewPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    files = {write_zigzag(dir, "first.csv", 200), write_zigzag(dir, "second.csv", 120, 3)};
    dialog->add_trial_paths({QString::fromStdString(files[0]), QString::fromStdString(files[1])});
    ASSERT_TRUE(wait_until_shown(pane()));
  }
  PreviewPane& pane() { return *dialog->preview_pane; }

  RecordedDialog dialog;
  QTemporaryDir dir;
  std::vector<std::string> files;
};

TEST_F(PreviewPaneTest, ShowsTheFirstTrialAsTheMovieHoldsItWithTheDryRunFigures) {
  const MoviePreview expected = engine_preview(*dialog, files, 0);
  EXPECT_EQ(pane().picture(), as_qimage(expected.picture));
  EXPECT_EQ(pane().figures(), QStringLiteral("%1 s · %2 frames · %3 × %4 pixels")
                                  .arg(expected.total_duration, 0, 'f', 2)
                                  .arg(expected.frames)
                                  .arg(expected.frame_width)
                                  .arg(expected.frame_height));
  EXPECT_EQ(pane().message(), "");
  // No trials.csv beside the files: the title format's placeholder warns, once per file.
  const GeneratedTitles titles = generate_titles_for_files(files, kDefaultTitleFormat);
  ASSERT_EQ(titles.warnings.size(), 2u);
  EXPECT_EQ(pane().warnings(), QString::fromStdString("Warning: " + titles.warnings[0] + "\nWarning: " + titles.warnings[1]));
}

struct SettingCase {
  std::string name;
  std::function<void(SelectFilesDialog&)> change;
  bool changes_picture;
  bool changes_figures;
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class PreviewFollowsSetting : public PreviewPaneTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(PreviewFollowsSetting, RedrawsWithTheNewSetting) {
  const QImage before = pane().picture();
  const QString figures_before = pane().figures();
  GetParam().change(*dialog);
  ASSERT_TRUE(wait_until_shown(pane()));

  std::size_t trial = dialog->list_widget->selectedItems().isEmpty() ? 0 : 1;
  const MoviePreview expected = engine_preview(*dialog, files, trial);
  EXPECT_EQ(pane().picture(), as_qimage(expected.picture));
  EXPECT_EQ(pane().picture() != before, GetParam().changes_picture);
  EXPECT_EQ(pane().figures() != figures_before, GetParam().changes_figures);
}

INSTANTIATE_TEST_SUITE_P(
    EachSetting, PreviewFollowsSetting,
    ::testing::Values(
        SettingCase{"Background", [](SelectFilesDialog& d) { d.combo_bg->setCurrentText("Black"); }, true, false},
        SettingCase{"DotSize", [](SelectFilesDialog& d) { d.spin_dot_size->setValue(14); }, true, false},
        SettingCase{"MaximalPressure", [](SelectFilesDialog& d) { d.spin_pressure->setValue(20); }, true, false},
        SettingCase{"TitleText", [](SelectFilesDialog& d) { d.title_lineedit->setText("Session A"); }, true, false},
        SettingCase{"TitleFontSize", [](SelectFilesDialog& d) { d.spin_title_font->setValue(20); }, true, true},
        SettingCase{"PlotAreaSize", [](SelectFilesDialog& d) { d.spin_max_w->setValue(2.5); }, true, true},
        SettingCase{"Speedup", [](SelectFilesDialog& d) { d.spin_speedup->setValue(2); }, false, true},
        SettingCase{"FramesPerSecond", [](SelectFilesDialog& d) { d.spin_fps->setValue(10); }, false, true},
        SettingCase{"EndDelay", [](SelectFilesDialog& d) { d.spin_end_delay->setValue(3); }, false, true},
        SettingCase{"SwapXY", [](SelectFilesDialog& d) { d.import_box->widget<QCheckBox>("swap_xy")->setChecked(true); }, true, true},
        SettingCase{"Rotate", [](SelectFilesDialog& d) { d.import_box->widget<QComboBox>("rotate")->setCurrentText("90"); }, true, true},
        SettingCase{"SelectedTrial", [](SelectFilesDialog& d) { d.list_widget->item(1)->setSelected(true); }, true, false}),
    [](const auto& info) { return info.param.name; });

struct FailureCase {
  std::string name;
  std::function<void(SelectFilesDialog&, const QTemporaryDir&)> make;
  std::string message;  // {dir} stands for the folder
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PreviewShowsFailure : public PreviewPaneTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PreviewShowsFailure, AsPlainTextInsteadOfAPicture) {
  GetParam().make(*dialog, dir);
  ASSERT_TRUE(wait_until_shown(pane()));
  EXPECT_TRUE(pane().picture().isNull());
  EXPECT_EQ(pane().figures(), "");
  QString expected = QString::fromStdString(GetParam().message);
  expected.replace("{dir}", dir.path());
  EXPECT_EQ(pane().message(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PreviewShowsFailure,
    ::testing::Values(
        FailureCase{"FileWithoutPointColumns",
                    [](SelectFilesDialog& d, const QTemporaryDir& dir) {
                      std::ofstream(dir.filePath("columns.csv").toStdString()) << "a,b\n1,2\n";
                      d.add_trial_paths({dir.filePath("columns.csv")});
                    },
                    "Error: CSV file must contain 'x', 'y', 'pressure', and 'time' columns. (found: a, b; for other tables "
                    "use --format or --columns) (trial 3: "
                    "{dir}/columns.csv)"},
        FailureCase{"MissingFile",
                    [](SelectFilesDialog& d, const QTemporaryDir& dir) { d.add_trial_paths({dir.filePath("gone.csv")}); },
                    "Error: Cannot open '{dir}/gone.csv': No such file or directory"},
        FailureCase{"ColumnsTheCommandsRefuse",
                    [](SelectFilesDialog& d, const QTemporaryDir&) { d.import_box->widget<QLineEdit>("columns")->setText("x=X"); },
                    "Error: the columns need at least x=COLUMN and y=COLUMN"}),
    [](const auto& info) { return info.param.name; });

TEST(PreviewPaneAlone, EmptyListAsksForFiles) {
  testing::ensure_widgets_application();
  PreviewPane pane;
  pane.request({});
  ASSERT_TRUE(wait_until_shown(pane));
  EXPECT_EQ(pane.message(), "Add trial files to see the finished picture of a trial here.");
  EXPECT_TRUE(pane.picture().isNull());
}

TEST(PreviewPaneAlone, ANewerRequestReplacesTheOlderOnesAndOnlyItsResultIsShown) {
  testing::ensure_widgets_application();
  QTemporaryDir dir;
  const std::string slow = write_zigzag(dir, "slow.csv", 100'000);
  const std::string quick = write_zigzag(dir, "quick.csv", 50, 4);
  PreviewPane pane;
  int shown = 0;
  QObject::connect(&pane, &PreviewPane::shown, [&shown] { ++shown; });

  // The first is drawn while the others come; the second is replaced by the third before
  // it starts, and the first's result is dropped.
  pane.request({.trial_files = {slow}, .title_format = "slow"});
  pane.request({.trial_files = {slow}, .title_format = "middle"});
  pane.request({.trial_files = {quick}, .title_format = "quick"});
  ASSERT_TRUE(pane.busy());
  ASSERT_TRUE(wait_until_shown(pane));
  EXPECT_FALSE(pane.busy());
  EXPECT_EQ(shown, 1);
  const MoviePreview expected =
      preview_movie({quick}, 0, MovieSettings{.titles = std::vector<std::string>{"quick"}});
  EXPECT_EQ(pane.picture(), as_qimage(expected.picture));
}

}  // namespace
}  // namespace vovirido
