#pragma once
// The reference spiral's columns of the per-trial table: the fit of the trial's on-surface
// samples and how far they lie from it, in the table's length unit.

#include <array>
#include <string_view>

#include "signals/trial_signals.h"

namespace vovirido::measures {

inline constexpr std::array<std::string_view, 7> kSpiralMeasureNames{
    "spiral_a", "spiral_b", "spiral_centre_x", "spiral_centre_y", "deviation_mean", "deviation_max", "hausdorff"};
using SpiralMeasures = std::array<double, kSpiralMeasureNames.size()>;

// The values of kSpiralMeasureNames; every one NaN (empty cells) when the trial has fewer than
// three distinct on-surface positions.
SpiralMeasures measure_spiral(const TrialSignals& measured);

}  // namespace vovirido::measures
