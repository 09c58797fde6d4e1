#pragma once
// "Annotate…": the annotation page of the listed trials (a replay page with the segment
// editor), written beside the chosen output and opened in the browser.

#include <QString>

#include <string>
#include <vector>

#include "settings/movie_settings.h"

namespace vovirido {

// Where the page goes: beside `output`, named after it ("session.mp4" -> "session.annotate.html").
QString annotation_page_name(const QString& output);

// Writes the annotation page of `trial_files` with the dialog's `settings` (titles resolved);
// trials played together in the dialog are annotated one after another. Throws the engine's error.
void write_annotation_page(const std::vector<std::string>& trial_files, const std::string& page, MovieSettings settings);

}  // namespace vovirido
