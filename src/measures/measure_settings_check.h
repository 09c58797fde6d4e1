#pragma once
// The measure settings checked against the limits of the settings table's measuring rows.

#include "signals/measure_settings.h"

namespace vovirido::measures {

// Throws MeasureSettingsError naming the first setting out of range.
void check_measure_settings(const MeasureSettings& settings);

}  // namespace vovirido::measures
