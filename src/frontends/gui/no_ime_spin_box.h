#pragma once
// Spin boxes that refuse input-method events, so no composition window or pre-edit text
// reaches a numeric field.

#include <QDoubleSpinBox>
#include <QSpinBox>

class QEvent;
class QLineEdit;

namespace vovirido {

// True for the two input-method event types that the spin boxes below swallow.
bool is_input_method_event(const QEvent* event);

class NoIMESpinBox : public QSpinBox {
  Q_OBJECT
 public:
  NoIMESpinBox() = default;
  bool event(QEvent* event) override;
  // The inner line editor, which QAbstractSpinBox keeps protected.
  QLineEdit* line_editor() const { return lineEdit(); }
};

class NoIMEDoubleSpinBox : public QDoubleSpinBox {
  Q_OBJECT
 public:
  NoIMEDoubleSpinBox() = default;
  bool event(QEvent* event) override;
  QLineEdit* line_editor() const { return lineEdit(); }
};

}  // namespace vovirido
