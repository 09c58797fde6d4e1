/*
 * Names and writes an annotation page by running the movie engine with adapted settings.
 */
#include "frontends/gui/annotation_export.h"

#include <QDir>
#include <QFileInfo>

#include "engine/api/engine_runs.h"

namespace vovirido {

QString annotation_page_name(const QString& output) {
  const QFileInfo chosen(output);
  // Only the last suffix is dropped: "walk.01.mp4" gives "walk.01.annotate.html".
  return QDir(chosen.path()).filePath(chosen.completeBaseName() + QStringLiteral(".annotate.html"));
}

// The settings are taken by value, so resetting the comparison fields to their defaults leaves the
// caller's own unchanged.
void write_annotation_page(const std::vector<std::string>& trial_files, const std::string& page, MovieSettings settings) {
  settings.annotate = true;
  // The editor shows one trial at a time.
  const MovieSettings plain;
  settings.side_by_side = plain.side_by_side;
  settings.overlay = plain.overlay;
  settings.align = plain.align;
  settings.comparison_time = plain.comparison_time;
  settings.overlay_align = plain.overlay_align;
  RunObserver quiet;
  run_movie({{std::vector<TrialSource>(trial_files.begin(), trial_files.end()), std::move(settings)}, page}, quiet);
}

}  // namespace vovirido
