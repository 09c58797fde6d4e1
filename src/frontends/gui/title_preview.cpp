// The title preview of the main dialog: the titles that the current files and title
// format resolve to, one row per file.

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <vector>

#include "frontends/gui/select_files_dialog.h"
#include "readers/trial_parts.h"
#include "titles/trial_titles.h"

namespace vovirido {
namespace {

// Table items show their text as plain text, so file names and trials.csv values are never
// taken for markup.
QTableWidget* titles_table(const std::vector<std::string>& files,
                           const std::vector<std::string>& titles) {
  // Sized by files, so titles must hold at least as many entries in the same order: titles[i] is
  // read without a bounds check.
  auto* table = new QTableWidget(static_cast<int>(files.size()), 2);
  table->setHorizontalHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Resolved Title")});
  // The file name column is as wide as its longest entry and the title column takes the width left
  // over.
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int row = static_cast<int>(i);
    table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(path_base_name(files[i]))));
    table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(titles[i])));
  }
  return table;
}

}  // namespace

// Reads the list and the format field afresh at each click, so the preview follows edits made
// since the last one; neither is changed here.
void SelectFilesDialog::on_clicked_preview_titles() {
  std::vector<std::string> files;
  for (int row = 0; row < list_widget->count(); ++row) {
    files.push_back(list_widget->item(row)->text().toStdString());
  }
  const std::string title_format = title_lineedit->text().trimmed().toStdString();

  // The slot is called from Qt's event handling, which exceptions must not cross, so a
  // std::exception from resolving the titles ends in a message box.
  try {
    GeneratedTitles generated = generate_titles_for_files(files, title_format, {}, own_trial_columns(files, config().recordings));

    // Lives on the stack until the end of the try block and owns the layout, table and button
    // added below, so run_preview() must be done with it on returning.
    QDialog preview(this);
    preview.setWindowTitle(QStringLiteral("Preview Titles"));
    preview.resize(900, 500);
    auto* layout = new QVBoxLayout(&preview);
    layout->addWidget(titles_table(files, generated.titles));

    // One box per warning, shown before run_preview() is reached.
    for (const std::string& warning : generated.warnings) {
      show_message_box(QMessageBox::Warning, QStringLiteral("Warning"),
                       QString::fromStdString(warning));
    }

    auto* close_button = new QPushButton(QStringLiteral("Close"));
    connect(close_button, &QPushButton::clicked, &preview, &QDialog::close);
    layout->addWidget(close_button);

    run_preview(preview);
  } catch (const std::exception& error) {
    show_message_box(QMessageBox::Critical, QStringLiteral("Error"),
                     QString::fromStdString(error.what()));
  }
}

}  // namespace vovirido
