// How the column beside the parameters uses its room: the live picture stays in view while
// the options scroll, grows with the window, and the options fit the column's width.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "main_dialog_support.h"
#include "frontends/gui/import_options_box.h"
#include "frontends/gui/preview_pane.h"
#include "frontends/gui/research_view_box.h"

namespace vovirido {
namespace {

using testing::RecordedDialog;

// The scroll area that holds the reading and research view boxes.
QScrollArea* options_scroll(SelectFilesDialog& dialog) {
  for (QScrollArea* scroll : dialog.findChildren<QScrollArea*>()) {
    if (scroll->widget() && scroll->widget()->isAncestorOf(dialog.import_box)) return scroll;
  }
  return nullptr;
}

void show_at(SelectFilesDialog& dialog, QSize size) {
  dialog.resize(size);
  dialog.show();
  QCoreApplication::processEvents();
}

int top_in_window(QWidget* widget) { return widget->mapTo(widget->window(), QPoint(0, 0)).y(); }

TEST(SideColumnLayout, PictureStaysInViewWhileTheOptionsScroll) {
  RecordedDialog dialog;
  show_at(*dialog, {1400, 800});
  QScrollArea* scroll = options_scroll(*dialog);
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->isAncestorOf(dialog->preview_pane));
  const int top = top_in_window(dialog->preview_pane);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);  // the options are taller than their share of the column
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  EXPECT_EQ(top_in_window(dialog->preview_pane), top);
  EXPECT_FALSE(dialog->preview_pane->visibleRegion().isEmpty());
  // The research view's last rows are reached, and the figure and defaults buttons stay.
  EXPECT_FALSE(dialog->research_view_box->visibleRegion().isEmpty());
  EXPECT_FALSE(dialog->btn_save_figure->visibleRegion().isEmpty());
  EXPECT_FALSE(dialog->btn_restore_defaults->visibleRegion().isEmpty());
  dialog->hide();
}

TEST(SideColumnLayout, PictureTakesMostOfTheHeightTheWindowGains) {
  RecordedDialog dialog;
  show_at(*dialog, {1400, 800});
  const QSize low = dialog->preview_pane->size();
  show_at(*dialog, {1400, 1200});
  const QSize high = dialog->preview_pane->size();
  EXPECT_GT(high.height() - low.height(), 200) << low.height() << " then " << high.height();
  // As wide as the column, with room beside the options for none of it to be cut.
  EXPECT_GE(low.height(), dialog->height() / 3);
  EXPECT_LE(dialog->preview_pane->geometry().right(), dialog->preview_pane->parentWidget()->width());
  dialog->hide();
}

// The column is narrower than the longest labels ("UNIPEN segment number") beside the widest
// choices ("by content and extension"): no sideways scrolling, and no field cut short.
TEST(SideColumnLayout, OptionsFitTheColumnsWidth) {
  RecordedDialog dialog;
  for (const QSize size : {QSize(1400, 800), QSize(1000, 700)}) {
    show_at(*dialog, size);
    QScrollArea* scroll = options_scroll(*dialog);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << size.width();
    for (const SettingsBox* box : {static_cast<const SettingsBox*>(dialog->import_box),
                                   static_cast<const SettingsBox*>(dialog->research_view_box)}) {
      EXPECT_LE(box->geometry().right(), scroll->viewport()->width()) << box->title().toStdString();
      for (const SettingWidgets& setting : box->settings()) {
        for (const QWidget* part : setting.parts) {
          // A box whose width comes from its row (the ends of a range) keeps its own minimum.
          const bool row_sized = part->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored;
          EXPECT_GE(part->width(), row_sized ? part->minimumWidth() : part->minimumSizeHint().width())
              << setting.row->name;
          EXPECT_LE(part->mapTo(scroll->widget(), QPoint(part->width(), 0)).x(), scroll->viewport()->width())
              << setting.row->name;
        }
      }
    }
  }
  dialog->hide();
}

}  // namespace
}  // namespace vovirido
