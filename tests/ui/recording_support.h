#pragma once
// Synthetic pen, mouse and key events for the recording window, and a protocol in a folder of
// the test's own (cli/trial_folder.h).

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/csv_reader.h"
#include "cli/trial_folder.h"

namespace vovirido::testing {

inline std::filesystem::path write_protocol(const std::filesystem::path& folder, const std::string& text) {
  std::ofstream(folder / "protocol.csv", std::ios::binary) << text;
  return folder / "protocol.csv";
}

struct Pen {
  qreal pressure = 0;
  int tilt_x = 0, tilt_y = 0;
  qreal rotation = 0;
};

inline void send_tablet(QWidget& window, QEvent::Type type, QPointF at, Pen pen, unsigned long timestamp,
                        Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons buttons = Qt::NoButton) {
  QTabletEvent event(type, at, window.mapToGlobal(at.toPoint()), QTabletEvent::Stylus, QTabletEvent::Pen, pen.pressure,
                     pen.tilt_x, pen.tilt_y, 0, pen.rotation, 0, Qt::NoModifier, 7, button, buttons);
  event.setTimestamp(timestamp);
  QApplication::sendEvent(&window, &event);
}

// Entering and leaving the range go to the application, as the platform sends them.
inline void send_proximity(QEvent::Type type, unsigned long timestamp) {
  QTabletEvent event(type, QPointF(), QPointF(), QTabletEvent::Stylus, QTabletEvent::Pen, 0, 0, 0, 0, 0, 0,
                     Qt::NoModifier, 7, Qt::NoButton, Qt::NoButton);
  event.setTimestamp(timestamp);
  QApplication::sendEvent(qApp, &event);
}

inline void send_mouse(QWidget& window, QEvent::Type type, QPointF at, unsigned long timestamp, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::MouseEventSource source = Qt::MouseEventNotSynthesized) {
  QMouseEvent event(type, at, at, window.mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier, source);
  event.setTimestamp(timestamp);
  QApplication::sendEvent(&window, &event);
}

inline void press_key(QWidget& window, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&window, &press);
}

// A stroke of the mouse from (x, y) to the right, `count` moves `step_ms` apart from `start_ms`.
inline void mouse_stroke(QWidget& window, double x, double y, int count, unsigned long start_ms, unsigned long step_ms = 10) {
  send_mouse(window, QEvent::MouseButtonPress, {x, y}, start_ms, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= count; ++i) {
    send_mouse(window, QEvent::MouseMove, {x + 3 * i, y + i}, start_ms + i * step_ms, Qt::NoButton, Qt::LeftButton);
  }
  send_mouse(window, QEvent::MouseButtonRelease, {x + 3 * count, y + count}, start_ms + (count + 1) * step_ms,
             Qt::LeftButton, Qt::NoButton);
}

// A table's header and rows as text.
inline std::vector<std::vector<std::string>> csv_rows(const std::filesystem::path& path) {
  CsvTable table{CsvReader(path)};
  std::vector<std::vector<std::string>> rows{table.column_names()};
  while (table.next_row()) rows.emplace_back(table.row_fields().begin(), table.row_fields().end());
  return rows;
}

}  // namespace vovirido::testing
