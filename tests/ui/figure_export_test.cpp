// "Save figure…": the listed trials' finished pictures through the engine's figure code, one
// trial as its own picture and several on one contact sheet.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <fstream>

#include <QFile>
#include <QImage>

#include <string>
#include <vector>

#include "main_dialog_support.h"
#include "engine/api/movie_preview.h"
#include "frontends/gui/figure_export.h"
#include "frontends/gui/file_filters.h"
#include "titles/trial_titles.h"
#include "side_column_support.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;
using testing::write_zigzag;

class FigureExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    dialog->get_save_file_name = [this](const QString& caption, const QString& folder, const QString& filter) {
      save_calls.push_back({caption, folder, filter});
      return answer;
    };
  }
  void list(int trials) {
    for (int i = 0; i < trials; ++i)
      dialog->add_trial_paths({QString::fromStdString(
          write_zigzag(dir, ("t" + std::to_string(i) + ".csv").c_str(), 40 + 10 * i, 1 + i))});
  }
  QByteArray head(const QString& name) {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
  }

  RecordedDialog dialog;
  QTemporaryDir dir;
  QString answer;
  std::vector<QStringList> save_calls;
};

TEST_F(FigureExportTest, OneTrialAtSeventyTwoDpiWouldBeItsHoldFrameAndThePngIsItAtThreeHundred) {
  list(1);
  dialog->combo_bg->setCurrentText("Black");
  answer = dir.filePath("one.png");
  dialog->btn_save_figure->click();

  EXPECT_EQ(save_calls, (std::vector<QStringList>{{"Save figure", "", figure_filters()}}));
  ASSERT_EQ(dialog.message_boxes.size(), 1u);
  EXPECT_EQ(dialog.message_boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(dialog.message_boxes[0].text, "Figure created: one.png");
  const QImage figure(answer);
  ASSERT_FALSE(figure.isNull());
  // The movie's frame is drawn at 72 dpi: the figure is the same canvas at 300.
  const std::vector<std::string> files = {dir.filePath("t0.csv").toStdString()};
  const MoviePreview movie = preview_movie(
      files, 0, testing::with_titles(dialog->config(), generate_titles_for_files(files, "Trial #{trial_id}").titles));
  EXPECT_NEAR(figure.width(), movie.frame_width * 300.0 / 72, 5);
  EXPECT_EQ(figure.pixelColor(1, 1), QColor(Qt::black));  // the background of a black movie
}

TEST_F(FigureExportTest, SeveralTrialsGoOnOneContactSheetAndANameWithoutTypeBecomesAPdf) {
  list(5);
  answer = dir.filePath("sheet");
  dialog->btn_save_figure->click();
  ASSERT_EQ(dialog.message_boxes.size(), 1u);
  EXPECT_EQ(dialog.message_boxes[0].text, "Figure created: sheet.pdf");
  EXPECT_EQ(head("sheet.pdf").left(5), "%PDF-");

  answer = dir.filePath("sheet.SVG");
  dialog->btn_save_figure->click();
  EXPECT_EQ(dialog.message_boxes.back().text, "Figure created: sheet.SVG");
  EXPECT_TRUE(head("sheet.SVG").startsWith("<?xml"));
}

TEST_F(FigureExportTest, FailuresAndAnEmptyListAreReportedAndWriteNothing) {
  dialog->btn_save_figure->click();
  ASSERT_EQ(dialog.message_boxes.size(), 1u);
  EXPECT_EQ(dialog.message_boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(dialog.message_boxes[0].text, "Add trial files first: the figure shows the listed trials.");
  EXPECT_TRUE(save_calls.empty());

  list(1);
  dialog->add_trial_paths({dir.filePath("gone.csv")});
  answer = dir.filePath("broken.png");
  dialog->btn_save_figure->click();
  ASSERT_EQ(dialog.message_boxes.size(), 2u);
  EXPECT_EQ(dialog.message_boxes[1].icon, QMessageBox::Critical);
  EXPECT_EQ(dialog.message_boxes[1].title, "Error");
  EXPECT_FALSE(QFile::exists(answer));

  answer.clear();  // cancelled: nothing happens
  dialog->btn_save_figure->click();
  EXPECT_EQ(dialog.message_boxes.size(), 2u);
}

TEST(FigureExportNames, KeepsAFigureTypeInAnyCaseAndElseAddsPdf) {
  EXPECT_EQ(figure_file_name("/a/b.png"), "/a/b.png");
  EXPECT_EQ(figure_file_name("/a/b.Svg"), "/a/b.Svg");
  EXPECT_EQ(figure_file_name("/a/b.PDF"), "/a/b.PDF");
  EXPECT_EQ(figure_file_name("/a/b.jpg"), "/a/b.jpg.pdf");
  EXPECT_EQ(figure_file_name("/a/b"), "/a/b.pdf");
}

TEST(FigureExportNames, ContactSheetIsAsNearASquareAsTheTrialsFill) {
  const std::vector<std::pair<std::size_t, int>> cases = {{1, 0}, {2, 2}, {4, 2}, {5, 3}, {9, 3}, {10, 4}, {30, 6}};
  for (const auto& [trials, columns] : cases) EXPECT_EQ(contact_sheet_columns(trials), columns) << trials;
}

}  // namespace
}  // namespace vovirido
