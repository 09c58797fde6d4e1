/*
 * Paints one trial's signals as curves over a shared time axis and keeps the strip under a movie's
 * frame in step with the drawing. Starting a trial paints the whole strip twice, once faint and
 * once solid; the calls that set the time, the hold or the blank state then only record what
 * should be seen. The update call compares that with what it last wrote and copies the differing
 * columns into the frame's pixels. Figures go through the same painting routine straight onto
 * their own Cairo target. The free functions at the end turn a trial into the spans, labels and
 * thinned curves that are painted.
 */
#include "engine/paint/kinematics_strip.h"
#include "signals/length_unit.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "base/engine_errors.h"
#include "engine/look/colour_scale.h"
#include "engine/paint/band_tracks.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"

namespace vovirido {
namespace {

// Samples further apart than this many of the trial's usual sampling intervals leave a gap.
constexpr double kGapInSamplingIntervals = 10;
// A vector strip's curve keeps the samples of 8 columns per movie pixel (576 dpi).
constexpr double kVectorCurvePixelScale = 8;

// The median time between successive samples; infinite for fewer than two samples.
double typical_time_step(std::span<const double> times) {
  // Steps of zero or less are left out, so repeated times cannot pull the median down. When no
  // step remains the result is infinite, and a gap threshold made from it is never exceeded.
  std::vector<double> steps;
  steps.reserve(times.size());
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (times[i] > times[i - 1]) steps.push_back(times[i] - times[i - 1]);
  }
  if (steps.empty()) return std::numeric_limits<double>::infinity();
  // With an even number of steps this is the upper of the two middle ones: of 5, 7, 8 and 200 it
  // gives 8. A long break in the recording therefore hardly moves it, as it would a mean.
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle;
}

std::string value_text(double value) { return plain_number_text(value); }

// The step between the time axis' labels: 1, 2 or 5 times a power of ten, about `wanted` labels.
double label_step(double duration, int wanted) {
  // A duration of zero has no logarithm to take; any positive step will do, as only the label at 0
  // is then made.
  if (!(duration > 0)) return 1;
  // For 7 s and 4 labels, raw is 1.75 and power 1, so the factor 2 is the first to reach it:
  // labels at 0, 2, 4 and 6.
  const double raw = duration / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  // Reached when raw lies above 5 times the power: 0.075 has the power 0.01 and gets the step 0.1.
  return 10 * power;
}

// The samples of one column of a curve: its first, lowest, highest and last point.
struct ColumnRun {
  // A sample's index, its time, and its height as a share of the panel's range, from 0 at the low
  // end to 1 at the high.
  struct At {
    std::size_t i = 0;
    double t = 0, share = 0;
  };
  // Counted in the curve's own columns, of which there may be several to a movie pixel.
  long column = 0;
  std::size_t points = 0;
  // Whether the line is lifted before this run, rather than joined to the run before it.
  bool starts_line = true;
  At first, low, high, last;

  // Leaves the points alone: the caller has set their count to 0, and the first add then
  // overwrites all four kept ones.
  void start(long at_column, bool breaks) {
    column = at_column;
    starts_line = breaks;
  }
  void add(std::size_t i, double t, double share) {
    const At at{i, t, share};
    if (points == 0) first = low = high = at;
    // Strict comparisons keep the earliest of equal samples, so a flat run has its first point as
    // both lowest and highest.
    if (share < low.share) low = at;
    if (share > high.share) high = at;
    last = at;
    ++points;
  }
  // The kept points in the order they were written, each once.
  void append_to(StripCurve& curve) const {
    // Sorting by index puts a sample kept in two roles next to itself, where the loop skips it. If
    // samples 4 to 9 have their lowest at 4 and highest at 7, the list 4, 4, 7, 9 is written as 4,
    // 7, 9.
    std::vector<At> kept{first, low, high, last};
    std::sort(kept.begin(), kept.end(), [](const At& a, const At& b) { return a.i < b.i; });
    for (std::size_t k = 0; k < kept.size(); ++k) {
      if (k > 0 && kept[k].i == kept[k - 1].i) continue;
      curve.times.push_back(kept[k].t);
      curve.shares.push_back(kept[k].share);
      // Only the run's first point can lift the line; the others continue it.
      curve.starts.push_back(k == 0 && starts_line ? 1 : 0);
    }
  }
};

// One point per pixel column would do; a 100,000-point path would take Cairo minutes.
int curve_columns_per_pixel(double pixel_scale) { return std::max(1, static_cast<int>(std::ceil(pixel_scale))); }

// Pixels per movie pixel of the target: its own on an image, a fine fixed one on a vector
// target (PDF, SVG), whose curves a reader may enlarge.
double target_pixel_scale(cairo_t* cr) {
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) return kVectorCurvePixelScale;
  // The length of a horizontal unit step after the transform, which a rotation leaves unchanged.
  double x = 1, y = 0;
  cairo_user_to_device_distance(cr, &x, &y);
  return std::hypot(x, y);
}

// The share `align` of the text's advance lies left of x: 0 starts the text there, 0.5 centres it
// and 1 ends it there.
void fill_text(cairo_t* cr, const std::string& text, double x, double baseline, double align) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - align * extents.x_advance, baseline);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

// Layout positions are in movie pixels, the frame_ members in pixels of the frame, rounded once
// here so that painting, copying and cursor agree. They read layout_, since the parameter has been
// moved from, so layout_ must be initialised before them. The cursor is at least one pixel wide,
// even at a scale of 0.3.
StripPainter::StripPainter(StripLayout layout, int width, bool invert, std::optional<double> pause_seconds,
                           double pixel_scale)
    : layout_(std::move(layout)),
      width_(width),
      pixel_scale_(pixel_scale),
      frame_width_(frame_pixels(width, pixel_scale)),
      frame_rows_(frame_pixels(layout_.rows, pixel_scale)),
      frame_left_(static_cast<int>(std::lround(layout_.left * pixel_scale))),
      frame_right_(static_cast<int>(std::lround(layout_.right * pixel_scale))),
      frame_panel_rows_(static_cast<int>(
          std::lround(layout_.panel_rows * static_cast<double>(layout_.panels.size()) * pixel_scale))),
      frame_cursor_rows_(static_cast<int>(std::lround(layout_.cursor_rows() * pixel_scale))),
      cursor_width_(std::max(1, static_cast<int>(std::lround(pixel_scale)))),
      invert_(invert),
      pause_seconds_(pause_seconds) {}

StripPainter::~StripPainter() = default;

int StripPainter::cursor_column(double time) const {
  // On an axis 200 pixels wide with a cursor of 1, half the duration gives offset 100, and the end
  // gives 199 instead of 200, which would be past the axis. A trial without duration counts as
  // finished.
  const int span = frame_right_ - frame_left_;
  const double share = duration_ > 0 ? std::clamp(time / duration_, 0.0, 1.0) : 1.0;
  // Within the axis, even on an axis narrower than the cursor (frames of a few pixels).
  return frame_left_ + std::max(0, std::min(span - cursor_width_, static_cast<int>(std::floor(share * span))));
}

// The trial is kept by pointer for painting it again in a figure, so it must outlive its use here.
void StripPainter::start_trial(const PreparedTrial& trial) {
  duration_ = strip_duration(trial);
  for (auto [surface, solid] : {std::pair{&faint_, false}, std::pair{&solid_, true}}) {
    surface->reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame_width_, frame_rows_));
    if (cairo_surface_status(surface->get()) != CAIRO_STATUS_SUCCESS)
      throw MoviePlotterError("The strip cannot be drawn: " +
                              std::string(cairo_status_to_string(cairo_surface_status(surface->get()))));
    // Painted in movie pixels at the frame's resolution.
    if (pixel_scale_ != 1) cairo_surface_set_device_scale(surface->get(), pixel_scale_, pixel_scale_);
    CairoContext cr(cairo_create(surface->get()));
    paint_strip(cr.get(), trial, solid, curve_columns_per_pixel(pixel_scale_));
    // The pixels are later read straight from the surface's memory, so Cairo's pending drawing has
    // to be completed first.
    cairo_surface_flush(surface->get());
  }
  trial_ = &trial;
  blank_ = false;
  solid_end_ = frame_left_;
  cursor_.reset();
  // The surfaces hold new pictures, so even an unchanged column and target must lead to a full
  // copy.
  shown_valid_ = false;
}

// Solid columns end where the cursor begins, so the cursor covers the first columns still to be
// written.
void StripPainter::show_time(double time) {
  if (trial_ == nullptr) return;
  blank_ = false;
  const int column = cursor_column(time);
  solid_end_ = column;
  cursor_ = column;
}

// The curve is solid to the very end, under the cursor too, which rests on the axis' last columns.
void StripPainter::show_hold() {
  if (trial_ == nullptr) return;
  blank_ = false;
  solid_end_ = frame_right_;
  cursor_ = std::max(frame_left_, frame_right_ - cursor_width_);
}

// The trial and its surfaces stay; the next time or hold shown brings the strip back.
void StripPainter::blank() { blank_ = true; }

// Copies columns from `first` up to but not including `end`, at 4 bytes a pixel. Empty ranges are
// ordinary here, as callers split a range without checking its halves. One stride serves both
// sources because they are created with the same size and format.
void StripPainter::copy_columns(std::uint8_t* pixels, int stride, int first, int end,
                                const std::uint8_t* source) const {
  if (first >= end) return;
  const int source_stride = cairo_image_surface_get_stride(solid_.get());
  for (int row = 0; row < frame_rows_; ++row) {
    std::memcpy(pixels + static_cast<std::size_t>(row) * stride + first * 4,
                source + static_cast<std::size_t>(row) * source_stride + first * 4, static_cast<std::size_t>(end - first) * 4);
  }
}

// `pixels` is the top left of the strip's area in the frame. The result tells whether anything was
// written. Between calls the area must keep what was written there, because only differences are
// copied as long as the address stays the same.
bool StripPainter::update(std::uint8_t* pixels, int stride) {
  const bool empty = blank_ || trial_ == nullptr;
  const bool same_target = shown_valid_ && shown_target_ == pixels;
  if (same_target && shown_blank_ == empty && (empty || (shown_solid_end_ == solid_end_ && shown_cursor_ == cursor_)))
    return false;
  if (empty) {
    const auto level = static_cast<std::uint32_t>(std::lround(strip_colours(invert_).background * 255));
    const std::uint32_t word = level << 16 | level << 8 | level;
    for (int row = 0; row < frame_rows_; ++row) {
      for (int column = 0; column < frame_width_; ++column)
        std::memcpy(pixels + static_cast<std::size_t>(row) * stride + column * 4, &word, sizeof word);
    }
    // The shown columns and cursor are not recorded here: after a blank strip the next update
    // copies everything anyway.
    shown_target_ = pixels;
    shown_valid_ = true;
    shown_blank_ = true;
    return true;
  }
  const std::uint8_t* faint = cairo_image_surface_get_data(faint_.get());
  const std::uint8_t* solid = cairo_image_surface_get_data(solid_.get());
  // Starts from a wholly faint strip and records it as such, so that the steps below add the solid
  // part as they would for any other advance.
  if (!same_target || shown_blank_) {
    copy_columns(pixels, stride, 0, frame_width_, faint);
    shown_solid_end_ = frame_left_;
    shown_cursor_.reset();
  }
  // The old cursor's column and the columns written or unwritten since, from their source.
  const auto restore = [&](int first, int end) {
    // Splits the range at the solid end: with that at 120, columns 100 to 129 come solid up to 119
    // and faint from there.
    copy_columns(pixels, stride, first, std::min(end, solid_end_), solid);
    copy_columns(pixels, stride, std::max(first, solid_end_), end, faint);
  };
  // The old cursor has to go before the new one is drawn, as the two may overlap.
  if (shown_cursor_) restore(*shown_cursor_, std::min(*shown_cursor_ + cursor_width_, frame_width_));
  // Works in both directions: going from 100 to 130 turns columns 100 to 129 solid, and going back
  // to 80 turns 80 to 129 faint.
  restore(std::min(shown_solid_end_, solid_end_), std::max(shown_solid_end_, solid_end_));
  if (cursor_) {
    const auto word = static_cast<std::uint32_t>(std::lround(kStripCursorColour[0] * 255)) << 16 |
                      static_cast<std::uint32_t>(std::lround(kStripCursorColour[1] * 255)) << 8 |
                      static_cast<std::uint32_t>(std::lround(kStripCursorColour[2] * 255));
    for (int row = 0; row < std::min(frame_panel_rows_, frame_rows_); ++row) {
      for (int column = *cursor_; column < std::min(*cursor_ + cursor_width_, frame_width_); ++column)
        std::memcpy(pixels + static_cast<std::size_t>(row) * stride + column * 4, &word, sizeof word);
    }
    // Across the band tracks in the ink: the orange is their first segment's colour.
    const auto ink = static_cast<std::uint32_t>(std::lround(strip_colours(invert_).ink * 255));
    const std::uint32_t ink_word = ink << 16 | ink << 8 | ink;
    for (int row = frame_panel_rows_; row < std::min(frame_cursor_rows_, frame_rows_); ++row) {
      for (int column = *cursor_; column < std::min(*cursor_ + cursor_width_, frame_width_); ++column)
        std::memcpy(pixels + static_cast<std::size_t>(row) * stride + column * 4, &ink_word, sizeof ink_word);
    }
  }
  shown_target_ = pixels;
  shown_valid_ = true;
  shown_blank_ = false;
  shown_solid_end_ = solid_end_;
  shown_cursor_ = cursor_;
  return true;
}

// Painted afresh rather than copied from the frame's strip, so that the figure's own
// resolution, or none (PDF, SVG), draws it: one movie pixel per user unit, as the canvas.
void StripPainter::paint_finished(cairo_t* cr, double top) const {
  // The clip keeps the strip off the canvas around it, and the restore at the end undoes clip and
  // shift for the caller.
  cairo_save(cr);
  cairo_rectangle(cr, 0, top, width_, layout_.rows);
  cairo_clip(cr);
  // Depends on the trial alone: a strip blanked in the movie is still painted in full here, and
  // without the cursor.
  if (trial_ != nullptr) {
    cairo_translate(cr, 0, top);
    paint_strip(cr, *trial_, true, curve_columns_per_pixel(target_pixel_scale(cr)));
  } else {
    const double background = strip_colours(invert_).background;
    cairo_set_source_rgb(cr, background, background, background);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

// `solid` changes the grey of the curves and is passed on to the band tracks; all else is painted
// alike, so columns of the two pictures fit together at any split. Within a panel later layers
// cover earlier ones: shading, axis, curve, cuts, pauses.
void StripPainter::paint_strip(cairo_t* cr, const PreparedTrial& trial, bool solid, int columns_per_pixel) const {
  const StripColours colours = strip_colours(invert_);
  cairo_set_source_rgb(cr, colours.background, colours.background, colours.background);
  cairo_paint(cr);
  const double left = layout_.left, right = layout_.right;
  const auto column = [&](double t) {
    return duration_ > 0 ? left + std::clamp(t / duration_, 0.0, 1.0) * (right - left) : left;
  };
  const std::vector<StripTimeSpan> air = strip_air_spans(trial);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kStripFontSize);
  for (std::size_t k = 0; k < layout_.panels.size(); ++k) {
    const double top = static_cast<double>(k) * layout_.panel_rows;
    const double bottom = top + layout_.panel_rows;
    const double curve_top = top + kStripPanelPadding, curve_bottom = bottom - kStripPanelPadding;
    cairo_save(cr);
    cairo_rectangle(cr, left, top, right - left, layout_.panel_rows);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, colours.shade, colours.shade, colours.shade);
    for (const StripTimeSpan& span : air) {
      // Edges on whole movie pixels let neighbouring spans meet without a blended seam; a span
      // that rounds to no width is dropped.
      const double x0 = std::round(column(span.from)), x1 = std::round(column(span.to));
      if (x1 > x0) cairo_rectangle(cr, x0, top, x1 - x0, layout_.panel_rows);
    }
    cairo_fill(cr);
    // The axis at the panel's foot.
    cairo_set_source_rgb(cr, colours.axis, colours.axis, colours.axis);
    cairo_rectangle(cr, left, bottom - 1, right - left, 1);
    cairo_fill(cr);
    const double grey = solid ? colours.ink : colours.faint;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_line_width(cr, kStripCurveWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const StripCurve curve = strip_curve(trial, layout_.panels[k], layout_, columns_per_pixel);
    for (std::size_t i = 0; i < curve.times.size(); ++i) {
      // Cairo's y grows downwards, so a share of 0 lies on the lower padding's edge and 1 on the
      // upper one's.
      const double x = column(curve.times[i]), y = curve_bottom - curve.shares[i] * (curve_bottom - curve_top);
      if (curve.starts[i]) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
    }
    cairo_stroke(cr);
    // Stroke cuts as ticks from the panel's top, when asked for.
    cairo_set_source_rgb(cr, colours.ink, colours.ink, colours.ink);
    for (double t : strip_cut_times(trial, layout_)) cairo_rectangle(cr, std::floor(column(t)), top, 1, 4);
    cairo_fill(cr);
    // Pauses as vermillion bars on the axis.
    if (pause_seconds_) {
      cairo_set_source_rgb(cr, kPauseColour[0], kPauseColour[1], kPauseColour[2]);
      for (const StripTimeSpan& pause : strip_pause_spans(trial)) {
        // Rounded outwards and at least one pixel wide, so that a short pause stays visible: 50.2
        // to 50.8 fills column 50.
        const double x0 = std::floor(column(pause.from)), x1 = std::ceil(column(pause.to));
        cairo_rectangle(cr, x0, bottom - 3, std::max(1.0, x1 - x0), 3);
      }
      cairo_fill(cr);
    }
    // Ends the clip to the panel's axis area, which would otherwise cut off the labels to its
    // left.
    cairo_restore(cr);
    // Name, unit and range left of the axis.
    const StripPanelLabels labels = strip_panel_labels(layout_, k);
    cairo_set_source_rgb(cr, colours.ink, colours.ink, colours.ink);
    const double text_left = left - kStripLabelColumns + 2;
    fill_text(cr, labels.name, text_left, top + layout_.panel_rows / 2.0 + 2, 0);
    cairo_set_source_rgb(cr, colours.axis, colours.axis, colours.axis);
    if (labels.unit) fill_text(cr, *labels.unit, text_left, top + layout_.panel_rows / 2.0 + 10, 0);
    fill_text(cr, labels.high, left - 3, curve_top + 5, 1);
    fill_text(cr, labels.low, left - 3, curve_bottom, 1);
  }
  paint_band_tracks(cr, trial, layout_, duration_, invert_, solid);
  paint_axis(cr);
}

void StripPainter::paint_axis(cairo_t* cr) const {
  const StripColours colours = strip_colours(invert_);
  const double top = layout_.cursor_rows();  // under the panels and the band tracks
  const double left = layout_.left, right = layout_.right;
  cairo_set_source_rgb(cr, colours.axis, colours.axis, colours.axis);
  for (const StripAxisLabel& label : strip_axis_labels(layout_, duration_)) {
    const double x = duration_ > 0 ? left + label.time / duration_ * (right - left) : left;
    // A label exactly at the duration would put its tick one pixel past the axis, so it is drawn
    // in the last column.
    cairo_rectangle(cr, std::min(std::floor(x), right - 1), top, 1, 3);
    cairo_fill(cr);
    fill_text(cr, label.text, x, top + 11, label.align);
  }
}

// The values are greys from 0 to 1 listed in the order of the struct's fields; reordering those
// would silently swap the greys.
StripColours strip_colours(bool invert) {
  return invert ? StripColours{0, 1, 0.45, 0.2, 0.5} : StripColours{1, 0, 0.72, 0.9, 0.6};
}

StripPanelLabels strip_panel_labels(const StripLayout& layout, std::size_t panel) {
  // A panel index beyond the layout throws std::out_of_range.
  const StripPanel& p = layout.panels.at(panel);
  StripPanelLabels labels{.name = strip_signal_name(p.signal), .high = value_text(p.high), .low = value_text(p.low)};
  // The unit's baseline is 10 below the panel's middle: in a panel of 16 rows that would be row
  // 18, inside the next one, so low panels go without.
  if (layout.panel_rows >= 30) labels.unit = unit_in_millimetres(strip_signal_unit(p.signal), layout.millimetres);
  return labels;
}

std::vector<StripTimeSpan> strip_air_spans(const PreparedTrial& trial) {
  std::vector<StripTimeSpan> spans;
  if (!trial.strokes) return spans;
  const measures::TrialSignals& s = trial.strokes->measured;
  for (const measures::Stroke& run : s.pen_runs) {
    if (run.on_surface) continue;
    // Each span reaches to the samples on either side of the run, so no unshaded sliver is left at
    // its ends. A run with begin 10 and end 15 goes from the time of sample 9 to that of sample
    // 15; at the recording's ends the run's own first or last sample is used.
    spans.push_back({s.time[run.begin > 0 ? run.begin - 1 : run.begin], s.time[run.end < s.size() ? run.end : run.end - 1]});
  }
  return spans;
}

std::vector<StripTimeSpan> strip_pause_spans(const PreparedTrial& trial) {
  std::vector<StripTimeSpan> spans;
  for (const Pause& pause : trial.view.pauses) {
    // The pause is recorded at the sample that ends it: 0.5 s at a sample of 3.2 s spans 2.7 to
    // 3.2.
    const double end = trial.samples[pause.point].t;
    spans.push_back({end - pause.seconds, end});
  }
  return spans;
}

std::vector<double> strip_cut_times(const PreparedTrial& trial, const StripLayout& layout) {
  std::vector<double> cuts;
  if (!trial.strokes || !layout.cut_ticks) return cuts;
  const double duration = strip_duration(trial);
  for (double t : trial.strokes->cut_times) {
    // Cuts outside the axis are dropped here, because the painter clamps times and would pile them
    // up at its ends.
    if (t >= 0 && t <= duration) cuts.push_back(t);
  }
  return cuts;
}

std::vector<StripAxisLabel> strip_axis_labels(const StripLayout& layout, double duration) {
  // About one label for every 60 movie pixels of axis, and at least one.
  const double step = label_step(duration, std::max(1, (layout.right - layout.left) / 60));
  // The small addend makes up for rounding: 0.3 / 0.1 comes out just under 3 and would lose the
  // label at the end.
  const int count = static_cast<int>(std::floor(duration / step + 1e-9));
  std::vector<StripAxisLabel> labels;
  for (int k = 0; k <= count; ++k) {
    const double t = k * step;
    char text[32];
    std::snprintf(text, sizeof text, "%g%s", t, k == count ? " s" : "");
    // The first label starts at its tick and the last lies mostly left of its own, which keeps
    // both near the axis' width. A trial without duration gets the single label "0 s".
    labels.push_back({t, text, k == 0 ? 0 : k == count ? 0.75 : 0.5});
  }
  return labels;
}

// Thins the samples to at most four per run of one column, which keeps each column's full height
// and its joins to the neighbours. A trial without strokes gives an empty curve. Times and values
// are read by the same index.
StripCurve strip_curve(const PreparedTrial& trial, const StripPanel& panel, const StripLayout& layout,
                       int columns_per_pixel) {
  StripCurve curve;
  if (!trial.strokes) return curve;
  const measures::TrialSignals& s = trial.strokes->measured;
  const std::span<const double> values = strip_signal_values(s, panel.signal, trial.source);
  const double duration = strip_duration(trial);
  const double span = layout.right - layout.left;
  ColumnRun run;
  // Writes out the column collected so far, if there is one, and leaves the run empty for the
  // next.
  const auto flush = [&] {
    if (run.points > 0) run.append_to(curve);
    run.points = 0;
  };
  // No line is drawn across a gap in the recording (the pen out of the tablet's reach): no
  // samples, no curve.
  const double longest_step = kGapInSamplingIntervals * typical_time_step(s.time);
  bool broken = true;
  double last_time = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A sample without a finite value or outside the axis also breaks the line, so that its
    // neighbours are not joined across it.
    if (!std::isfinite(values[i]) || s.time[i] < 0 || s.time[i] > duration) {
      flush();
      broken = true;
      continue;
    }
    // Measured from the last sample kept; after a break there is none to compare with.
    if (!broken && s.time[i] - last_time > longest_step) {
      flush();
      broken = true;
    }
    last_time = s.time[i];
    // Values beyond the panel's range run flat along its edge. In a panel from 0 to 200, a value
    // of 50 gives 0.25.
    const double share = std::clamp((values[i] - panel.low) / (panel.high - panel.low), 0.0, 1.0);
    const double x = duration > 0 ? layout.left + std::clamp(s.time[i] / duration, 0.0, 1.0) * span : layout.left;
    // With 8 columns per pixel, x = 50.3 falls in column 402.
    const auto column = static_cast<long>(std::floor(x * columns_per_pixel));
    // Moving to another column ends the run but does not set `broken`, so the line goes on. After
    // a gap within one column a second run starts there, with the line lifted.
    if (run.points > 0 && column != run.column) flush();
    if (run.points == 0) run.start(column, broken);
    run.add(i, s.time[i], share);
    broken = false;
  }
  // The last column has no successor to trigger its writing.
  flush();
  return curve;
}

}  // namespace vovirido
