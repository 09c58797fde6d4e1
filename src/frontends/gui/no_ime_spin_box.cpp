#include "frontends/gui/no_ime_spin_box.h"

#include <QEvent>

namespace vovirido {

bool is_input_method_event(const QEvent* event) {
  return event->type() == QEvent::InputMethod || event->type() == QEvent::InputMethodQuery;
}

// Reporting the event handled keeps it from the base class and from the inner editor.
bool NoIMESpinBox::event(QEvent* event) {
  if (is_input_method_event(event)) return true;
  return QSpinBox::event(event);
}

bool NoIMEDoubleSpinBox::event(QEvent* event) {
  if (is_input_method_event(event)) return true;
  return QDoubleSpinBox::event(event);
}

}  // namespace vovirido
