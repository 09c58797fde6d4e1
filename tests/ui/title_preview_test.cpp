#include <gtest/gtest.h>
#include <unistd.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "main_dialog_support.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

struct PreviewTable {
  QString window_title;
  QSize size;
  QWidget* parent = nullptr;
  QStringList headers;
  std::vector<QHeaderView::ResizeMode> resize_modes;
  std::vector<std::pair<QString, QString>> rows;
  bool has_close_button = false;
  bool closed_by_close_button = false;
};

// What the preview shows while it would be on screen.
PreviewTable read_preview(QDialog& preview) {
  PreviewTable seen;
  seen.window_title = preview.windowTitle();
  seen.size = preview.size();
  seen.parent = preview.parentWidget();
  auto* table = preview.findChild<QTableWidget*>();
  if (table) {
    for (int column = 0; column < table->columnCount(); ++column) {
      seen.headers << table->horizontalHeaderItem(column)->text();
      seen.resize_modes.push_back(table->horizontalHeader()->sectionResizeMode(column));
    }
    for (int row = 0; row < table->rowCount(); ++row) {
      seen.rows.emplace_back(table->item(row, 0)->text(), table->item(row, 1)->text());
    }
  }
  for (QPushButton* button : preview.findChildren<QPushButton*>()) {
    if (button->text() != "Close") continue;
    seen.has_close_button = true;
    preview.show();
    button->click();
    seen.closed_by_close_button = !preview.isVisible();
  }
  return seen;
}

class TitlePreview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    dialog_.on_preview = [this](QDialog& preview) { preview_ = read_preview(preview); };
  }

  std::string path(const std::string& relative) const {
    return (folder_.path() + "/").toStdString() + relative;
  }
  void write_table(const std::string& content) const {
    std::ofstream(path("trials.csv"), std::ios::binary) << content;
  }
  void add_files(const std::vector<std::string>& relatives) {
    for (const std::string& relative : relatives) {
      dialog_->list_widget->addItem(QString::fromStdString(path(relative)));
    }
  }

  QTemporaryDir folder_;
  RecordedDialog dialog_;
  std::optional<PreviewTable> preview_;
};

TEST_F(TitlePreview, ShowsOneRowPerFileInListOrder) {
  write_table("traj_file_name,trial_id\na.csv,1\nb.csv,2.50\n");
  add_files({"b.csv", "a.csv"});
  dialog_->title_lineedit->setText("  Trial #{trial_id}  ");
  dialog_->btn_preview_titles->click();

  ASSERT_TRUE(preview_.has_value());
  EXPECT_EQ(preview_->window_title, "Preview Titles");
  EXPECT_EQ(preview_->size, QSize(900, 500));
  EXPECT_EQ(preview_->parent, &*dialog_);
  EXPECT_EQ(preview_->headers, (QStringList{"Filename", "Resolved Title"}));
  EXPECT_EQ(preview_->resize_modes,
            (std::vector{QHeaderView::ResizeToContents, QHeaderView::Stretch}));
  // The blanks around the format are trimmed before the titles are made.
  EXPECT_EQ(preview_->rows, (std::vector<std::pair<QString, QString>>{{"b.csv", "Trial #2.5"},
                                                                       {"a.csv", "Trial #1"}}));
  EXPECT_TRUE(preview_->has_close_button);
  EXPECT_TRUE(preview_->closed_by_close_button);
  EXPECT_TRUE(dialog_.message_boxes.empty());
}

TEST_F(TitlePreview, WarningsComeOneByOneBeforeThePreview) {
  write_table("traj_file_name,trial_id\na.csv,1\n");
  add_files({"x.csv", "a.csv", "y.csv", "sub/z.csv"});
  dialog_->btn_preview_titles->click();

  ASSERT_EQ(dialog_.message_boxes.size(), 3u);
  const QString expected[] = {"No matching row in trials.csv for x.csv. Using NA.",
                              "No matching row in trials.csv for y.csv. Using NA.",
                              "No trials.csv found for z.csv. Using NA."};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dialog_.message_boxes[i].icon, QMessageBox::Warning);
    EXPECT_EQ(dialog_.message_boxes[i].title, "Warning");
    EXPECT_EQ(dialog_.message_boxes[i].text, expected[i]);
  }
  EXPECT_EQ(dialog_.events, (std::vector<std::string>{"box", "box", "box", "preview"}));
  ASSERT_TRUE(preview_.has_value());
  EXPECT_EQ(preview_->rows.size(), 4u);
  EXPECT_EQ(preview_->rows[3], (std::pair<QString, QString>{"z.csv", "Trial #NA"}));
}

TEST_F(TitlePreview, FailureShowsErrorAndNoPreview) {
  write_table("traj_file_name,trial_id\na.csv,1\n");
  add_files({"x.csv", "a.csv"});  // the first file's warning is discarded with the failure
  dialog_->title_lineedit->setText("{colour}");
  dialog_->btn_preview_titles->click();

  EXPECT_FALSE(preview_.has_value());
  ASSERT_EQ(dialog_.message_boxes.size(), 1u);
  EXPECT_EQ(dialog_.message_boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dialog_.message_boxes[0].title, "Error");
  EXPECT_EQ(dialog_.message_boxes[0].text, "Keyword 'colour' not found in trials.csv");
}

TEST_F(TitlePreview, MissingNameColumnShowsError) {
  write_table("file,trial_id\na.csv,1\n");
  add_files({"a.csv"});
  dialog_->btn_preview_titles->click();
  EXPECT_FALSE(preview_.has_value());
  ASSERT_EQ(dialog_.message_boxes.size(), 1u);
  EXPECT_EQ(dialog_.message_boxes[0].text,
            "trials.csv missing required column 'traj_file_name'");
}

TEST_F(TitlePreview, EmptyListShowsAnEmptyTable) {
  dialog_->btn_preview_titles->click();
  ASSERT_TRUE(preview_.has_value());
  EXPECT_TRUE(preview_->rows.empty());
  EXPECT_EQ(preview_->headers, (QStringList{"Filename", "Resolved Title"}));
  EXPECT_TRUE(dialog_.message_boxes.empty());
}

TEST_F(TitlePreview, BlankFormatGivesFileNames) {
  add_files({"first.try.csv", ".hidden"});
  dialog_->title_lineedit->setText("   ");
  dialog_->btn_preview_titles->click();
  ASSERT_TRUE(preview_.has_value());
  EXPECT_EQ(preview_->rows, (std::vector<std::pair<QString, QString>>{
                                {"first.try.csv", "first.try"}, {".hidden", ".hidden"}}));
}

// File names and trials.csv values are shown as they are, never as markup.
TEST_F(TitlePreview, MarkupInFileNamesAndValuesStaysText) {
  write_table("traj_file_name,word\n<b>a.csv,<i>x</i> &amp;\n");
  add_files({"<b>a.csv"});
  dialog_->title_lineedit->setText("{word}");
  dialog_->btn_preview_titles->click();
  ASSERT_TRUE(preview_.has_value());
  EXPECT_EQ(preview_->rows, (std::vector<std::pair<QString, QString>>{
                                {"<b>a.csv", "<i>x</i> &amp;"}}));
}

// The real message box (no test seam): modal, parented to the dialog, plain text.
TEST(MainDialogMessageBox, DefaultBoxShowsPlainText) {
  testing::ensure_widgets_application();
  SelectFilesDialog dialog;
  QString title, text;
  Qt::TextFormat format = Qt::RichText;
  QWidget* parent = nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    format = box->textFormat();
    parent = box->parentWidget();
    icon = box->icon();
    box->accept();
  });
  dialog.show_message_box(QMessageBox::Warning, "Warning", "No trials.csv found for <b>a.csv");
  EXPECT_EQ(title, "Warning");
  EXPECT_EQ(text, "No trials.csv found for <b>a.csv");
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(parent, &dialog);
  EXPECT_EQ(icon, QMessageBox::Warning);
}

}  // namespace
}  // namespace vovirido
