#pragma once
// A column beside a window's layout that leaves the layout as it is: the layout's right
// margin makes room for the column, and the column follows the window's size.

#include <QObject>

class QLayout;
class QWidget;

namespace vovirido {

class BesideLayout : public QObject {
 public:
  // `column` becomes a child of `window` `width` pixels wide, right of `layout` (the
  // window's own). Owned by the window.
  BesideLayout(QWidget* window, QLayout* layout, QWidget* column, int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QWidget* window_;
  QLayout* layout_;
  QWidget* column_;
  int width_;
  int gap_;               // between the layout and the column
  int own_right_margin_;  // the layout's margin before the column took its room
};

}  // namespace vovirido
