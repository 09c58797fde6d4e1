/*
 * Works out a number per drawn sample for what the ink's colour shows, and finds a kind by its key
 * or name. The value functions are reached through the pointers in kColourKinds; they only read
 * the ColourSource and return a new vector in the samples' order.
 */
#include "signals/colour_kinds.h"

#include <algorithm>
#include <cmath>

namespace vovirido {
namespace colour_values {

std::vector<double> pressure(const ColourSource& source) {
  std::vector<double> values;
  values.reserve(source.points.size());
  for (const Point& p : source.points) values.push_back(p.z);
  return values;
}

// Works in two passes: first the speed of each step that can be measured, with NaN for the rest,
// then a value for every sample, borrowed from a neighbour where its own step is NaN.
std::vector<double> speed(const ColourSource& source) {
  const TrialPoints& points = source.points;
  const std::span<const std::uint8_t> stroke_starts = source.stroke_starts;
  std::vector<double> values(points.size(), 0.0);
  // The speed of the step from point i-1 to point i; none across a lift or without time.
  std::vector<double> step(points.size(), std::nan(""));
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (i < stroke_starts.size() && stroke_starts[i]) continue;
    const double dt = points[i].t - points[i - 1].t;
    // Written as a negation so that a NaN time is skipped along with repeated and backward ones.
    if (!(dt > 0)) continue;
    const double distance = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // With units_to_engine 10, an engine distance of 50 in 0.5 s is 5 units, so 10 units/s.
    step[i] = distance / source.units_to_engine / dt;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isnan(step[i])) {
      values[i] = step[i];
    } else if (i + 1 < points.size() && !std::isnan(step[i + 1])) {
      // Steps NaN, 4, NaN, 6 give 4, 4, 6, 6. Nothing is borrowed across a lift, since the step
      // into a stroke's first sample stays NaN.
      values[i] = step[i + 1];  // a stroke's first sample moves as its second does
    } else {
      // Going forward, values[i - 1] is already filled.
      values[i] = i > 0 && !(i < stroke_starts.size() && stroke_starts[i]) ? values[i - 1] : 0.0;
    }
  }
  return values;
}

std::vector<double> time(const ColourSource& source) {
  const TrialPoints& points = source.points;
  std::vector<double> values(points.size(), 0.0);
  if (points.empty()) return values;
  double first = points.front().t, last = first;
  for (const Point& p : points) {
    // The extremes are searched for, so times out of order still give shares within 0 to 1: 2, 6,
    // 3 become 0, 1, 0.25.
    first = std::min(first, p.t);
    last = std::max(last, p.t);
  }
  const double duration = last - first;
  for (std::size_t i = 0; i < points.size(); ++i) values[i] = duration > 0 ? (points[i].t - first) / duration : 0.0;
  return values;
}

std::vector<double> deviation(const ColourSource& source) {
  return source.deviations ? *source.deviations : std::vector<double>(source.points.size(), 0.0);
}

std::vector<double> stroke(const ColourSource& source) {
  if (!source.strokes) return std::vector<double>(source.points.size(), 0.0);
  std::vector<double> numbers;
  numbers.reserve(source.strokes->size());
  for (std::uint32_t stroke : *source.strokes) numbers.push_back(stroke + 1.0);
  return numbers;
}

}  // namespace colour_values

// The key is used as an index unchecked, so it must be one of ColorBy's enumerators.
const ColourKind& colour_kind(ColorBy by) { return kColourKinds[static_cast<std::size_t>(by)]; }

const char* color_by_name(ColorBy by) { return colour_kind(by).name; }

std::optional<ColorBy> color_by_named(std::string_view name) {
  for (const ColourKind& kind : kColourKinds)
    if (name == kind.name) return kind.key;
  return std::nullopt;
}

}  // namespace vovirido
