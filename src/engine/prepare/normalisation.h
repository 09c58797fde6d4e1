#pragma once
// Brings every trial into the common plot area: drops samples that are not drawn, scales each
// trial by its own factor (or all by one), centres it and makes its time start at 0.

#include <string>
#include <utility>
#include <vector>

#include "settings/movie_settings.h"
#include "readers/point.h"

namespace vovirido {

// The smallest rectangle holding every point of a trial (which must not be empty).
struct BoundingBox {
  double min_x = 0;
  double max_x = 0;
  double min_y = 0;
  double max_y = 0;
  double width() const { return max_x - min_x; }
  double height() const { return max_y - min_y; }
};
BoundingBox bounding_box(const TrialPoints& trial);

// How normalisation placed a trial: engine position = read position * factor - centre, and
// trial time = read time - start.
struct TrialPlacement {
  double factor = 1;
  double centre_x = 0;
  double centre_y = 0;
  double start = 0;
};

struct NormalisedTrials {
  std::vector<TrialPoints> trials;
  std::vector<TrialPlacement> placements;                 // one per trial
  std::pair<double, double> plot_area_size_pixels{0, 0};  // (width, height)
};

// Normalises `trials` (moved in and changed in place: a large trial is never held twice) with
// the settings' scale, inner_margin and same_scale. `sources` name the trials' files for
// messages (empty for a point list). Throws MoviePlotterError when the plot area would have no
// size or a trial has no sample that can be drawn.
NormalisedTrials normalise_trials(std::vector<TrialPoints> trials, const MovieSettings& settings,
                                  const std::vector<std::string>& sources = {});

// The factor that fits a trial of extent w x h (engine pixels) into the plot area; 1 in a
// direction without extent.
double fit_factor(double w, double h, std::pair<double, double> plot_area_size_pixels);

}  // namespace vovirido
