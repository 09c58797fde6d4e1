#pragma once
// The hover measures (kHoverColumns) of a trial's samples, a stroke's or a segment's:
//  - duration_hover: the time between successive in-air samples in the tablet's range;
//  - duration_out_of_range: the same out of range (readers/hover.h), so that the two add up to
//    duration_in_air;
//  - hover_path_length: the path between successive in-air samples in range, in trajectory
//    units (mm with --units-per-mm), of the positions as recorded (not smoothed);
//  - hover_height_mean, hover_height_min: of the in-air samples' heights, as recorded.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "measures/measure_columns.h"
#include "readers/recorded_trial.h"

namespace vovirido::measures {

inline constexpr auto kHoverMeasureNames = column_names(kHoverColumns);
using HoverMeasures = std::array<double, kHoverMeasureNames.size()>;

// A trial's samples told hovering or out of range, for measuring its parts.
struct TrialHover {
  const RecordedTrial* trial = nullptr;
  std::vector<std::uint8_t> out_of_range;  // out_of_range_steps
  double scale = 1;                        // positions times this: 1 / units_per_mm
};

TrialHover trial_hover(const RecordedTrial& trial, std::optional<double> out_of_range_ms,
                       std::optional<double> units_per_mm);

// The measures of the samples [first, end) of the trial.
HoverMeasures measure_hover(const TrialHover& hover, std::size_t first, std::size_t end);

}  // namespace vovirido::measures
