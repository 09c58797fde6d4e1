#pragma once
// Shared by the tests of the dialog's column beside its parameters: waiting for the live
// picture, and trial files in a temporary folder.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <string>

#include "frontends/gui/preview_pane.h"

namespace vovirido::testing {

// Handles events until the pane shows the result of its newest request; false when none
// came within a generous time (a failure, never a decision). Events are processed by hand:
// once a test has closed a dialog (which asks the application to quit), a nested event loop
// returns at once.
inline bool wait_until_shown(PreviewPane& pane) {
  bool shown = false;
  const QMetaObject::Connection connection = QObject::connect(&pane, &PreviewPane::shown, [&shown] { shown = true; });
  QTimer tick;  // wakes the wait below now and then, so the deadline is seen
  tick.start(50);
  const QDeadlineTimer deadline(30000);
  while (!shown && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QObject::disconnect(connection);
  return shown;
}

// A zigzag trial of `samples` points, one every 0.01 s, pressure rising to 100.
inline std::string write_zigzag(const QTemporaryDir& dir, const char* name, int samples, double slope = 1) {
  const std::string path = dir.filePath(name).toStdString();
  std::ofstream out(path);
  out << "x,y,pressure,time\n";
  for (int i = 0; i < samples; ++i) out << i << ',' << slope * (i % 9) << ',' << 10 + (i * 90) / samples << ',' << i * 0.01 << '\n';
  return path;
}

}  // namespace vovirido::testing
