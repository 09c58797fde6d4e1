/*
 * Builds the JSON that describes a measure table: its settings, trial files and column units.
 * measure_record first gathers the measuring and reading settings, hands them with the file names
 * to provenance_record, then adds what the rows stand for and the units. The units come from
 * column_unit, which looks a column's name up in a fixed list of dimensions and spells the
 * dimension out in the chosen length unit. Objects are ordered JSON, so keys stay in the order
 * they are added.
 */
#include "measures/measure_record.h"

#include <utility>

#include "settings/provenance.h"
#include "settings/settings_table.h"

namespace vovirido::measures {
namespace {

// What a column's values measure, apart from the length unit, which is only known per request.
enum class Dimension { kNone, kTime, kLength, kSpeed, kAcceleration, kJerk, kPressure };

struct ColumnDimension {
  std::string_view column;
  Dimension dimension;
};

// Columns of the same name mean the same in every table (a stroke's width, a trial's width).
constexpr ColumnDimension kColumnDimensions[] = {
    {"duration", Dimension::kTime}, {"duration_on_surface", Dimension::kTime}, {"duration_in_air", Dimension::kTime},
    {"start", Dimension::kTime}, {"end", Dimension::kTime}, {"pause_time", Dimension::kTime},
    {"pause_before", Dimension::kTime},
    {"time", Dimension::kTime},
    {"path_length", Dimension::kLength}, {"length", Dimension::kLength}, {"width", Dimension::kLength},
    {"height", Dimension::kLength}, {"x", Dimension::kLength}, {"y", Dimension::kLength},
    {"spiral_a", Dimension::kLength}, {"spiral_centre_x", Dimension::kLength},
    {"spiral_centre_y", Dimension::kLength}, {"deviation_mean", Dimension::kLength},
    {"deviation_max", Dimension::kLength}, {"hausdorff", Dimension::kLength},
    {"speed_mean", Dimension::kSpeed}, {"speed_median", Dimension::kSpeed}, {"speed_sd", Dimension::kSpeed},
    {"speed_max", Dimension::kSpeed}, {"speed", Dimension::kSpeed}, {"vx", Dimension::kSpeed},
    {"vy", Dimension::kSpeed},
    {"acceleration_mean", Dimension::kAcceleration}, {"acceleration_sd", Dimension::kAcceleration},
    {"acceleration", Dimension::kAcceleration},
    {"jerk_mean", Dimension::kJerk}, {"jerk", Dimension::kJerk},
    {"pressure_mean", Dimension::kPressure}, {"pressure_sd", Dimension::kPressure},
    {"pressure", Dimension::kPressure},
    {"strokes", Dimension::kNone}, {"interruptions", Dimension::kNone}, {"speed_cv", Dimension::kNone},
    {"ncv", Dimension::kNone}, {"nca", Dimension::kNone}, {"pauses", Dimension::kNone},
    {"samples", Dimension::kNone}, {"samples_in_air", Dimension::kNone}, {"stroke", Dimension::kNone},
    {"pen", Dimension::kNone},
    // The spiral's growth per turn of a radian: a length, the radian having none.
    {"spiral_b", Dimension::kLength},
};

// Must equal the row's name in the settings table, or the test for its default below no longer
// applies.
constexpr std::string_view kLikeRow = "like";

}  // namespace

// Builds rates on the length unit: speed_mean gives "mm/s" with millimetres and "units/s" without.
std::optional<std::string> column_unit(std::string_view column, bool millimetres) {
  const std::string length = millimetres ? "mm" : "units";
  for (const ColumnDimension& known : kColumnDimensions) {
    if (known.column != column) continue;
    switch (known.dimension) {
      case Dimension::kNone: return "";
      case Dimension::kTime: return "s";
      case Dimension::kLength: return length;
      case Dimension::kSpeed: return length + "/s";
      case Dimension::kAcceleration: return length + "/s^2";
      case Dimension::kJerk: return length + "/s^3";
      case Dimension::kPressure: return "pressure";
    }
  }
  // Reached only when no name matched. This differs from "", which is a known column without a
  // unit.
  return std::nullopt;
}

nlohmann::ordered_json measure_record(std::string_view program, const MeasureRequest& request) {
  // The settings table reads its rows from a MovieSettings, so the request's two parts are copied
  // into one; the rest keeps its defaults.
  MovieSettings settings;
  settings.recordings = request.reading;
  settings.measuring = request.settings;
  nlohmann::ordered_json measuring = nlohmann::ordered_json::object();
  for (const SettingRow& row : settings_table()) {
    if (row.group != SettingGroup::kMeasuring) continue;
    // Recorded when asked for, so that the records of runs by this tool's own definitions stay as they were.
    if (row.name == kLikeRow && holds_default(row, settings)) continue;
    measuring[std::string(row.name)] = setting_value_record(row, settings);
  }
  // Only the reading settings are taken from the full record; they follow the measuring rows.
  measuring["recordings"] = settings_record(settings)["recordings"];

  std::vector<std::string> files;
  for (const TrialGroup& group : request.groups) {
    for (const std::string& file : group.files) {
      // A trial from no file has an empty name and nothing to record.
      if (!file.empty()) files.push_back(file);
    }
  }
  nlohmann::ordered_json record = provenance_record(program, std::move(measuring), files);
  record["per"] = to_string(request.per);
  nlohmann::ordered_json units = nlohmann::ordered_json::object();
  // No label columns are passed, since group and trials.csv columns have no unit to give.
  for (const std::string& column : table_columns(request.per, {}, request.settings.spiral())) {
    // Tests for a value, not for text: "strokes" is written with "", while a column that
    // column_unit does not know is left out.
    if (const std::optional<std::string> unit = column_unit(column, request.settings.units_per_mm.has_value()))
      units[column] = *unit;
  }
  record["units"] = std::move(units);
  return record;
}

}  // namespace vovirido::measures
