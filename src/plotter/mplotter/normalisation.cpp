// Brings every trial into the common plot area: drops samples that are not drawn, scales each
// trial by its own factor, centres it and makes its time start at 0.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {
namespace {

bool is_retained(const Point& p) { return p.t >= 0 && p.z > 0; }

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

}  // namespace

void MoviePlotter::_align_and_rescale_dataset_points() {
  const auto [widths, heights] = _dataset_dimensions();
  const double s = settings_.scale;
  const double m = settings_.inner_margin;
  const double largest_width = *std::max_element(widths.begin(), widths.end());
  const double largest_height = *std::max_element(heights.begin(), heights.end());
  plot_area_size_pixels_ = {largest_width * s + m * 2, largest_height * s + m * 2};
  check_plot_area(plot_area_size_pixels_);
  _rescale_datasets(widths, heights);
}

std::pair<std::vector<double>, std::vector<double>> MoviePlotter::_dataset_dimensions() const {
  const double s = settings_.scale;
  std::vector<double> widths;
  std::vector<double> heights;
  for (const Dataset& dataset : datasets_) {
    double min_x = dataset.front().x * s, max_x = min_x;
    double min_y = dataset.front().y * s, max_y = min_y;
    for (const Point& p : dataset) {
      min_x = std::min(min_x, p.x * s);
      max_x = std::max(max_x, p.x * s);
      min_y = std::min(min_y, p.y * s);
      max_y = std::max(max_y, p.y * s);
    }
    widths.push_back(max_x - min_x);    // ds_width
    heights.push_back(max_y - min_y);   // ds_height
  }
  return {widths, heights};
}

double MoviePlotter::single_ds_scale_factor(double w, double h) const {
  const auto [pw, ph] = plot_area_size_pixels_;
  // An extent so tiny that the factor overflows (a subnormal width) counts as none at all:
  // an infinite factor would turn the trial's positions into NaN.
  const double fw = w > 0 && std::isfinite(pw / w) ? pw / w : 1.0;
  const double fh = h > 0 && std::isfinite(ph / h) ? ph / h : 1.0;
  return std::min(fw, fh);
}

void MoviePlotter::_rescale_datasets(const std::vector<double>& ds_widths,
                                     const std::vector<double>& ds_heights) {
  const double s = settings_.scale;
  // With one scale for all, each trial takes the factor of the trial that fits worst. Only
  // extents limit it: a trial that is one point, or one line, fits in any direction it lacks.
  double common_factor = std::numeric_limits<double>::infinity();
  if (settings_.same_scale) {
    const auto [pw, ph] = plot_area_size_pixels_;
    for (std::size_t i = 0; i < datasets_.size(); ++i) {
      const double w = ds_widths[i] * s;
      const double h = ds_heights[i] * s;
      if (w > 0 && std::isfinite(pw / w)) common_factor = std::min(common_factor, pw / w);
      if (h > 0 && std::isfinite(ph / h)) common_factor = std::min(common_factor, ph / h);
    }
    if (!std::isfinite(common_factor)) common_factor = 1.0;
  }
  placements_.clear();
  for (std::size_t i = 0; i < datasets_.size(); ++i) {
    // The engine's datasets are its own copies, so the samples that are not drawn are
    // dropped in place: a large trial is never held twice.
    Dataset& retained = datasets_[i];
    std::erase_if(retained, [](const Point& p) { return !is_retained(p); });
    if (retained.empty()) {
      std::string where = "Trial #" + std::to_string(i);
      if (i < dataset_sources_.size() && !dataset_sources_[i].empty()) where += " (" + dataset_sources_[i] + ")";
      throw MoviePlotterError(where + " has no sample with time >= 0 and pressure > 0, so nothing of it can be drawn.");
    }
    const double f =
        settings_.same_scale ? common_factor : single_ds_scale_factor(ds_widths[i] * s, ds_heights[i] * s);
    double min_x = retained.front().x * f, max_x = min_x;
    double min_y = retained.front().y * f, max_y = min_y;
    double t0 = retained.front().t;
    for (Point& p : retained) {
      p.x = p.x * f;
      p.y = p.y * f;
      min_x = std::min(min_x, p.x);
      max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y);
      max_y = std::max(max_y, p.y);
      t0 = std::min(t0, p.t);
    }
    const double cx = (max_x + min_x) / 2;
    const double cy = (max_y + min_y) / 2;
    placements_.push_back({.factor = f, .centre_x = cx, .centre_y = cy, .start = t0});
    for (Point& p : retained) {
      p.x = p.x - cx;
      p.y = p.y - cy;
      p.t = p.t - t0;
    }
  }
}

}  // namespace vovirido
