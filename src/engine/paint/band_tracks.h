#pragma once
// The kinematics strip's band tracks: one row per level of the segments shown, between the
// panels and the seconds, each segment a bar over its time on the strip's time axis, its label
// on it where it fits. The shown level's bars take their ink's colours; the other levels' take
// two greys in turn, so that neighbouring bars part.

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/look/colour_scale.h"
#include "engine/prepare/trial_segments.h"
#include "engine/prepare/strip_layout.h"

namespace vovirido {

struct PreparedTrial;

// One segment's bar on its track: columns [left, right) of the strip, its colour written.
struct BandBar {
  double left = 0, right = 0;
  Rgb colour{};
  std::string label;
};

// The colours of a track's segments (in their order): the ink's on the shown level's track,
// else the two greys in turn in time order. The replay page's tracks take them too.
std::vector<Rgb> band_colours(const std::vector<ShownSegment>& segments, bool shown, bool invert);

// The bars of track `track` of the trial, whose time axis runs from 0 to `duration` seconds
// (strip_duration); segments wholly off that axis have none.
std::vector<BandBar> band_bars(const PreparedTrial& trial, const StripLayout& layout, std::size_t track,
                               double duration, bool invert);

// Paints every track of the trial: written (`solid`) in the bars' colours, else faint.
void paint_band_tracks(cairo_t* cr, const PreparedTrial& trial, const StripLayout& layout, double duration,
                       bool invert, bool solid);

}  // namespace vovirido
