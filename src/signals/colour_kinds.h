#pragma once
// What the ink's colour can show: one entry per kind with its name, the unit its legend
// shows, its value at each drawn sample and the range its scale spans unless one is given.
// A new kind is one more key and one more entry (in the key's order).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "readers/point.h"

namespace vovirido {

// kStroke: the number of the dot's stroke, in the Okabe-Ito palette's order (colour_scale.h).
enum class ColorBy { kPressure, kSpeed, kTime, kDeviation, kStroke };

// What the values of one trial's drawn samples are worked out from.
struct ColourSource {
  const TrialPoints& points;
  std::span<const std::uint8_t> stroke_starts;  // one flag per point; empty: one stroke
  double units_to_engine = 1;                   // engine distance per trajectory unit
  const std::vector<double>* deviations = nullptr;     // from the fitted spiral; null: no fit
  const std::vector<std::uint32_t>* strokes = nullptr;  // each sample's stroke from 0; null: not cut
};

// The values at the scale's two ends when none are given.
enum class DefaultRange {
  kToBlackPressure,   // 0 to black_pressure
  kShare,             // 0 to 1
  kPercentiles,       // the 1st to 99th percentile of all trials' values
  kToPercentile,      // 0 to the 99th percentile
  kStrokeNumbers,     // 1 to the most strokes of a trial, whatever range is given: a number names its colour
};

struct ColourKind {
  ColorBy key;
  const char* name;  // as --color-by takes it
  const char* unit;  // what the values measure, for the legend
  std::vector<double> (*values)(const ColourSource&);  // one per point
  DefaultRange default_range;
  bool from_spiral_fit = false;  // the trials are fitted to the reference spiral for it
};

namespace colour_values {
// The pressure of each sample.
std::vector<double> pressure(const ColourSource& source);
// The pen's speed in trajectory units per second (engine distance / units_to_engine per
// second), from the sample before it in its stroke, or to the next one for a stroke's first.
std::vector<double> speed(const ColourSource& source);
// The progress through the trial from 0 to 1.
std::vector<double> time(const ColourSource& source);
// The distance from the fitted spiral; zeros without a fit (a trial on its own spiral).
std::vector<double> deviation(const ColourSource& source);
// The stroke's number from 1; zeros when the strokes are not cut.
std::vector<double> stroke(const ColourSource& source);
}  // namespace colour_values

inline constexpr ColourKind kColourKinds[] = {
    {ColorBy::kPressure, "pressure", "pressure", colour_values::pressure, DefaultRange::kToBlackPressure},
    {ColorBy::kSpeed, "speed", "units/s", colour_values::speed, DefaultRange::kPercentiles},
    {ColorBy::kTime, "time", "share of trial", colour_values::time, DefaultRange::kShare},
    {ColorBy::kDeviation, "deviation", "units from spiral", colour_values::deviation, DefaultRange::kToPercentile,
     true},
    {ColorBy::kStroke, "stroke", "stroke", colour_values::stroke, DefaultRange::kStrokeNumbers},
};

// The entries stand in their keys' order, so that a key is its entry's index.
constexpr bool kinds_in_key_order() {
  for (std::size_t i = 0; i < std::size(kColourKinds); ++i)
    if (static_cast<std::size_t>(kColourKinds[i].key) != i) return false;
  return true;
}
static_assert(kinds_in_key_order(), "kColourKinds must list the kinds in ColorBy's order");

// Their names, in the same order (the choices of --color-by).
inline constexpr auto kColorByNames = [] {
  std::array<const char*, std::size(kColourKinds)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kColourKinds[i].name;
  return names;
}();

const ColourKind& colour_kind(ColorBy by);
const char* color_by_name(ColorBy by);
// The kind named, or none.
std::optional<ColorBy> color_by_named(std::string_view name);

}  // namespace vovirido
