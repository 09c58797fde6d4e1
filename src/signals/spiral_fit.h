#pragma once
// The reference spiral of a trial: the Archimedean spiral r = a + b*theta that best fits its
// samples, and how far the trace lies from it. Pure arithmetic on positions, in whatever unit
// the positions are given; the measurements, the dry run and the pictures all take it from here.
//
// theta is the angle in the direction the pen turns, counted from the +x axis (y as given),
// unwrapped along the samples; the first sample's theta lies in [0, 2*pi). So b > 0 for a
// spiral drawn outward and b < 0 for one drawn inward, whichever way it turns.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/stop_request.h"

namespace vovirido::measures {

struct SpiralFit {
  double a = 0;         // radius at theta = 0
  double b = 0;         // radius gained per radian turned
  double centre_x = 0;
  double centre_y = 0;
  int turning = 1;      // +1: counter-clockwise (x towards y), -1: clockwise
  double theta_first = 0, theta_last = 0;  // the samples' theta range
  std::vector<double> theta;  // each sample's theta

  double radius_at(double t) const { return a + b * t; }
  double x_at(double t) const;
  double y_at(double t) const;
};

// The least-squares fit: the centre that minimises the radial residuals of the linear fit of
// radius on theta (Nelder-Mead over the centre, from the samples' mean, the best circle and the
// box's middle), then a and b of that linear fit. None when the samples lie at fewer than 3
// distinct positions. Any other set of samples gets a fit, spiral or not.
std::optional<SpiralFit> fit_spiral(std::span<const double> x, std::span<const double> y);

// The radial distance of each sample from the fitted spiral: |r_i - (a + b*theta_i)|.
std::vector<double> spiral_deviations(const SpiralFit& fit, std::span<const double> x, std::span<const double> y);

// Points along the spiral over the samples' theta range, no farther apart than `step`; at most
// a million, for drawing.
struct CurvePoint {
  double x = 0, y = 0;
};
std::vector<CurvePoint> spiral_curve(const SpiralFit& fit, double step);

// The symmetric Hausdorff distance between two point sets (neither empty).
double hausdorff_distance(std::span<const CurvePoint> first, std::span<const CurvePoint> second);

// What the tables and the dry run report of a trial's spiral.
struct SpiralReport {
  SpiralFit fit;
  double deviation_mean = 0;
  double deviation_max = 0;
  double hausdorff = 0;  // between the samples and the spiral sampled densely over their whole theta range
};
// The spiral is followed over the whole theta range, however many turns; the time grows with
// the samples and the spiral's points times their logarithm. stop_requested is asked now and
// then; true throws PlotStopRequested.
std::optional<SpiralReport> spiral_report(std::span<const double> x, std::span<const double> y,
                                         const StopRequested& stop_requested = {});

}  // namespace vovirido::measures
