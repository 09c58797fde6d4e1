#pragma once
// The dialog's "Record…" window: the protocol, the participant's ID and the output folder, as
// --record, --participant and --output take them, with --continue and --replay-check as boxes.

#include <QDialog>
#include <QString>

#include <functional>

#include "frontends/gui/recorder/record_request.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vovirido {

class RecordSessionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RecordSessionDialog(QWidget* parent = nullptr);

  // Seams for the file windows: QFileDialog::getOpenFileName and getExistingDirectory.
  std::function<QString(const QString& caption, const QString& dir)> get_protocol_file;
  std::function<QString(const QString& caption, const QString& dir)> get_output_folder;

  // What the fields ask for (the replay's speed-up is the caller's).
  RecordRequest request() const;

  QLineEdit* protocol_edit = nullptr;
  QPushButton* btn_protocol = nullptr;
  QLineEdit* participant_edit = nullptr;
  QLineEdit* output_edit = nullptr;
  QPushButton* btn_output = nullptr;
  QCheckBox* continue_box = nullptr;
  QCheckBox* replay_box = nullptr;
  QPushButton* btn_start = nullptr;

 private:
  void update_start_button();
};

}  // namespace vovirido
