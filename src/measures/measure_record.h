#pragma once
// What a measure table holds, kept beside it as JSON (the table itself stays plain CSV): the
// unit of each measure column, the settings that measured and read the trials, and the trial
// files, so a reader can tell later what the numbers are.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "measures/measure_run.h"

namespace vovirido::measures {

// The unit of a measure column: "s", "mm" or "units" (the trajectory's, without units_per_mm),
// their rates ("mm/s", "mm/s^2", "mm/s^3"), "pressure" (as recorded) or "" (counts and ratios).
// None for label columns (file, trial, kind, a segment's level, label and parent, a trials.csv's
// columns).
std::optional<std::string> column_unit(std::string_view column, bool millimetres);

// {"program", "version", "settings" (measuring, and "recordings": how trials were read),
// "trials" (as provenance.h records files), "per", "units" (column: unit, each measure column
// of the table in order)}.
nlohmann::ordered_json measure_record(std::string_view program, const MeasureRequest& request);

}  // namespace vovirido::measures
