#pragma once
// The reference spiral of a prepared trial: its fit in trajectory units, each drawn sample's
// radial distance from it, and the spiral as the pictures draw it, in engine positions.

#include <optional>
#include <utility>
#include <vector>

#include "signals/spiral_fit.h"
#include "engine/prepare/normalisation.h"
#include "readers/point.h"

namespace vovirido {

struct TrialSpiral {
  measures::SpiralReport report;               // trajectory units, y as read
  std::vector<double> deviations;              // one per drawn sample, trajectory units
  std::vector<std::pair<double, double>> line;  // engine positions, half an engine pixel apart
};

// Fits the drawn samples (engine positions, placed by `placement`) in trajectory units. None
// when the trial has fewer than three distinct positions. stop_requested as for spiral_report.
std::optional<TrialSpiral> fit_trial_spiral(const TrialPoints& samples, const TrialPlacement& placement,
                                            const StopRequested& stop_requested = {});

}  // namespace vovirido
