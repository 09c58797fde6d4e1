/*
 * Maps a trial's segments to coloured bars on the strip's time axis and paints them with cairo.
 * For each track paint_band_tracks asks band_bars for the bars, and band_bars takes their colours
 * from band_colours. Nothing is kept between calls, and the solid and the faint painting share the
 * same columns, so a solid bar covers its faint one exactly.
 */
#include "engine/paint/band_tracks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "engine/look/look.h"
#include "engine/paint/kinematics_strip.h"
#include "engine/prepare/prepared_trials.h"

namespace vovirido {
namespace {

// Share 0 keeps the colour and 1 gives the background: a channel of 0.2 on background 1 with share
// 0.75 becomes 0.05 + 0.75 = 0.8.
Rgb mixed(const Rgb& colour, double background, double share) {
  Rgb out;
  for (std::size_t c = 0; c < 3; ++c) out[c] = colour[c] * (1 - share) + background * share;
  return out;
}

// The rank of each segment in time order (by start, then end), so greys alternate in time
// whatever the file's order.
std::vector<std::size_t> time_ranks(const std::vector<ShownSegment>& segments) {
  std::vector<std::size_t> order(segments.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable, so segments with equal start and end keep their order in the list and the greys come
  // out the same on every run.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return segments[a].start < segments[b].start || (segments[a].start == segments[b].start && segments[a].end < segments[b].end);
  });
  std::vector<std::size_t> ranks(segments.size());
  // Inverts the permutation: starts of 5, 1 and 3 give the order 1, 2, 0 and so the ranks 2, 0, 1.
  for (std::size_t r = 0; r < order.size(); ++r) ranks[order[r]] = r;
  return ranks;
}

}  // namespace

std::vector<Rgb> band_colours(const std::vector<ShownSegment>& segments, bool shown, bool invert) {
  const StripColours colours = strip_colours(invert);
  const std::array<Rgb, 256> palette = segment_level_colours(colours.background, colours.ink);
  const std::array<double, 2>& greys = invert ? kBandGreysInverted : kBandGreys;
  const std::vector<std::size_t> ranks = time_ranks(segments);
  std::vector<Rgb> out;
  out.reserve(segments.size());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const double grey = greys[ranks[k] % greys.size()];
    // The ink's colours go by the segment's place in the list, the greys by its rank in time.
    out.push_back(shown ? palette[segment_level(k)] : Rgb{grey, grey, grey});
  }
  return out;
}

std::vector<BandBar> band_bars(const PreparedTrial& trial, const StripLayout& layout, std::size_t track,
                               double duration, bool invert) {
  std::vector<BandBar> bars;
  if (track >= trial.segment_tracks.size()) return bars;
  const std::vector<ShownSegment>& segments = trial.segment_tracks[track];
  const std::vector<Rgb> colours = band_colours(segments, track == layout.shown_track, invert);
  const double left = layout.left, right = layout.right;
  const auto column = [&](double t) {
    // Times beyond the axis are clamped to its ends, and a duration of 0 puts everything at the
    // left edge instead of dividing by zero.
    return duration > 0 ? left + std::clamp(t / duration, 0.0, 1.0) * (right - left) : left;
  };
  for (std::size_t k = 0; k < segments.size(); ++k) {
    // On the strip's clock: the trial's recorded clock less its start, as the ink's colours are.
    const double from = segments[k].start - trial.placement.start, to = segments[k].end - trial.placement.start;
    if (to < 0 || from > duration) continue;
    // Both limits keep a bar at least one column wide and inside the axis. With right at 240, a
    // segment that starts and ends at the axis' end rounds to column 240, is moved back to 239 and
    // ends at 240.
    const double x0 = std::min(std::round(column(from)), right - 1);
    const double x1 = std::max(x0 + 1, std::round(column(to)));
    bars.push_back({.left = x0, .right = std::min(x1, right), .colour = colours[k], .label = segments[k].label});
  }
  return bars;
}

void paint_band_tracks(cairo_t* cr, const PreparedTrial& trial, const StripLayout& layout, double duration,
                       bool invert, bool solid) {
  const StripColours colours = strip_colours(invert);
  cairo_save(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kBandFontSize);
  for (std::size_t track = 0; track < layout.tracks.size(); ++track) {
    const double top = layout.tracks_top() + static_cast<double>(track) * kBandTrackRows;
    const double baseline = top + kBandTrackRows / 2.0 + 2.5;
    for (const BandBar& bar : band_bars(trial, layout, track, duration, invert)) {
      const Rgb colour = solid ? bar.colour : mixed(bar.colour, colours.background, kBandFaintShare);
      cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
      // One row stays free above and below, so the bars of neighbouring tracks do not touch.
      cairo_rectangle(cr, bar.left, top + 1, bar.right - bar.left, kBandTrackRows - 2);
      cairo_fill(cr);
      // Most of thousands of letters on a long trial are too narrow for any text: not measured.
      if (bar.label.empty() || bar.right - bar.left <= 2 * kBandLabelPadding + 1) continue;
      cairo_text_extents_t extents;
      cairo_text_extents(cr, bar.label.c_str(), &extents);
      if (extents.x_advance + 2 * kBandLabelPadding > bar.right - bar.left) continue;
      // Judged by the colour as painted, after any mixing with the background, so a label may be
      // white on the solid bar and black on its faint one.
      const double text = band_luminance(colour) < kBandDarkBar ? 1.0 : 0.0;
      cairo_set_source_rgb(cr, text, text, text);
      cairo_move_to(cr, (bar.left + bar.right - extents.x_advance) / 2, baseline);
      cairo_show_text(cr, bar.label.c_str());
    }
    // The level's name left of its track, clipped to the labels' columns.
    cairo_save(cr);
    cairo_rectangle(cr, layout.left - kStripLabelColumns, top, kStripLabelColumns - 3, kBandTrackRows);
    cairo_clip(cr);
    const double name = track == layout.shown_track ? colours.ink : colours.axis;
    cairo_set_source_rgb(cr, name, name, name);
    cairo_move_to(cr, layout.left - kStripLabelColumns + 2, baseline);
    cairo_show_text(cr, layout.tracks[track].c_str());
    // A cairo clip can only shrink until it is restored, so leaving it on would hide the next
    // track's bars.
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

}  // namespace vovirido
