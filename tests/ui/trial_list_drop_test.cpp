// Files and folders dropped on the trial list: files as they are, a folder's trial files in
// name order (its trials.csv and other files left out), repeats dropped as "+" drops them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <fstream>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "main_dialog_support.h"
#include "frontends/gui/trial_list_drop.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

QStringList listed(SelectFilesDialog& dialog) {
  QStringList paths;
  for (int row = 0; row < dialog.list_widget->count(); ++row) paths << dialog.list_widget->item(row)->text();
  return paths;
}

// Sends a drag over the list and, when it is taken, the drop; gives whether it was taken.
bool drag_and_drop(SelectFilesDialog& dialog, QMimeData& data) {
  QWidget* viewport = dialog.list_widget->viewport();
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

class TrialListDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("session");
    QDir(dir.path()).mkdir("session/nested");
    for (const char* name : {"session/b.csv", "session/a.svc", "session/c.inkml", "session/d.unp", "session/e.txyp",
                             "session/notes.txt", "session/A2.csv", "session/trials.csv", "session/notes.md",
                             "session/g.eptxyp", "session/config.xml", "session/raw.dat", "session/nested/z.csv",
                             "loose.dat"})
      touch(dir.filePath(name));
    // Generic extensions are trials by their content only.
    std::ofstream(dir.filePath("session/h.xml").toStdString()) << "<?xml version='1.0'?>\n<ink/>";
    std::ofstream(dir.filePath("session/i.dat").toStdString()) << ".VERSION 1.0\n.COORD X Y\n";
    std::ofstream(dir.filePath("session/f.txt").toStdString()) << "2\n1 2 1000 1 0 900 300\n2 3 1008 1 0 900 300\n";
  }
  QString path(const char* name) const { return dir.filePath(name); }

  RecordedDialog dialog;
  QTemporaryDir dir;
};

TEST_F(TrialListDropTest, FolderGivesItsTrialFilesInNameOrderAndFilesComeAsTheyAre) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path("loose.dat")), QUrl::fromLocalFile(path("session"))});
  ASSERT_TRUE(drag_and_drop(*dialog, data));
  EXPECT_EQ(listed(*dialog), (QStringList{path("loose.dat"), path("session/A2.csv"), path("session/a.svc"),
                                          path("session/b.csv"), path("session/c.inkml"), path("session/d.unp"),
                                          path("session/e.txyp"), path("session/f.txt"), path("session/g.eptxyp"),
                                          path("session/h.xml"), path("session/i.dat")}));
  EXPECT_TRUE(dialog.message_boxes.empty());
  // The files left out are named under the list.
  EXPECT_FALSE(dialog->skipped_label->isHidden());
  EXPECT_EQ(dialog->skipped_label->text(),
            QStringLiteral("Skipped 4 files that are no trial files: config.xml, notes.md, notes.txt, raw.dat"));
  QMimeData again;
  again.setUrls({QUrl::fromLocalFile(path("session/nested"))});
  ASSERT_TRUE(drag_and_drop(*dialog, again));
  EXPECT_TRUE(dialog->skipped_label->isHidden());
}

TEST_F(TrialListDropTest, DroppingAgainAddsOnlyNewPathsAtTheEnd) {
  dialog->add_trial_paths({path("session/b.csv")});
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path("session/b.csv")), QUrl::fromLocalFile(path("session/nested"))});
  ASSERT_TRUE(drag_and_drop(*dialog, data));
  EXPECT_EQ(listed(*dialog), (QStringList{path("session/b.csv"), path("session/nested/z.csv")}));
  EXPECT_TRUE(dialog->btn_prepare_movie->isEnabled() == false);  // no output yet
}

TEST_F(TrialListDropTest, DragsWithoutLocalFilesAreRefused) {
  QMimeData text;
  text.setText("first.csv");
  EXPECT_FALSE(drag_and_drop(*dialog, text));
  QMimeData web;
  web.setUrls({QUrl("https://example.org/trial.csv")});
  EXPECT_FALSE(drag_and_drop(*dialog, web));
  EXPECT_EQ(dialog->list_widget->count(), 0);
}

TEST_F(TrialListDropTest, MissingPathsAndOtherUrlsAreLeftOut) {
  EXPECT_EQ(trial_paths_from_urls({QUrl::fromLocalFile(path("gone.csv")), QUrl("https://example.org/a.csv"),
                                   QUrl::fromLocalFile(path("session/nested"))}),
            QStringList{path("session/nested/z.csv")});
}

}  // namespace
}  // namespace vovirido
