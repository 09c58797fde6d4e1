#pragma once
// The reference spiral's columns of the per-trial table: the fit of the trial's on-surface
// samples and how far they lie from it, in the table's length unit.

#include <array>
#include <string_view>

#include "measures/measure_columns.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {

inline constexpr auto kSpiralMeasureNames = column_names(kSpiralColumns);
using SpiralMeasures = std::array<double, kSpiralMeasureNames.size()>;

// The values of kSpiralColumns; every one NaN (empty cells) when the trial has fewer than
// three distinct on-surface positions.
SpiralMeasures measure_spiral(const TrialSignals& measured);

}  // namespace vovirido::measures
