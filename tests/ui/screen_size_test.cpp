// The primary screen's size, with and without an application object in the process.

#include "frontends/uiutils/screen_size.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace vovirido {
namespace {

TEST(ScreenSize, CreatesAnApplicationOnlyForTheCall) {
  if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "an application already exists in this process";
  const ScreenSize available = screen_size();
  const ScreenSize full = screen_size(false);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_GT(available.width, 0);
  EXPECT_GT(available.height, 0);
  EXPECT_LE(available.width, full.width);
  EXPECT_LE(available.height, full.height);

  // The same values as the screen reports to an application that lives on.
  int argc = 1;
  char name[] = "screen_size_test";
  char* argv[] = {name, nullptr};
  const QGuiApplication application(argc, argv);
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(available, (ScreenSize{screen->availableGeometry().width(), screen->availableGeometry().height()}));
  EXPECT_EQ(full, (ScreenSize{screen->size().width(), screen->size().height()}));
}

TEST(ScreenSize, UsesTheRunningApplication) {
  static int argc = 1;
  static char name[] = "screen_size_test";
  static char* argv[] = {name, nullptr};
  // Other tests of this program need widgets, so the application that lives on is a QApplication.
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen_size(), (ScreenSize{screen->availableGeometry().width(), screen->availableGeometry().height()}));
  EXPECT_EQ(screen_size(false), (ScreenSize{screen->size().width(), screen->size().height()}));
  EXPECT_NE(QCoreApplication::instance(), nullptr);
}

}  // namespace
}  // namespace vovirido
