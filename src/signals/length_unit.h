#pragma once
// A unit as a label shows it once lengths are in millimetres (units_per_mm given): the
// trajectory's "units" become "mm", so "units/s" reads "mm/s"; other units stay as they are.

#include <string>
#include <string_view>

namespace vovirido {

inline std::string unit_in_millimetres(std::string_view unit, bool millimetres) {
  constexpr std::string_view kUnits = "units";
  if (!millimetres || !unit.starts_with(kUnits)) return std::string(unit);
  return "mm" + std::string(unit.substr(kUnits.size()));
}

}  // namespace vovirido
