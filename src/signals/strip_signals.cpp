#include "signals/strip_signals.h"

#include <algorithm>
#include <iterator>

#include "base/engine_errors.h"

namespace vovirido {

std::optional<StripSignal> strip_signal_named(std::string_view name) {
  const auto* found = std::find(std::begin(kStripSignalNames), std::end(kStripSignalNames), name);
  if (found == std::end(kStripSignalNames)) return std::nullopt;
  return static_cast<StripSignal>(found - std::begin(kStripSignalNames));
}

const char* strip_signal_name(StripSignal signal) { return kStripSignalNames[static_cast<int>(signal)]; }

const char* strip_signal_unit(StripSignal signal) {
  switch (signal) {
    case StripSignal::kSpeed:
    case StripSignal::kVx:
    case StripSignal::kVy: return "units/s";
    case StripSignal::kPressure: return "as recorded";
    case StripSignal::kAcceleration: return "units/s\u00b2";
    case StripSignal::kJerk: return "units/s\u00b3";
    case StripSignal::kAltitude:
    case StripSignal::kAzimuth: return "degrees";
  }
  return "";
}

std::span<const double> strip_signal_values(const measures::TrialSignals& measured, StripSignal signal,
                                            const std::string& source) {
  switch (signal) {
    case StripSignal::kSpeed: return measured.speed;
    case StripSignal::kVx: return measured.vx;
    case StripSignal::kVy: return measured.vy;
    case StripSignal::kAcceleration: return measured.acceleration;
    case StripSignal::kJerk: return measured.jerk;
    case StripSignal::kPressure:
      if (measured.has_pressure) return measured.pressure;
      break;
    case StripSignal::kAltitude:
    case StripSignal::kAzimuth: break;  // no format read so far records the pen's angles
  }
  const std::string where = source.empty() ? "a trial given as a point list" : source;
  throw MoviePlotterError("The strip's signal '" + std::string(strip_signal_name(signal)) +
                          "' is not recorded in " + where + ".");
}

}  // namespace vovirido
