#pragma once
// The kinematics strip: panels under the plot area, one per signal, each with the trial's
// curve over its time axis (from its first to its last drawn sample), in-air time shaded,
// stroke cuts as ticks and pauses as bars, and a cursor at the pen's time; with the segments
// shown, their band tracks under the panels (band_tracks.h), which the cursor crosses too.
//
// The painter draws each trial's strip twice when the trial starts: faint (not yet written)
// and solid (written). A frame then shows the solid columns up to the cursor and the faint
// ones after it, so per frame only the newly written columns and the cursor's old and new
// columns change, and a finished strip is the same whether it grew frame by frame or not.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/strip_layout.h"
#include "settings/movie_settings.h"
#include "engine/paint/scene.h"
#include "signals/strip_signals.h"

namespace vovirido {

struct PreparedTrials;
struct PreparedTrial;

// How every picture of a strip draws it, in movie pixels (frame pixels at 72 dpi).
inline constexpr int kStripPanelPadding = 3;   // rows above and below a panel's curve
inline constexpr double kStripFontSize = 7;

// Its greys, 0 black .. 1 white, following --invert.
struct StripColours {
  double background, ink, faint, shade, axis;
};
StripColours strip_colours(bool invert);

// A panel's texts left of its axis: the signal's name, its unit (none in a panel too low for
// it) and the top and bottom of its range.
struct StripPanelLabels {
  std::string name;
  std::optional<std::string> unit;
  std::string high, low;
};
StripPanelLabels strip_panel_labels(const StripLayout& layout, std::size_t panel);

// A stretch of a trial's time axis, in trial seconds.
struct StripTimeSpan {
  double from = 0, to = 0;
};

// In-air time, from the last sample on the surface to the next one on it.
std::vector<StripTimeSpan> strip_air_spans(const PreparedTrial& trial);
// The pauses of the research view, each ending at its sample.
std::vector<StripTimeSpan> strip_pause_spans(const PreparedTrial& trial);
// The stroke cuts on the time axis; none unless the layout shows them.
std::vector<double> strip_cut_times(const PreparedTrial& trial, const StripLayout& layout);

// The seconds under the last panel: at multiples of 1, 2 or 5 times a power of ten, the last
// with its unit; `align` 0 puts a text's start at its time, 1 its end.
struct StripAxisLabel {
  double time = 0;
  std::string text;
  double align = 0;
};
std::vector<StripAxisLabel> strip_axis_labels(const StripLayout& layout, double duration);

// A panel's curve, thinned: the samples sharing one of `columns_per_pixel` columns per pixel
// of the time axis keep their first, lowest, highest and last, which draws the same line at
// that resolution. `shares` run from 0 at the range's bottom to 1 at its top (clamped);
// `starts` marks each point that begins a line, after a gap or missing values.
struct StripCurve {
  std::vector<double> times, shares;
  std::vector<std::uint8_t> starts;
};
StripCurve strip_curve(const PreparedTrial& trial, const StripPanel& panel, const StripLayout& layout,
                       int columns_per_pixel);

class StripPainter : public PictureBelow {
 public:
  // `width` and the layout in movie pixels; the strip's own pixels are `pixel_scale` times as
  // many each way (PlotGeometry::pixel_scale), its curves and texts drawn at that resolution.
  StripPainter(StripLayout layout, int width, bool invert, std::optional<double> pause_seconds,
               double pixel_scale = 1);
  ~StripPainter() override;

  int rows() const override { return frame_rows_; }
  const StripLayout& layout() const { return layout_; }

  // Draws the trial's strip (which must have strokes) and shows it unwritten, without a cursor.
  // The trial stays in use until the next start_trial: paint_finished paints it again.
  void start_trial(const PreparedTrial& trial);
  // Written up to trial time `time`, the cursor there.
  void show_time(double time);
  // Whole, the cursor at its end.
  void show_hold();
  // Empty.
  void blank();

  bool update(std::uint8_t* pixels, int stride) override;
  // Written, without a cursor, drawn at the target's resolution (vectors on PDF and SVG).
  void paint_finished(cairo_t* cr, double top) const override;

  // The first frame column of the cursor at trial time `time`; the cursor is a movie pixel wide.
  int cursor_column(double time) const;

 private:
  void paint_strip(cairo_t* cr, const PreparedTrial& trial, bool solid, int columns_per_pixel) const;
  void paint_axis(cairo_t* cr) const;
  void copy_columns(std::uint8_t* pixels, int stride, int first, int end, const std::uint8_t* source) const;

  StripLayout layout_;
  int width_ = 0;  // movie pixels
  double pixel_scale_ = 1;
  // In frame pixels: the strip's size, its time axis's first and past-the-last columns, the
  // panels' rows and the cursor's width.
  int frame_width_ = 0, frame_rows_ = 0, frame_left_ = 0, frame_right_ = 0, frame_panel_rows_ = 0,
      frame_cursor_rows_ = 0;  // the panels' rows, and with the band tracks'
  int cursor_width_ = 1;
  bool invert_ = false;
  std::optional<double> pause_seconds_;
  double duration_ = 0;
  CairoSurface faint_, solid_;  // the current trial's strip, unwritten and written
  const PreparedTrial* trial_ = nullptr;  // the current trial, kept by the caller
  // What the frame should show: nothing, or solid columns before `solid_end_` and the cursor.
  bool blank_ = true;
  int solid_end_ = 0;
  std::optional<int> cursor_;
  // What the target rows show.
  const std::uint8_t* shown_target_ = nullptr;
  bool shown_valid_ = false;
  bool shown_blank_ = true;
  int shown_solid_end_ = 0;
  std::optional<int> shown_cursor_;
};

}  // namespace vovirido
