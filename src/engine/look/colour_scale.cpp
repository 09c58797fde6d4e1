/*
 * Turns the values of drawn samples into ink colours by way of a level from 0 to 255.
 * sample_values gets a trial's numbers, colour_scale picks one range over all trials, scale_level
 * places a value in it, and level_colours gives the colour of each level. Strokes and segments
 * have level functions of their own, whose wrap-around must match the order in which the colours
 * are laid out.
 */
#include "engine/look/colour_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/number_text.h"
#include "engine/look/colormap_tables.h"
#include "engine/look/look.h"

namespace vovirido {

std::array<Rgb, 256> colormap_colours(Colormap map, double background, double ink) {
  std::array<Rgb, 256> colours{};
  const std::array<std::array<float, 3>, 256>* table = nullptr;
  switch (map) {
    case Colormap::kGrey:
      for (int level = 0; level < 256; ++level) {
        // Level s lies s/255 of the way from the background to the ink, as the plain movie shades.
        const double grey = background + (ink - background) * (level / 255.0);
        colours[static_cast<std::size_t>(level)] = {grey, grey, grey};
      }
      return colours;
    case Colormap::kViridis: table = &kViridisTable; break;
    case Colormap::kCividis: table = &kCividisTable; break;
    case Colormap::kMagma: table = &kMagmaTable; break;
  }
  for (std::size_t level = 0; level < 256; ++level) {
    colours[level] = {(*table)[level][0], (*table)[level][1], (*table)[level][2]};
  }
  return colours;
}

std::array<Rgb, 256> level_colours(ColorBy by, Colormap map, double background, double ink) {
  if (by != ColorBy::kStroke) return colormap_colours(map, background, ink);
  std::array<Rgb, 256> colours{};
  for (std::size_t level = 0; level < colours.size(); ++level) {
    const std::size_t k = level % kOverlayColours.size();
    // The last palette entry gives way to the ink: with ink 1, level 7 is white.
    colours[level] = k + 1 == kOverlayColours.size() ? Rgb{ink, ink, ink} : kOverlayColours[k];
  }
  return colours;
}

bool plain_grey_levels(ColorBy by, Colormap map) { return map == Colormap::kGrey && by != ColorBy::kStroke; }

std::uint8_t stroke_level(std::size_t stroke) { return static_cast<std::uint8_t>(stroke % kOverlayColours.size()); }

// The remainder is taken before narrowing to eight bits: segment 256 gets level 4, where narrowing
// first would give 0.
std::uint8_t segment_level(std::size_t segment) { return static_cast<std::uint8_t>(segment % kSegmentShadeFloor); }

std::array<Rgb, 256> segment_level_colours(double background, double ink) {
  static_assert(kSegmentShadeFloor + 1 == kOverlayColours.size(), "the palette but its black");
  std::array<Rgb, 256> colours = colormap_colours(Colormap::kGrey, background, ink);
  // Levels 0 to 6 are overwritten and the grey ramp is not shifted, so level 7 is already 7/255 of
  // the way to the ink.
  for (std::size_t level = 0; level < kSegmentShadeFloor; ++level) colours[level] = kOverlayColours[level];
  return colours;
}

std::vector<double> sample_values(ColorBy by, const TrialPoints& points, std::span<const std::uint8_t> stroke_starts,
                                  double units_to_engine) {
  return colour_kind(by).values({.points = points, .stroke_starts = stroke_starts, .units_to_engine = units_to_engine});
}

double percentile(std::vector<double>& values, double share) {
  // Adding 0.5 before floor rounds to the nearest index: 101 values at 0.99 give index 99. With no
  // values, size() - 1 would wrap around.
  const auto rank = static_cast<std::size_t>(std::floor(share * static_cast<double>(values.size() - 1) + 0.5));
  // Puts the right value at rank without sorting everything.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
  return values[rank];
}

ColourScale colour_scale(ColorBy by, const std::vector<std::vector<double>>& values,
                         const std::optional<std::pair<double, double>>& range, double black_pressure) {
  const ColourKind& kind = colour_kind(by);
  ColourScale scale{.by = by, .low = 0, .high = 1, .unit = kind.unit};
  // Tested before range, so a range that was given has no effect on stroke numbers.
  if (kind.default_range == DefaultRange::kStrokeNumbers) {
    scale.low = 1;
    for (const std::vector<double>& trial : values) {
      for (double stroke : trial) scale.high = std::max(scale.high, stroke);
    }
    return scale;
  }
  if (range) {
    scale.low = range->first;
    scale.high = range->second;
    return scale;
  }
  switch (kind.default_range) {
    case DefaultRange::kToBlackPressure: scale.high = black_pressure; break;
    case DefaultRange::kPercentiles:
    case DefaultRange::kToPercentile: {
      std::vector<double> all;
      for (const std::vector<double>& trial : values) all.insert(all.end(), trial.begin(), trial.end());
      if (!all.empty()) {
        // The first call reorders all, which does not affect the second: a percentile depends on
        // the values, not on their order.
        scale.low = kind.default_range == DefaultRange::kToPercentile ? 0 : percentile(all, 0.01);
        scale.high = percentile(all, 0.99);
      }
      break;
    }
    case DefaultRange::kShare:
    case DefaultRange::kStrokeNumbers: break;
  }
  return scale;
}

std::string plain_number_text(double value) {
  char text[32];
  // Three digits, without an exponent below a million; no "-0".
  if (value == 0) value = 0;
  std::snprintf(text, sizeof text, std::fabs(value) >= 1000 && std::fabs(value) < 1e6 ? "%.0f" : "%.3g", value);
  return text;
}

bool colour_shows_strip_signal(ColorBy by, std::string_view strip) { return by == ColorBy::kSpeed && strip == "speed"; }

std::uint8_t scale_level(const ColourScale& scale, double value) {
  // Avoids dividing by zero when the range has no width, as when no trial has more than one
  // stroke: low and high are both 1, and stroke 1 gets 255.
  if (!(scale.high > scale.low)) return value >= scale.high ? 255 : 0;
  const double share = std::clamp((value - scale.low) / (scale.high - scale.low), 0.0, 1.0);
  return static_cast<std::uint8_t>(round_half_even(share * 255));
}

std::uint8_t pressure_shade(double pressure, double black_pressure) {
  // A negative pressure shows as background, as the shade's colour would be clipped to it.
  const double shade = round_half_even(std::min(pressure, black_pressure) / black_pressure * 255);
  return static_cast<std::uint8_t>(std::clamp(shade, 0.0, 255.0));
}

}  // namespace vovirido
