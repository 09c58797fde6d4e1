/*
 * Builds the filter strings of Qt file dialogs, whose entries are separated by ";;". The movie and
 * trial entries are derived from the engine's formats and the readers' patterns. The trial list
 * and the choice of its opening filter both use every_trial_format(), so the fallback is exactly
 * one of the entries offered.
 */
#include "frontends/gui/file_filters.h"

#include <QStringList>

#include "engine/video/movie_formats.h"
#include "frontends/gui/trial_list_drop.h"

namespace vovirido {

QString with_movie_formats(const QString& first) {
  QStringList filters{first};
  QStringList patterns;
  for (const MovieFormat& format : movie_formats()) {
    const QString extension = QString::fromLatin1(format.extension.data(), static_cast<int>(format.extension.size()));
    const QString pattern = QLatin1Char('*') + extension;
    // mid(1) drops the extension's dot: ".mp4" gives "MP4 Files (*.mp4)".
    const QString filter = extension.mid(1).toUpper() + QStringLiteral(" Files (") + pattern + QLatin1Char(')');
    // The window's own filter already heads the list and must match to the letter to be skipped;
    // its pattern still joins the filter for all movies.
    if (filter != first) filters << filter;
    patterns << pattern;
  }
  filters << QStringLiteral("All movie files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  return filters.join(QStringLiteral(";;"));
}

namespace {

QString every_trial_format() {
  return QStringLiteral("Trial files (") + trial_file_patterns().join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

QString with_trial_formats(const QString& first) {
  return QStringList{first, every_trial_format(), QStringLiteral("All files (*)")}.join(QStringLiteral(";;"));
}

QString opening_trial_filter(const QString& filters, const QString& remembered) {
  // Comparing whole entries keeps a remembered text that is only part of one from being accepted.
  const QStringList offered = filters.split(QStringLiteral(";;"));
  return !remembered.isEmpty() && offered.contains(remembered) ? remembered : every_trial_format();
}

QString figure_filters() {
  return QStringLiteral("PDF Files (*.pdf);;SVG Files (*.svg);;PNG Files (*.png)");
}

}  // namespace vovirido
