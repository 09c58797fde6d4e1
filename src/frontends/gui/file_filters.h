#pragma once
// Name filters of the file windows, derived from the lists the engine and the readers keep,
// so a format added there is offered here too.

#include <QString>

namespace vovirido {

// `first` (the window's own filter, chosen at the start), then one filter per movie format
// (movie_formats()) and one for them all: "MP4 Files (*.mp4);;M4V Files (*.m4v);;…".
QString with_movie_formats(const QString& first);

// `first`, then the trial files of every format the readers know and all files.
QString with_trial_formats(const QString& first);

// The filter a trial window opens with: `remembered` (the one chosen last time) when `filters`
// (with_trial_formats()) offer it, else the one of every trial format.
QString opening_trial_filter(const QString& filters, const QString& remembered);

// PDF, SVG and PNG figures.
QString figure_filters();

}  // namespace vovirido
