/*
 * Turns files and folders dropped on an item view into a list of trial paths. An event filter on
 * the view's viewport takes only drags that carry a local file and leaves others to the view. On a
 * drop the urls are resolved to paths, with folders listed one level deep, and two signals follow:
 * first the paths, then a note on the folder files left out.
 */
#include "frontends/gui/trial_list_drop.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include "readers/format_registry.h"

namespace vovirido {
namespace {

// One local file among the urls is enough; trial_paths_from_urls() later passes over the others.
bool has_local_files(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

}  // namespace

const QStringList& trial_file_patterns() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const QStringList patterns = [] {
    QStringList list;
    for (std::string_view extension : trial_file_extensions()) {
      list << QLatin1Char('*') + QString::fromLatin1(extension.data(), static_cast<int>(extension.size()));
    }
    return list;
  }();
  return patterns;
}

QString skipped_files_note(const QStringList& skipped) {
  if (skipped.isEmpty()) return {};
  QStringList names;
  // With 12 files skipped the note counts 12 but names ten, followed by "…".
  for (const QString& path : skipped.mid(0, 10)) names << QFileInfo(path).fileName();
  if (skipped.size() > 10) names << QStringLiteral("…");
  // The names go in last, so a "%1" inside a file name is not taken for a placeholder by a later
  // arg().
  return QStringLiteral("Skipped %1 %2: %3")
      .arg(skipped.size())
      .arg(skipped.size() == 1 ? QStringLiteral("file that is no trial file") : QStringLiteral("files that are no trial files"))
      .arg(names.join(QStringLiteral(", ")));
}

QStringList trial_paths_from_urls(const QList<QUrl>& urls, QStringList* skipped) {
  QStringList paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    if (info.isDir()) {
      const QDir folder(info.filePath());
      // Files that cannot be read are not listed at all, so they do not reach `skipped` either.
      for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        // The titles table beside the trials is no trial, nor worth a note.
        if (file.fileName().compare(QStringLiteral("trials.csv"), Qt::CaseInsensitive) == 0) continue;
        const bool trial = is_trial_file(file.filePath().toStdString());
        if (trial) {
          paths << file.filePath();
        } else if (skipped != nullptr) {
          *skipped << file.filePath();
        }
      }
    } else if (info.exists()) {
      // No is_trial_file() test here, unlike for a folder's files. A path that does not exist is
      // dropped without a note.
      paths << info.filePath();
    }
  }
  return paths;
}

// The view becomes the QObject parent and so deletes this filter with itself. Drag events of a
// scroll area arrive at its viewport, hence the filter there.
TrialListDrop::TrialListDrop(QAbstractItemView* view) : QObject(view) {
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  view->viewport()->installEventFilter(this);
}

bool TrialListDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!has_local_files(drag->mimeData())) return false;
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!has_local_files(drop->mimeData())) return false;
      // Forced to a copy, so that a source offering a move does not remove its files afterwards.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      QStringList left_out;
      // This call also fills left_out, so the note can only be made after it. The signal is sent
      // even when no path was found.
      emit dropped(trial_paths_from_urls(drop->mimeData()->urls(), &left_out));
      emit skipped(skipped_files_note(left_out));
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace vovirido
