#pragma once
// Shared by the main-dialog tests: the application object and a dialog whose modal
// windows are recorded instead of shown.

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/qt_application.h"
#include "frontends/gui/select_files_dialog.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vovirido::testing {

// The dialog's settings with the titles the worker would resolve.
inline MovieSettings with_titles(MovieSettings settings, std::optional<std::vector<std::string>> titles) {
  settings.titles = std::move(titles);
  return settings;
}

struct ShownMessageBox {
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

// A main dialog whose message boxes and preview are recorded; `on_preview` sees the
// preview while it would be shown.
class RecordedDialog {
 public:
  RecordedDialog() {
    ensure_widgets_application();
    dialog_ = std::make_unique<SelectFilesDialog>();
    dialog_->show_message_box = [this](QMessageBox::Icon icon, const QString& title,
                                       const QString& text) {
      message_boxes.push_back({icon, title, text});
      events.push_back("box");
    };
    dialog_->run_preview = [this](QDialog& preview) {
      events.push_back("preview");
      if (on_preview) on_preview(preview);
    };
  }
  SelectFilesDialog& operator*() { return *dialog_; }
  SelectFilesDialog* operator->() { return dialog_.get(); }

  std::vector<ShownMessageBox> message_boxes;
  std::vector<std::string> events;  // "box" and "preview", in the order they happened
  std::function<void(QDialog&)> on_preview;

 private:
  std::unique_ptr<SelectFilesDialog> dialog_;
};

}  // namespace vovirido::testing
