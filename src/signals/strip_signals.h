#pragma once
// The signals a kinematics strip can show, by name, with their units, and their values along
// a trial's measured signals.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "signals/trial_signals.h"

namespace vovirido {

enum class StripSignal { kSpeed, kPressure, kVx, kVy, kAcceleration, kJerk, kAltitude, kAzimuth };

// Their names, in the enumeration's order.
inline constexpr const char* kStripSignalNames[] = {"speed", "pressure", "vx", "vy",
                                                   "acceleration", "jerk", "altitude", "azimuth"};
// How messages name the accepted values.
inline constexpr std::string_view kStripSignalsForm =
    "a comma list of speed, pressure, vx, vy, acceleration, jerk, altitude, azimuth";

std::optional<StripSignal> strip_signal_named(std::string_view name);
const char* strip_signal_name(StripSignal signal);
// Its unit as a panel shows it; positions are in trajectory units.
const char* strip_signal_unit(StripSignal signal);

// The signal's value at each sample (NaN: none). Throws MoviePlotterError naming the signal and
// `source` when the trial's format does not record it.
std::span<const double> strip_signal_values(const measures::TrialSignals& measured, StripSignal signal,
                                            const std::string& source);

}  // namespace vovirido
