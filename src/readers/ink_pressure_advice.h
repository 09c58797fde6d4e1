#pragma once
// Advice on --black-pressure from a trial's pressures: the ink is faint where every pressure
// lies far below it, and full everywhere (no pressure shows) where every pressure reaches it.
// Many trials with the same advice get one summary with one value that serves them all.

#include <optional>
#include <string>
#include <vector>

#include "readers/point.h"

namespace vovirido {

struct InkPressureAdvice {
  enum class Kind { kFaint, kSaturated };
  Kind kind = Kind::kFaint;
  std::string path;
  double largest = 0;  // the trial's largest pressure: --black-pressure that shades it in full
  double full_ink_pressure = 0;
  std::string text;    // the warning of this trial alone
};

// The advice for one trial's drawn samples; none when its ink shades by pressure as it should,
// without pressures, or without a full-ink pressure (0).
std::optional<InkPressureAdvice> ink_pressure_advice(const std::string& path, const TrialPoints& points,
                                                     bool has_pressure, double full_ink_pressure);

// `warnings` with the advice of many trials of one kind replaced, at its first place, by one
// summary; advice of a kind only one trial has stays that trial's warning.
std::vector<std::string> summarised_warnings(std::vector<std::string> warnings,
                                             const std::vector<InkPressureAdvice>& advice);

}  // namespace vovirido
