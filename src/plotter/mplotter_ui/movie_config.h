#pragma once
// The nine movie settings the main dialog hands to the movie preparation, each named and
// typed as the engine setting it feeds. The titles travel separately (the worker resolves
// them), and scale and the margins keep the engine's defaults.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plotter/mplotter/movie_settings.h"

namespace vovirido {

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

  friend bool operator==(const MovieConfig&, const MovieConfig&) = default;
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
  return settings;
}

}  // namespace vovirido
