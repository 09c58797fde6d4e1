#pragma once
// The nine movie settings the main dialog hands to the movie preparation, each named and
// typed as the engine setting it feeds, and how the trial files are read. The titles travel
// separately (the worker resolves them), and scale and the margins keep the engine's defaults.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plotter/mplotter/movie_settings.h"

namespace vovirido {

// Reading options compare field by field: the dialog's defaults must equal the commands'.
inline bool same_import_options(const ImportOptions& a, const ImportOptions& b) {
  return a.format == b.format && a.time_unit == b.time_unit && a.swap_xy == b.swap_xy && a.flip_y == b.flip_y &&
         a.sample_rate == b.sample_rate && a.columns == b.columns && a.delimiter == b.delimiter &&
         a.pen_down == b.pen_down;
}

struct MovieConfig {
  double speedup_factor = 1.0;
  double end_of_dataset_delay = 0.5;  // seconds
  double inter_dataset_delay = 0.2;   // seconds
  int fps = 20;
  int point_size = 5;
  int black_pressure = 100;
  bool invert = false;                                 // true for the "Black" background
  std::pair<double, double> plot_area_max_size{5, 4};  // (width, height) in inches
  int title_fontsize = 8;                              // typographic points
  ImportOptions recordings;                            // the commands' reading options

  friend bool operator==(const MovieConfig& a, const MovieConfig& b) {
    return a.speedup_factor == b.speedup_factor && a.end_of_dataset_delay == b.end_of_dataset_delay &&
           a.inter_dataset_delay == b.inter_dataset_delay && a.fps == b.fps && a.point_size == b.point_size &&
           a.black_pressure == b.black_pressure && a.invert == b.invert &&
           a.plot_area_max_size == b.plot_area_max_size && a.title_fontsize == b.title_fontsize &&
           same_import_options(a.recordings, b.recordings);
  }
};

// Engine settings: every config entry under its own name, the given titles, and the
// engine's defaults for everything else.
inline MovieSettings movie_settings_from(const MovieConfig& config,
                                         std::optional<std::vector<std::string>> titles) {
  MovieSettings settings;
  settings.titles = std::move(titles);
  settings.speedup_factor = config.speedup_factor;
  settings.end_of_dataset_delay = config.end_of_dataset_delay;
  settings.inter_dataset_delay = config.inter_dataset_delay;
  settings.fps = config.fps;
  settings.point_size = config.point_size;
  settings.black_pressure = config.black_pressure;
  settings.invert = config.invert;
  settings.plot_area_max_size = config.plot_area_max_size;
  settings.title_fontsize = config.title_fontsize;
  settings.recordings = config.recordings;
  return settings;
}

}  // namespace vovirido
