#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>
#include <string>
#include <vector>

#include "main_dialog_support.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

// Sends a committed input-method text; returns whether the receiver reported it handled.
bool send_input_method_commit(QWidget* receiver, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  return QApplication::sendEvent(receiver, &event);
}

// The test below is only meaningful if a plain spin box does take committed text.
TEST(NoIMESpinBoxes, PlainSpinBoxTakesInputMethodText) {
  testing::ensure_widgets_application();
  QSpinBox plain;
  plain.setRange(0, 99);
  plain.setValue(1);
  plain.findChild<QLineEdit*>()->selectAll();
  send_input_method_commit(&plain, "7");
  EXPECT_EQ(plain.text(), "7");
}

TEST(NoIMESpinBoxes, AllNineRefuseInputMethodEvents) {
  RecordedDialog dialog;
  const std::vector<std::pair<std::string, QAbstractSpinBox*>> spins = {
      {"spin_dot_size", dialog->spin_dot_size},     {"spin_pressure", dialog->spin_pressure},
      {"spin_title_font", dialog->spin_title_font}, {"spin_speedup", dialog->spin_speedup},
      {"spin_end_delay", dialog->spin_end_delay},   {"spin_inter_delay", dialog->spin_inter_delay},
      {"spin_fps", dialog->spin_fps},               {"spin_max_w", dialog->spin_max_w},
      {"spin_max_h", dialog->spin_max_h},
  };
  for (const auto& [name, spin] : spins) {
    SCOPED_TRACE(name);
    const QString text_before = spin->text();
    spin->findChild<QLineEdit*>()->selectAll();

    EXPECT_TRUE(send_input_method_commit(spin, "7"));
    EXPECT_EQ(spin->text(), text_before);

    QInputMethodQueryEvent query(Qt::ImQueryAll);
    EXPECT_TRUE(QApplication::sendEvent(spin, &query));
    EXPECT_FALSE(query.value(Qt::ImEnabled).isValid());
    EXPECT_FALSE(query.value(Qt::ImSurroundingText).isValid());
    EXPECT_EQ(spin->text(), text_before);
  }
}

// Other events still reach the spin box: the up key steps the value.
TEST(NoIMESpinBoxes, OtherEventsReachTheBaseClass) {
  testing::ensure_widgets_application();
  NoIMESpinBox whole;
  whole.setRange(0, 10);
  whole.setValue(3);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(&whole, &up);
  EXPECT_EQ(whole.value(), 4);

  NoIMEDoubleSpinBox real;
  real.setRange(0, 10);
  real.setSingleStep(0.5);
  real.setValue(3);
  QApplication::sendEvent(&real, &up);
  EXPECT_DOUBLE_EQ(real.value(), 3.5);
}

}  // namespace
}  // namespace vovirido
