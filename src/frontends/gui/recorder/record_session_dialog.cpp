/*
 * Collects what a recording session needs in a form and turns it into a RecordRequest on demand.
 * The browse buttons call two replaceable functions and write their result into the line edits,
 * whose text changes decide anew whether the start button is enabled. That test and request() both
 * trim the text, so they agree on what counts as empty. Accepting the dialog only closes it with
 * the accepted result; the session is not opened here.
 */
#include "frontends/gui/recorder/record_session_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vovirido {
namespace {

// The row is created without a parent: its layout takes over the edit and the button, and the form
// layout adopts the row when it is added. Zero margins keep the edit in line with the form's plain
// fields.
QWidget* with_browse_button(QLineEdit* edit, QPushButton* button) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit, 1);
  layout->addWidget(button);
  return row;
}

}  // namespace

RecordSessionDialog::RecordSessionDialog(QWidget* parent) : QDialog(parent) {
  // The click handlers look this function up at each click, so a replacement set after
  // construction takes effect.
  get_protocol_file = [this](const QString& caption, const QString& dir) {
    return QFileDialog::getOpenFileName(this, caption, dir, QStringLiteral("CSV Files (*.csv)"));
  };
  get_output_folder = [this](const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(this, caption, dir);
  };
  setWindowTitle(QStringLiteral("Record a session"));

  protocol_edit = new QLineEdit;
  protocol_edit->setToolTip(QStringLiteral("A CSV file with a trial_id column, and optionally instruction, stimulus "
                                           "(a PNG) and time_limit (seconds); one row per trial"));
  btn_protocol = new QPushButton(QStringLiteral("…"));
  participant_edit = new QLineEdit;
  participant_edit->setToolTip(QStringLiteral("Names the session's folder and files: DIR/ID/ID_<trial_id>.csv"));
  output_edit = new QLineEdit;
  output_edit->setToolTip(QStringLiteral("The folder that holds one folder per participant"));
  btn_output = new QPushButton(QStringLiteral("…"));
  continue_box = new QCheckBox(QStringLiteral("Continue the participant's session at its first trial not recorded"));
  replay_box = new QCheckBox(QStringLiteral("Replay each trial after it is written, to check it"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Protocol"), with_browse_button(protocol_edit, btn_protocol));
  form->addRow(QStringLiteral("Participant ID"), participant_edit);
  form->addRow(QStringLiteral("Output folder"), with_browse_button(output_edit, btn_output));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  btn_start = buttons->addButton(QStringLiteral("Start recording"), QDialogButtonBox::AcceptRole);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(continue_box);
  layout->addWidget(replay_box);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btn_protocol, &QPushButton::clicked, this, [this] {
    // The present text is handed on as the starting folder. A cancelled file window gives an empty
    // string, which must not wipe a path typed earlier.
    const QString chosen = get_protocol_file(QStringLiteral("Select the protocol"), protocol_edit->text());
    if (!chosen.isEmpty()) protocol_edit->setText(chosen);
  });
  connect(btn_output, &QPushButton::clicked, this, [this] {
    const QString chosen = get_output_folder(QStringLiteral("Select the output folder"), output_edit->text());
    if (!chosen.isEmpty()) output_edit->setText(chosen);
  });
  for (QLineEdit* edit : {protocol_edit, participant_edit, output_edit}) {
    connect(edit, &QLineEdit::textChanged, this, &RecordSessionDialog::update_start_button);
  }
  // The edits are still empty and no textChanged has been emitted, so this call is what disables
  // the button at first.
  update_start_button();
}

RecordRequest RecordSessionDialog::request() const {
  // replay_speedup is not set from any field and keeps its default of 1.
  RecordRequest request;
  request.protocol = protocol_edit->text().trimmed();
  request.participant = participant_edit->text().trimmed();
  request.output = output_edit->text().trimmed();
  request.resume = continue_box->isChecked();
  request.replay_check = replay_box->isChecked();
  return request;
}

void RecordSessionDialog::update_start_button() {
  btn_start->setEnabled(!protocol_edit->text().trimmed().isEmpty() && !participant_edit->text().trimmed().isEmpty() &&
                        !output_edit->text().trimmed().isEmpty());
}

}  // namespace vovirido
