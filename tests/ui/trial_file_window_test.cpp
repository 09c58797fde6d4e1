// The window of "+": it opens on every readable trial format, and on the filter chosen last
// time once one was chosen, from one start of the application to the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <functional>
#include <vector>

#include "main_dialog_support.h"
#include "frontends/gui/file_filters.h"
#include "frontends/gui/remembered_settings.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

const QString kEveryFormat = QStringLiteral(
    "Trial files (*.csv *.svc *.txyp *.eptxyp *.inkml *.ink *.unp *.unipen *.hdf5 *.txt *.xml *.dat *.json)");

TEST(OpeningTrialFilter, TheOneChosenLastWhenOfferedElseEveryFormat) {
  const QString filters = with_trial_formats("CSV Files (*.csv)");
  const std::vector<std::pair<QString, QString>> cases{
      {"", kEveryFormat},
      {"All files (*)", "All files (*)"},
      {"CSV Files (*.csv)", "CSV Files (*.csv)"},
      {kEveryFormat, kEveryFormat},
      {"SVC Files (*.svc)", kEveryFormat},  // no longer offered
      {"All files", kEveryFormat},          // part of a filter only
  };
  for (const auto& [remembered, opening] : cases) EXPECT_EQ(opening_trial_filter(filters, remembered), opening) << remembered.toStdString();
}

class TrialFileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensure_widgets_application();
    ASSERT_FALSE(open_user_settings()->fileName().startsWith(QDir::homePath() + "/.config"));
    open_user_settings()->clear();
    ASSERT_TRUE(dir.isValid());
    std::ofstream(dir.filePath("a.csv").toStdString()) << "x,y,pressure,time\n0,0,1,0\n";
    std::ofstream(dir.filePath("b.svc").toStdString()) << "1\n0 0 0 1 0 0 100\n";
  }
  void TearDown() override { open_user_settings()->clear(); }

  // Presses "+" with the real window; `act` sees the window while it is open and answers it.
  void press_add(SelectFilesDialog& dialog, const std::function<void(QFileDialog&)>& act) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!window || seen) return;
      seen = true;
      opened_on.push_back(window->selectedNameFilter());
      act(*window);
    });
    poll.start(20);
    dialog.btn_add->click();
    EXPECT_TRUE(seen);
  }
  void choose(QFileDialog& window, const QString& filter, const QString& file) {
    window.selectNameFilter(filter);
    // As typed: selectFile() leaves the name field alone while it has the focus.
    window.setDirectory(dir.path());
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(file);
    static_cast<QDialog&>(window).accept();  // QFileDialog's own, which checks the file
  }

  QTemporaryDir dir;
  QStringList opened_on;
};

TEST_F(TrialFileWindowTest, OpensOnEveryFormatAndThenOnTheFilterChosenLast) {
  {
    RecordedDialog first;
    first->remember_between_runs();
    press_add(*first, [&](QFileDialog& window) {
      EXPECT_EQ(window.nameFilters(), with_trial_formats("CSV Files (*.csv)").split(";;"));
      choose(window, "All files (*)", "b.svc");
    });
    press_add(*first, [](QFileDialog& window) { window.reject(); });  // a cancelled window changes nothing
    press_add(*first, [](QFileDialog& window) { window.reject(); });
    EXPECT_EQ(first->list_widget->count(), 1);
    first->save_remembered_settings();
  }
  RecordedDialog second;
  second->remember_between_runs();
  press_add(*second, [&](QFileDialog& window) { choose(window, "CSV Files (*.csv)", "a.csv"); });
  EXPECT_EQ(opened_on.join(" | "), QStringList({kEveryFormat, "All files (*)", "All files (*)", "All files (*)"}).join(" | "));
  EXPECT_EQ(second->list_widget->count(), 1);
  second->save_remembered_settings();
  EXPECT_EQ(open_user_settings()->value("filters/trials").toString(), "CSV Files (*.csv)");
}

}  // namespace
}  // namespace vovirido
