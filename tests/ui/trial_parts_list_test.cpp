// The dialog lists a file of several trials as the commands take it: one path per trial.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "main_dialog_support.h"

namespace vovirido {
namespace {

// The last column tells the trials apart: its values 0, 1 and 2 cover two rows each, and each
// value becomes one listed path with "[test N]" before the extension.
TEST(TrialPartsList, ASpiralFileOfThreeTestsIsListedAsThreeTrials) {
  testing::RecordedDialog dialog;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile spiral(dir.filePath("subject01.txt"));
  ASSERT_TRUE(spiral.open(QIODevice::WriteOnly));
  spiral.write("X;Y;Z;Pressure;GripAngle;Timestamp;Test ID\n"
               "200;300;0;500;900;1000;0\n210;305;0;501;900;1008;0\n"
               "201;300;0;500;900;2040;1\n211;305;0;501;900;2048;1\n"
               "202;300;0;500;900;3072;2\n212;305;0;501;900;3080;2\n");
  // Writes out the buffered text now; the QFile lives until the end of the test, and the dialog
  // reads the file before that.
  spiral.close();
  // The missing file cannot be split, so it is expected unchanged, after the three parts.
  dialog->add_trial_paths({dir.filePath("subject01.txt"), dir.filePath("gone.csv")});
  QStringList listed;
  for (int i = 0; i < dialog->list_widget->count(); ++i) listed << dialog->list_widget->item(i)->text();
  EXPECT_EQ(listed, (QStringList{dir.filePath("subject01[test 0].txt"), dir.filePath("subject01[test 1].txt"),
                                 dir.filePath("subject01[test 2].txt"), dir.filePath("gone.csv")}));
}

}  // namespace
}  // namespace vovirido
