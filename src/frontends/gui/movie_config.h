#pragma once
// The nine movie settings the main dialog hands to the movie preparation, each named and
// typed as the engine setting it feeds, how the trial files are read, and the research view. The titles travel
// separately (the worker resolves them), and scale and the margins keep the engine's defaults.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/movie_settings.h"

namespace vovirido {

// Reading options compare field by field: the dialog's defaults must equal the commands'.
inline bool same_import_options(const ImportOptions& a, const ImportOptions& b) {
  return a.format == b.format && a.time_unit == b.time_unit && a.swap_xy == b.swap_xy && a.flip_y == b.flip_y &&
         a.sample_rate == b.sample_rate && a.columns == b.columns && a.delimiter == b.delimiter &&
         a.pen_down == b.pen_down && a.rotate == b.rotate && a.segment_name == b.segment_name &&
         a.segment_number == b.segment_number;
}

// The research view's options, each named and typed as the engine setting it feeds; all off
// by default, which is the plain movie.
struct ResearchViewConfig {
  bool in_air = false;
  std::string in_air_color = kDefaultInAirColour;
  std::optional<double> pauses_ms;
  bool pen_tip = false;
  bool lines = false;
  ColorBy color_by = ColorBy::kPressure;
  Colormap colormap = Colormap::kGrey;
  std::optional<std::pair<double, double>> color_range;
  bool legend = false;
  bool clock = false;
  std::vector<std::string> strip;  // the kinematics strip's signals; empty: none
  bool strokes = false;
  measures::Segmentation segment = measures::Segmentation::kLifts;  // where strokes are cut
  // Comparing trials: side_by_side's cells (side by side or overlaid), and the template and
  // stimulus background under the ink.
  std::string side_by_side;
  bool overlay = false;
  std::optional<std::string> reference_template;
  std::optional<std::string> background;
  std::optional<std::array<double, 4>> background_extent;

  friend bool operator==(const ResearchViewConfig&, const ResearchViewConfig&) = default;
};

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
  ResearchViewConfig research;

  friend bool operator==(const MovieConfig& a, const MovieConfig& b) {
    return a.speedup_factor == b.speedup_factor && a.end_of_dataset_delay == b.end_of_dataset_delay &&
           a.inter_dataset_delay == b.inter_dataset_delay && a.fps == b.fps && a.point_size == b.point_size &&
           a.black_pressure == b.black_pressure && a.invert == b.invert &&
           a.plot_area_max_size == b.plot_area_max_size && a.title_fontsize == b.title_fontsize &&
           same_import_options(a.recordings, b.recordings) && a.research == b.research;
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
  settings.in_air = config.research.in_air;
  settings.in_air_color = config.research.in_air_color;
  settings.pauses_ms = config.research.pauses_ms;
  settings.pen_tip = config.research.pen_tip;
  settings.lines = config.research.lines;
  settings.color_by = config.research.color_by;
  settings.colormap = config.research.colormap;
  settings.color_range = config.research.color_range;
  settings.legend = config.research.legend;
  settings.strip = config.research.strip;
  settings.clock = config.research.clock;
  settings.strokes = config.research.strokes;
  settings.measuring.segment = config.research.segment;
  settings.side_by_side = config.research.side_by_side;
  settings.overlay = config.research.overlay;
  settings.reference_template = config.research.reference_template;
  settings.background = config.research.background;
  settings.background_extent = config.research.background_extent;
  return settings;
}

}  // namespace vovirido
