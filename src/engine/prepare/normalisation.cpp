#include "engine/prepare/normalisation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/engine_errors.h"
#include "readers/pen_state.h"

namespace vovirido {
namespace {

bool is_retained(const Point& p) { return p.t >= 0 && presses(p.z); }

// The canvas needs a plot area of some size: with no inner margin, trials that are all
// points on one vertical (or horizontal) line leave it without width (or height).
void check_plot_area(std::pair<double, double> size) {
  const auto [width, height] = size;
  if (!std::isfinite(width) || !std::isfinite(height)) {
    throw MoviePlotterError("The plot area would not have a finite size: the trials' coordinates are too large.");
  }
  if (!(width > 0)) {
    throw MoviePlotterError(
        "The plot area would have no width: every trial has all its points at one x position and inner_margin is 0.");
  }
  if (!(height > 0)) {
    throw MoviePlotterError(
        "The plot area would have no height: every trial has all its points at one y position and inner_margin is 0.");
  }
}

// Per trial its width and height at the settings' scale.
std::pair<std::vector<double>, std::vector<double>> scaled_extents(const std::vector<TrialPoints>& trials, double scale) {
  std::vector<double> widths;
  std::vector<double> heights;
  widths.reserve(trials.size());
  heights.reserve(trials.size());
  for (const TrialPoints& trial : trials) {
    // A positive scale keeps the order of positions, so the scaled box is the box scaled.
    const BoundingBox box = bounding_box(trial);
    widths.push_back(box.max_x * scale - box.min_x * scale);
    heights.push_back(box.max_y * scale - box.min_y * scale);
  }
  return {widths, heights};
}

// With one scale for all, each trial takes the factor of the trial that fits worst. Only
// extents limit it: a trial that is one point, or one line, fits in any direction it lacks.
double common_fit_factor(const std::vector<double>& widths, const std::vector<double>& heights,
                         std::pair<double, double> plot_area) {
  const auto [pw, ph] = plot_area;
  double factor = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const double w = widths[i];
    const double h = heights[i];
    if (w > 0 && std::isfinite(pw / w)) factor = std::min(factor, pw / w);
    if (h > 0 && std::isfinite(ph / h)) factor = std::min(factor, ph / h);
  }
  return std::isfinite(factor) ? factor : 1.0;
}

// Drops the samples that are not drawn, scales by `factor`, centres and starts time at 0.
TrialPlacement normalise_trial(TrialPoints& trial, std::size_t index, double factor,
                               const std::vector<std::string>& sources) {
  std::erase_if(trial, [](const Point& p) { return !is_retained(p); });
  if (trial.empty()) {
    std::string where = "Trial #" + std::to_string(index);
    if (index < sources.size() && !sources[index].empty()) where += " (" + sources[index] + ")";
    throw MoviePlotterError(where + " has no sample with time >= 0 and pressure > 0, so nothing of it can be drawn.");
  }
  double t0 = trial.front().t;
  for (Point& p : trial) {
    p.x = p.x * factor;
    p.y = p.y * factor;
    t0 = std::min(t0, p.t);
  }
  const BoundingBox box = bounding_box(trial);
  const double cx = (box.max_x + box.min_x) / 2;
  const double cy = (box.max_y + box.min_y) / 2;
  for (Point& p : trial) {
    p.x = p.x - cx;
    p.y = p.y - cy;
    p.t = p.t - t0;
  }
  return {.factor = factor, .centre_x = cx, .centre_y = cy, .start = t0};
}

}  // namespace

BoundingBox bounding_box(const TrialPoints& trial) {
  BoundingBox box{trial.front().x, trial.front().x, trial.front().y, trial.front().y};
  for (const Point& p : trial) {
    box.min_x = std::min(box.min_x, p.x);
    box.max_x = std::max(box.max_x, p.x);
    box.min_y = std::min(box.min_y, p.y);
    box.max_y = std::max(box.max_y, p.y);
  }
  return box;
}

double fit_factor(double w, double h, std::pair<double, double> plot_area_size_pixels) {
  const auto [pw, ph] = plot_area_size_pixels;
  // An extent so tiny that the factor overflows (a subnormal width) counts as none at all:
  // an infinite factor would turn the trial's positions into NaN.
  const double fw = w > 0 && std::isfinite(pw / w) ? pw / w : 1.0;
  const double fh = h > 0 && std::isfinite(ph / h) ? ph / h : 1.0;
  return std::min(fw, fh);
}

NormalisedTrials normalise_trials(std::vector<TrialPoints> trials, const MovieSettings& settings,
                                  const std::vector<std::string>& sources) {
  const double s = settings.scale;
  const auto [widths, heights] = scaled_extents(trials, s);
  const double m = settings.inner_margin;
  const double largest_width = *std::max_element(widths.begin(), widths.end());
  const double largest_height = *std::max_element(heights.begin(), heights.end());
  NormalisedTrials result;
  // The extents are at the scale already, and the plot area takes it once more.
  result.plot_area_size_pixels = {largest_width * s + m * 2, largest_height * s + m * 2};
  check_plot_area(result.plot_area_size_pixels);
  // The factors apply to the positions as read, so they fit the extents as read: the writing
  // fills the plot area at every scale. At scale 1 these are the scaled extents to the bit.
  const auto [read_widths, read_heights] = scaled_extents(trials, 1);
  // Overlaid trials share one plot area, so they share its scale too.
  const bool one_scale = settings.same_scale || settings.overlay;
  const double common_factor =
      one_scale ? common_fit_factor(read_widths, read_heights, result.plot_area_size_pixels) : 0;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    const double factor =
        one_scale ? common_factor : fit_factor(read_widths[i], read_heights[i], result.plot_area_size_pixels);
    result.placements.push_back(normalise_trial(trials[i], i, factor, sources));
  }
  result.trials = std::move(trials);
  return result;
}

}  // namespace vovirido
