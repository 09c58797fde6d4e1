/*
 * Walks the settings table and holds each measuring row's number to that row's limit, throwing at
 * the first one not admitted. The overload is picked by the type of the row's field, so the limits
 * live in the table and not here. A rule that joins two settings follows the loop, so a number out
 * of range is reported before it.
 */
#include "measures/measure_settings_check.h"

#include <string>
#include <variant>

#include "base/number_text.h"
#include "settings/settings_table.h"

namespace vovirido::measures {

namespace {

// Checks a number setting against its row's limit; the message names the command's option.
struct CheckMeasureSetting {
  const SettingRow& row;
  const MeasureSettings& settings;

  void number(double value) const {
    // A row without a limit takes every number.
    if (row.limit && !row.limit->admits(value)) {
      throw MeasureSettingsError(std::string(row.option) + " " + std::string(row.requirement) + ", not " +
                                 shortest_text(value));
    }
  }
  void operator()(SettingField<double> f) const { number(f.of(settings)); }
  void operator()(SettingField<std::optional<double>> f) const {
    // An optional setting left unset has no value to hold to the limit.
    if (f.of(settings)) number(*f.of(settings));
  }
  // Choices hold one of their names by their type.
  template <class Other>
  void operator()(SettingField<Other>) const {}
};

}  // namespace

void check_measure_settings(const MeasureSettings& s) {
  for (const SettingRow& row : settings_table()) {
    if (row.group == SettingGroup::kMeasuring) std::visit(CheckMeasureSetting{row, s}, row.value);
  }
  if (s.like_handwriting_features() && s.segment != Segmentation::kLifts) {
    throw MeasureSettingsError("--like handwriting-features cuts strokes at pen lifts only, as that library does: "
                               "leave out --segment " + to_string(s.segment));
  }
}

}  // namespace vovirido::measures
