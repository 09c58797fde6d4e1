#pragma once
// Hover: the in-air samples of a trial told apart into those with the pen in the tablet's
// range (hovering, where its height is known) and the stretches it spent out of range, where
// the tablet saw nothing of it.
//
// A stretch between two successive in-air samples is out of range when the device says the
// pen left the range at or before the first and came back at the second (RangeEvent), or when
// it lasts longer than the out-of-range limit: --out-of-range MS, by default 5 times the
// trial's median sample interval (a tablet samples at a steady rate while it sees the pen).

#include <cstdint>
#include <optional>
#include <vector>

#include "readers/recorded_trial.h"

namespace vovirido {

// Whether the trial's in-air samples are told apart so: it records the pen's height or range,
// or the limit is given.
bool tells_hover(const RecordedTrial& trial, std::optional<double> out_of_range_ms);

// The limit in seconds: the given milliseconds, else 5 times the median sample interval
// (infinite without one: a trial of one time has no gaps).
double out_of_range_seconds(const RecordedTrial& trial, std::optional<double> out_of_range_ms);

// Per sample: 1 where the stretch from the sample before to it was out of range (both in the
// air), else 0.
std::vector<std::uint8_t> out_of_range_steps(const RecordedTrial& trial, std::optional<double> out_of_range_ms);

}  // namespace vovirido
