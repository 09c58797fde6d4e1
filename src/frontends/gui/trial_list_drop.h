#pragma once
// Files and folders dropped on the trial list. A file is taken as it is, whatever its
// format; a folder gives its trial files in name order.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QAbstractItemView;

namespace vovirido {

// File name patterns of the trial formats the readers know (trial_file_extensions()).
const QStringList& trial_file_patterns();

// The paths the dropped urls stand for: a local file as it is; a folder's trial files
// (is_trial_file(): without its trials.csv; .txt, .xml and .dat files only when they hold a
// format that uses them) in name order, not descending into subfolders. Anything that is not a
// local file or folder is left out. `skipped`, when given, receives the paths of the folders'
// other files.
QStringList trial_paths_from_urls(const QList<QUrl>& urls, QStringList* skipped = nullptr);

// What the trial list says of the files a folder drop left out; empty without any.
QString skipped_files_note(const QStringList& skipped);

// Makes `view` take drops of local files and folders and reports their trial paths.
class TrialListDrop : public QObject {
  Q_OBJECT

 public:
  explicit TrialListDrop(QAbstractItemView* view);

 signals:
  void dropped(const QStringList& paths);
  // After each drop: skipped_files_note() of the files left out, empty when none was.
  void skipped(const QString& note);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vovirido
