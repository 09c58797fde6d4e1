/*
 * Expands the ranges without pressure into one flag per sample, which marking and counting both
 * consult before judging a pressure.
 */
#include "readers/pen_state.h"

namespace vovirido {

std::vector<bool> pressure_recorded(const RecordedTrial& trial) {
  std::vector<bool> recorded(trial.samples.size(), trial.has_pressure);
  if (!trial.has_pressure) return recorded;
  for (const auto& [first, end] : trial.without_pressure) {
    // With 5 samples, a range [3, 9) clears 3 and 4 and stops at the vector's end.
    for (std::size_t i = first; i < end && i < recorded.size(); ++i) recorded[i] = false;
  }
  return recorded;
}

void apply_lift_rule(RecordedTrial& trial) {
  const std::vector<bool> recorded = pressure_recorded(trial);
  for (std::size_t i = 0; i < trial.samples.size(); ++i) {
    RecordedSample& s = trial.samples[i];
    // Only ever clears the flag, so a repeated call changes nothing.
    if (recorded[i] && !presses(s.pressure)) s.on_surface = false;
  }
}

std::size_t samples_on_surface_by_rule(const RecordedTrial& trial) {
  const std::vector<bool> recorded = pressure_recorded(trial);
  std::size_t count = 0;
  for (std::size_t i = 0; i < trial.samples.size(); ++i) {
    const RecordedSample& s = trial.samples[i];
    // Gives the same count before and after apply_lift_rule.
    if (s.on_surface && (!recorded[i] || presses(s.pressure))) ++count;
  }
  return count;
}

}  // namespace vovirido
