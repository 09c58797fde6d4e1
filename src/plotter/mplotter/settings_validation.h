#pragma once
// Limits of the engine's settings, checked once at construction so that a bad value fails
// with a message naming it instead of producing an empty, endless or broken movie.

#include "plotter/mplotter/movie_settings.h"

namespace vovirido {

// Throws MoviePlotterError naming the first setting out of its range.
void validate_movie_settings(const MovieSettings& settings);

}  // namespace vovirido
