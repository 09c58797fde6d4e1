// "Annotate…": the annotation page of the listed trials, written beside the chosen output and
// handed to the browser; without trials or an output it says what is missing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <vector>

#include "frontends/gui/annotation_export.h"
#include "main_dialog_support.h"
#include "side_column_support.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;
using testing::write_zigzag;

// Clicks the real button of a recorded dialog, with the browser replaced by a list of the pages it
// was asked to open and the files kept in a temporary folder.
class AnnotateActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its folder.
    ASSERT_TRUE(dir.isValid());
    dialog->open_in_browser = [this](const QUrl& page) {
      opened.push_back(page);
      return true;
    };
  }
  // Numbers the files from zero on every call: list(2) writes and adds t0.csv and t1.csv. A second
  // call in the same test would write the same names again.
  void list(int trials) {
    for (int i = 0; i < trials; ++i)
      dialog->add_trial_paths({QString::fromStdString(write_zigzag(dir, ("t" + std::to_string(i) + ".csv").c_str(), 40, 1 + i))});
  }
  // A file that is missing or cannot be opened gives an empty string, so the contains checks fail
  // instead of passing unnoticed.
  QString text(const QString& name) {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  RecordedDialog dialog;
  QTemporaryDir dir;
  std::vector<QUrl> opened;
};

TEST_F(AnnotateActionTest, WritesThePageOfTheListedTrialsBesideTheOutputAndOpensIt) {
  list(2);
  dialog->output_lineedit->setText(dir.filePath("session.mp4"));
  dialog->btn_annotate->click();
  // The message after << is evaluated only when the check fails, that is when there is a box, so
  // front() is not called on an empty list.
  ASSERT_TRUE(dialog.message_boxes.empty()) << dialog.message_boxes.front().text.toStdString();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.filePath("session.annotate.html")));
  const QString page = text("session.annotate.html");
  EXPECT_TRUE(page.contains("window.vovirido")) << "the page has the editor";
  EXPECT_TRUE(page.contains("\"file\":\"t0.csv\"") && page.contains("\"file\":\"t1.csv\"")) << "and both trials";
  EXPECT_FALSE(QFile::exists(dir.filePath("session.mp4"))) << "no movie is made";
}

// Calls write_annotation_page directly with settings of its own, so side_by_side is "2" whatever
// the dialog holds. The call to list is still needed, because it puts the two trial files on disk.
TEST_F(AnnotateActionTest, TrialsPlayedTogetherAreAnnotatedOneAfterAnother) {
  list(2);
  dialog->output_lineedit->setText(dir.filePath("pair.mp4"));
  MovieSettings settings;
  settings.side_by_side = "2";
  write_annotation_page({dir.filePath("t0.csv").toStdString(), dir.filePath("t1.csv").toStdString()},
                        dir.filePath("pair.annotate.html").toStdString(), settings);
  EXPECT_TRUE(text("pair.annotate.html").contains("window.vovirido"));
}

// At the first click both the trials and the output are missing, and only the trials are named; at
// the second only the output is. Each click therefore gives exactly one box, and no page is
// opened.
TEST_F(AnnotateActionTest, SaysWhatIsMissing) {
  dialog->btn_annotate->click();
  list(1);
  dialog->btn_annotate->click();
  ASSERT_EQ(dialog.message_boxes.size(), 2u);
  EXPECT_EQ(dialog.message_boxes[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(dialog.message_boxes[0].text.contains("Add trial files first"));
  EXPECT_TRUE(dialog.message_boxes[1].text.contains("Choose the output first"));
  EXPECT_TRUE(opened.empty());
}

// Only the last extension is replaced, so p01.trial.webm keeps its "p01.trial". The added
// ".annotate" keeps the page apart from an output that is itself HTML: replay.html gives
// replay.annotate.html.
TEST(AnnotationPageName, BesideTheOutputNamedAfterIt) {
  EXPECT_EQ(annotation_page_name("/data/movies/session.mp4"), "/data/movies/session.annotate.html");
  EXPECT_EQ(annotation_page_name("/data/replay.html"), "/data/replay.annotate.html");
  EXPECT_EQ(annotation_page_name("/data/p01.trial.webm"), "/data/p01.trial.annotate.html");
}

}  // namespace
}  // namespace vovirido
