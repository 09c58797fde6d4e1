#pragma once
// The look of every picture, decided once: the palette, the research view's colours, the
// radii of dots and marks, line widths and dashes. The scene, the kinematics strip, overlays
// and figures paint with these, and the replay page's player is given them as text
// (engine/page/page_look.h), so a movie, a figure and a page look alike.
//
// Frames are compared byte for byte between versions: each value and each formula here keeps
// the exact arithmetic the pictures were drawn with.
//
// Sizes are in movie pixels (one per point, 72 dpi): a frame at another resolution draws them
// scaled with everything else (PlotGeometry::pixel_scale).

#include <array>
#include <cmath>
#include <cstddef>

#include "engine/look/colour_scale.h"

namespace vovirido {

// The colours of overlaid trials and of strokes (level_colours), in order: the Okabe-Ito
// palette, distinct for the common kinds of colour blindness (orange, sky blue, bluish green,
// yellow, blue, vermillion, reddish purple, black). More trials or strokes start it again.
inline constexpr std::array<Rgb, 8> kOverlayColours{{
    {0xE6 / 255.0, 0x9F / 255.0, 0x00 / 255.0},
    {0x56 / 255.0, 0xB4 / 255.0, 0xE9 / 255.0},
    {0x00 / 255.0, 0x9E / 255.0, 0x73 / 255.0},
    {0xF0 / 255.0, 0xE4 / 255.0, 0x42 / 255.0},
    {0x00 / 255.0, 0x72 / 255.0, 0xB2 / 255.0},
    {0xD5 / 255.0, 0x5E / 255.0, 0x00 / 255.0},
    {0xCC / 255.0, 0x79 / 255.0, 0xA7 / 255.0},
    {0x00 / 255.0, 0x00 / 255.0, 0x00 / 255.0},
}};

// The colour of the group's `k`th trial, from 0.
inline const Rgb& overlay_colour(std::size_t k) { return kOverlayColours[k % kOverlayColours.size()]; }

// The research view's colours, from the palette.
inline constexpr Rgb kPauseColour = kOverlayColours[5];        // vermillion: pause circles and bars
inline constexpr Rgb kPenTipColour = kOverlayColours[2];       // bluish green
inline constexpr Rgb kStripCursorColour = kOverlayColours[0];  // orange
// The pen tip's and the pause marks' colours, together.
struct MarkColours {
  Rgb pen_tip = kPenTipColour;
  Rgb pause = kPauseColour;
};
// With the ink coloured by category (the strokes), the palette's colours name strokes: the
// research marks turn to greys of their own, told apart by their shapes (a filled disc twice
// a dot, open circles, small dots and dashes), light enough to leave the black stroke apart.
inline constexpr MarkColours kCategoricalMarkColours{.pen_tip = {0.35, 0.35, 0.35}, .pause = {0.5, 0.5, 0.5}};
inline constexpr Rgb kCategoricalInAirColour{0.65, 0.65, 0.65};
// The in-air marks' colour of a style made without settings: the sky blue to three places
// (the settings give it exactly, as --in-air-color's default #56B4E9).
inline constexpr Rgb kInAirColourRounded{0.337, 0.706, 0.914};

// Radii in movie pixels, from the dot area in square points.
inline double dot_radius(double point_size) { return std::sqrt(point_size) / 2; }
// A hover dot has a third of an ink dot's area.
inline double air_dot_radius(double point_size) { return std::sqrt(point_size / 3) / 2; }
// The pen tip is twice a dot's diameter, so it stands out of the ink beneath it.
inline constexpr double kPenTipRadiusInDots = 2;
inline double pen_tip_radius(double point_size) { return kPenTipRadiusInDots * dot_radius(point_size); }
// A pause circle has twice a dot's radius at the pause threshold, its area growing with the pause.
inline double pause_mark_radius(double point_size, double pause_over_threshold) {
  return 2 * dot_radius(point_size) * std::sqrt(pause_over_threshold);
}
// Half a cut tick's length: well beyond a dot on both sides of the stroke.
inline double cut_tick_half_length(double point_size) { return 3 * dot_radius(point_size) + 2; }

// A hover dot's opacity: whole at the trial's lowest hover height, kHoverPalest at its highest,
// so that the higher the pen, the paler its dot.
inline constexpr double kHoverPalest = 0.2;
inline double hover_opacity(std::uint8_t paleness) { return 1 - (1 - kHoverPalest) * paleness / 255.0; }
// The legend's entry for it: three hover dots from low to high, paling towards this word (the
// legend's column is narrow).
inline constexpr const char* kHoverLegendText = "higher";

// Line widths (movie pixels) and dashes.
inline constexpr double kJumpLineWidth = 0.75;  // the in-air layer's dashed jump lines
inline constexpr std::array<double, 2> kJumpLineDashes{3, 2};
inline constexpr double kPauseCircleWidth = 1;
inline constexpr double kCutTickWidth = 1;
inline constexpr double kPenTipAirWidth = 1.5;  // the hollow pen tip of a pen in the air
inline constexpr double kStripCurveWidth = 1;
inline constexpr double kLegendFrameWidth = 1;

// Texts, in points.
inline constexpr double kClockFontSize = 8;

// The kinematics strip's band tracks, one per level of the segments shown, between its panels
// and its seconds: each segment a bar over its time, the shown level's bars in their ink's
// colours (segment_level_colours), the other levels' in two greys taken in turn so that
// neighbours part, each label written on its bar where it fits.
inline constexpr int kBandTrackRows = 11;    // a track's height, its bars a row short of it at top and foot
inline constexpr double kBandFontSize = 7;   // the labels and the level's name left of the track
inline constexpr double kBandLabelPadding = 2;  // columns a label keeps clear of its bar's ends
// The other levels' greys, 0 black .. 1 white, on a white background and inverted.
inline constexpr std::array<double, 2> kBandGreys{0.62, 0.8};
inline constexpr std::array<double, 2> kBandGreysInverted{0.42, 0.27};
// Not yet written, a bar takes this share of the background (as the faint curve does).
inline constexpr double kBandFaintShare = 0.6;
// The cursor crosses the tracks in the strip's ink (strip_colours), not in its orange, which is
// the first segment's colour: in movies, figures and pages alike.

// A label is white on a bar darker than this luminance, else black.
inline constexpr double kBandDarkBar = 0.45;
inline double band_luminance(const Rgb& colour) { return 0.2126 * colour[0] + 0.7152 * colour[1] + 0.0722 * colour[2]; }

// The canvas added right of the plot area for a legend: the colour bar's, or the overlaid
// trials' names; the legend starts this far right of the plot area.
inline constexpr double kLegendWidthInches = 1.0;
inline constexpr double kLegendGapInches = 0.15;
// The reference template's thin grey line, clearly lighter than full ink on either scheme.
inline constexpr double kTemplateLineWidth = 0.75;

// The annotation page's tracks: one row per level under the picture, its name in a column at
// the left; the segments' bars in the palette's colours in turn (as the ink shows segments),
// the chosen one outlined, and its samples ringed in the picture. The cursor crosses them in
// the page's ink, as the strip's crosses the band tracks.
inline constexpr double kTrackRowPixels = 22;
inline constexpr double kTrackNameColumnPixels = 110;
inline constexpr double kTrackEdgeGrabPixels = 5;  // how near a bar's edge a press takes the edge
inline constexpr Rgb kTrackChosenColour = kOverlayColours[7];
inline constexpr Rgb kTrackSelectionColour = kOverlayColours[4];
inline constexpr Rgb kChosenSampleRingColour = kOverlayColours[6];  // reddish purple, apart from ink and marks
inline constexpr double kChosenSampleRingWidth = 1;
inline double template_line_grey(bool invert) { return invert ? 0.45 : 0.6; }

}  // namespace vovirido
