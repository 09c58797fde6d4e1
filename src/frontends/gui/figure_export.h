#pragma once
// "Save figure…": the finished pictures of the listed trials in one file, written by the
// engine's figure code: one trial as a picture of its own, several on one contact sheet.

#include <QString>

#include <string>
#include <vector>

#include "settings/movie_settings.h"

namespace vovirido {

// The name to write: as chosen when it ends in .pdf, .svg or .png (any letter case), else
// with ".pdf" added.
QString figure_file_name(const QString& chosen);

// Columns of the contact sheet for `trials` trials: none for one trial, else as near a
// square as the trials fill (3 for 7, 8 or 9).
int contact_sheet_columns(std::size_t trials);

// Writes the figure of `trial_files` (titles in `settings` already resolved) to `output`;
// its extension picks PDF, SVG or PNG (300 dpi). Throws the engine's error.
void write_trials_figure(const std::vector<std::string>& trial_files, const std::string& output,
                         const MovieSettings& settings);

}  // namespace vovirido
