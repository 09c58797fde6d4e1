/*
 * Looks up strip signals by name or key in the table kStripSignals, and fetches a trial's values
 * through the entry's function.
 */
#include "signals/strip_signals.h"

#include "base/engine_errors.h"

namespace vovirido {
namespace {

// The key serves as the index, which the header's static_assert on the table's order keeps true.
const StripSignalKind& kind_of(StripSignal signal) { return kStripSignals[static_cast<std::size_t>(signal)]; }

}  // namespace

std::optional<StripSignal> strip_signal_named(std::string_view name) {
  for (const StripSignalKind& kind : kStripSignals)
    if (name == kind.name) return kind.key;
  return std::nullopt;
}

bool is_strip_signal(std::string_view name) { return strip_signal_named(name).has_value(); }

std::string_view strip_signals_form() {
  // Built on the first call and kept until the program ends, so the returned view stays valid.
  static const std::string form = [] {
    std::string text = "a comma list of ";
    for (const StripSignalKind& kind : kStripSignals) text += std::string(&kind == kStripSignals ? "" : ", ") + kind.name;
    return text;
  }();
  return form;
}

const char* strip_signal_name(StripSignal signal) { return kind_of(signal).name; }

const char* strip_signal_unit(StripSignal signal) { return kind_of(signal).unit; }

std::span<const double> strip_signal_values(const measures::TrialSignals& measured, StripSignal signal,
                                            const std::string& source) {
  // Tests whether the signal is recorded, not whether the span is empty. The span only borrows the
  // channel's storage.
  if (const StripValues values = kind_of(signal).values(measured)) return *values;
  const std::string where = source.empty() ? "a trial given as a point list" : source;
  throw MoviePlotterError("The strip's signal '" + std::string(strip_signal_name(signal)) +
                          "' is not recorded in " + where + ".");
}

}  // namespace vovirido
