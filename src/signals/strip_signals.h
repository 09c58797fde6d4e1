#pragma once
// The signals a kinematics strip can show: one entry per signal with its name, its unit and
// its values along a trial's measured signals. A new signal is one more key and one more
// entry (in the key's order).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "signals/trial_signals.h"

namespace vovirido {

enum class StripSignal { kSpeed, kPressure, kVx, kVy, kAcceleration, kJerk, kAltitude, kAzimuth, kHeight };

// The value at each sample (NaN: none); none when the trial's format does not record it.
using StripValues = std::optional<std::span<const double>>;

// A channel's values; none where the recording keeps none.
inline StripValues recorded(const std::vector<double>& channel) {
  if (channel.empty()) return std::nullopt;
  return std::span<const double>(channel);
}

struct StripSignalKind {
  StripSignal key;
  const char* name;  // as --strip takes it
  const char* unit;  // as a panel shows it; positions are in trajectory units
  StripValues (*values)(const measures::TrialSignals&);
};

inline constexpr StripSignalKind kStripSignals[] = {
    {StripSignal::kSpeed, "speed", "units/s", [](const measures::TrialSignals& s) -> StripValues { return s.speed; }},
    {StripSignal::kPressure, "pressure", "as recorded",
     [](const measures::TrialSignals& s) -> StripValues {
       if (!s.has_pressure) return std::nullopt;
       return s.pressure;
     }},
    {StripSignal::kVx, "vx", "units/s", [](const measures::TrialSignals& s) -> StripValues { return s.vx; }},
    {StripSignal::kVy, "vy", "units/s", [](const measures::TrialSignals& s) -> StripValues { return s.vy; }},
    {StripSignal::kAcceleration, "acceleration", "units/s\u00b2",
     [](const measures::TrialSignals& s) -> StripValues { return s.acceleration; }},
    {StripSignal::kJerk, "jerk", "units/s\u00b3", [](const measures::TrialSignals& s) -> StripValues { return s.jerk; }},
    // The pen's angles and height as the device records them (SVC's angles in its own units).
    {StripSignal::kAltitude, "altitude", "as recorded", [](const measures::TrialSignals& s) { return recorded(s.altitude); }},
    {StripSignal::kAzimuth, "azimuth", "as recorded", [](const measures::TrialSignals& s) { return recorded(s.azimuth); }},
    {StripSignal::kHeight, "height", "as recorded", [](const measures::TrialSignals& s) { return recorded(s.height); }},
};

// The entries stand in their keys' order, so that a key is its entry's index.
constexpr bool strip_signals_in_key_order() {
  for (std::size_t i = 0; i < std::size(kStripSignals); ++i)
    if (static_cast<std::size_t>(kStripSignals[i].key) != i) return false;
  return true;
}
static_assert(strip_signals_in_key_order(), "kStripSignals must list the signals in StripSignal's order");

std::optional<StripSignal> strip_signal_named(std::string_view name);
// The one check of a strip signal's name, and how messages name the accepted names: "a comma
// list of speed, pressure, ...".
bool is_strip_signal(std::string_view name);
std::string_view strip_signals_form();

const char* strip_signal_name(StripSignal signal);
const char* strip_signal_unit(StripSignal signal);

// The signal's value at each sample (NaN: none). Throws MoviePlotterError naming the signal and
// `source` when the trial's format does not record it.
std::span<const double> strip_signal_values(const measures::TrialSignals& measured, StripSignal signal,
                                            const std::string& source);

}  // namespace vovirido
