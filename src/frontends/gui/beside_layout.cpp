/*
 * Widens a layout's right margin once, then keeps a column placed in that room whenever the window
 * is resized or shown.
 */
#include "frontends/gui/beside_layout.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace vovirido {

BesideLayout::BesideLayout(QWidget* window, QLayout* layout, QWidget* column, int width)
    : QObject(window), window_(window), layout_(layout), column_(column), width_(width),
      gap_(std::max(6, layout->spacing())) {
  column_->setParent(window_);
  QMargins margins = layout_->contentsMargins();
  // Kept before the margin is widened, since place() measures the column from the original margin.
  own_right_margin_ = margins.right();
  margins.setRight(own_right_margin_ + gap_ + width_);
  layout_->setContentsMargins(margins);
  window_->installEventFilter(this);
  place();
}

bool BesideLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
  return QObject::eventFilter(watched, event);
}

void BesideLayout::place() {
  const QMargins margins = layout_->contentsMargins();
  // With a margin of 9, a gap of 6 and a width of 200, an 800 pixel window has the column from 591
  // to 791 and the layout ending at 585.
  const int right_edge = window_->width() - own_right_margin_;
  column_->setGeometry(right_edge - width_, margins.top(), width_,
                       window_->height() - margins.top() - margins.bottom());
}

}  // namespace vovirido
