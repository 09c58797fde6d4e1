/*
 * Fits a reference spiral to a trial's drawn samples in trajectory units and maps the curve back
 * to engine positions.
 */
#include "engine/prepare/spiral_template.h"

namespace vovirido {

std::optional<TrialSpiral> fit_trial_spiral(const TrialPoints& samples, const TrialPlacement& placement,
                                            const StopRequested& stop_requested) {
  // Back to the trial's own units: engine position = read position * factor - centre.
  std::vector<double> x, y;
  x.reserve(samples.size());
  y.reserve(samples.size());
  for (const Point& p : samples) {
    // With factor 2 and centre_x 100, engine x 60 returns to 80.
    x.push_back((p.x + placement.centre_x) / placement.factor);
    y.push_back((p.y + placement.centre_y) / placement.factor);
  }
  std::optional<measures::SpiralReport> report = measures::spiral_report(x, y, stop_requested);
  if (!report) return std::nullopt;
  TrialSpiral spiral{.report = std::move(*report)};
  // Reads the fit from `spiral`, since the report has been moved there.
  spiral.deviations = measures::spiral_deviations(spiral.report.fit, x, y);
  // The step is in trajectory units: with factor 2 it is 0.25, half an engine pixel once scaled.
  for (const measures::CurvePoint& p : measures::spiral_curve(spiral.report.fit, 0.5 / placement.factor)) {
    spiral.line.emplace_back(p.x * placement.factor - placement.centre_x, p.y * placement.factor - placement.centre_y);
  }
  return spiral;
}

}  // namespace vovirido
