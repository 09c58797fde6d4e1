#pragma once
// The one rule for where the pen was, which every command follows: the movie's ink and
// --in-air, the figures' strokes and vovirido-measure.
//
// A sample is on the surface when its recorded pen state says so (a point file's on_paper and
// char_num are not 0; a device's button, event type or block says down) and, where the pressure
// is recorded, that pressure is above 0. Every other sample is in the air: a lift.

#include <cstddef>
#include <span>
#include <vector>

#include "readers/recorded_trial.h"

namespace vovirido {

// Whether a recorded pressure leaves ink.
constexpr bool presses(double pressure) { return pressure > 0; }

// Per sample of `trial`: whether its pressure is recorded (false for formats without
// pressure and for the InkML traces without a force channel among traces with one).
std::vector<bool> pressure_recorded(const RecordedTrial& trial);

// Marks in the air every sample the rule puts there: those whose recorded pressure is 0 or less.
void apply_lift_rule(RecordedTrial& trial);

// The samples of a trial on the surface by the rule.
std::size_t samples_on_surface_by_rule(const RecordedTrial& trial);

}  // namespace vovirido
