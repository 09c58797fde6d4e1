#pragma once
// The colour scale of the ink: which value of each drawn sample a colour shows, the range of
// values the scale spans, and the colour of each of its 256 levels.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/movie_settings.h"
#include "readers/point.h"

namespace vovirido {

using Rgb = std::array<double, 3>;  // red, green, blue from 0 to 1

// The colours of the levels 0 to 255 of a colormap; grey runs from `background` (level 0) to
// `ink` (level 255), the others are the published 256-colour tables.
std::array<Rgb, 256> colormap_colours(Colormap map, double background, double ink);

// The colours of the levels 0 to 255 as the ink shows them: by stroke, the Okabe-Ito palette
// in order, level k in colour k mod 8 (its black is the ink, so that it shows on either
// background); otherwise the colormap's.
std::array<Rgb, 256> level_colours(ColorBy by, Colormap map, double background, double ink);
// Whether those colours are the plain grey shading from background to ink.
bool plain_grey_levels(ColorBy by, Colormap map);
// The level of the dot of stroke `stroke` (from 0).
std::uint8_t stroke_level(std::size_t stroke);

// With the segments shown, the lowest levels are the palette's colours but its black (which
// would read as ink outside every segment), one per segment in turn; the levels from
// kSegmentShadeFloor up are the plain grey shading.
inline constexpr std::uint8_t kSegmentShadeFloor = 7;
// The level of the dot of the trial's segment `segment` (from 0).
std::uint8_t segment_level(std::size_t segment);
// The colours of the levels 0 to 255 with the segments shown.
std::array<Rgb, 256> segment_level_colours(double background, double ink);

struct ColourScale {
  ColorBy by = ColorBy::kPressure;
  double low = 0;   // the value of level 0; by stroke: the first stroke's number, 1
  double high = 1;  // the value of level 255; by stroke: the most strokes of a trial
  std::string unit;  // what the values measure, for the legend
  // With the segments shown: the legend's label of each of their colours, and `unit` their level.
  std::vector<std::string> swatch_labels;
  // Whether the legend writes its numbers as the strip does (plain_number_text): when a strip
  // panel shows the same signal, over this same range, so the two read alike.
  bool strip_labels = false;
  // Whether hovering samples are drawn paler the higher the pen (some trial records heights
  // that differ): the legend says so.
  bool hover_heights = false;
};

// A number as the strip's labels write it: three digits, without an exponent below a million.
std::string plain_number_text(double value);

// Whether the strip's signal `strip` is the signal the colour scale `by` shows (speed: both in
// trajectory units per second). Pressure is left out: its colouring is the plain movie's.
bool colour_shows_strip_signal(ColorBy by, std::string_view strip);

// The value each drawn sample of one trial shows (its kind's values, colour_kinds.h) from the
// samples alone. `stroke_starts` holds one flag per point; empty: one stroke. The deviation
// from the reference spiral comes from its fit (spiral_template.h), the stroke numbers from
// the trial's strokes (trial_strokes.h): zeros here.
std::vector<double> sample_values(ColorBy by, const TrialPoints& points, std::span<const std::uint8_t> stroke_starts,
                                  double units_to_engine);

// The scale over every trial's values: `range` when given, else the kind's default range
// (by stroke: always its numbers).
ColourScale colour_scale(ColorBy by, const std::vector<std::vector<double>>& values,
                         const std::optional<std::pair<double, double>>& range, double black_pressure);

// The level (0-255) of a value on the scale; values beyond its ends take the end's level.
std::uint8_t scale_level(const ColourScale& scale, double value);

// The ink shade of a pressure as the plain movie shows it: 255 at black_pressure and above.
std::uint8_t pressure_shade(double pressure, double black_pressure);

// The value below which `share` of the values lie (nearest rank); reorders them. Not empty.
double percentile(std::vector<double>& values, double share);

}  // namespace vovirido
