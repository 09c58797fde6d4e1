#pragma once
// Off-screen picture of one run: the canvas, the plot area with its coordinate system, the dot
// layer and the title item, drawn with Cairo in movie pixels (one per point, 72 dots per inch)
// onto a frame of the geometry's resolution (PlotGeometry::pixel_scale frame pixels each).
//
// The scene keeps its rendered picture between renders. When the dot layer only grew since the
// last render, the next render paints just the new dots onto the kept picture; any other change
// (dots replaced or cleared, title changed, shown or hidden) repaints the picture from scratch.
// Dots are composited one by one in list order either way, so both paths give the same pixels.

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/look/colour_scale.h"
#include "engine/look/cairo_owners.h"
#include "engine/look/look.h"
#include "engine/look/scene_style.h"
#include "engine/paint/frame_picture.h"
#include "engine/paint/rgb_image.h"
#include "readers/point.h"

namespace vovirido {

// A mark of the in-air layer: a hover sample (a dot) or a jump line from the lift point to the
// next touch point, where nothing was recorded in between.
struct AirMark {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // engine positions; a dot has one position
  bool line = false;
  double t = 0;                            // trial time it appears at
  std::uint8_t paleness = 0;               // of a hover dot: 0 as the in-air colour, 255 palest (the pen highest)
};

// A tick across the ink where a stroke begins after another: at engine position (x, y),
// across the stroke's first direction (dx, dy), a unit vector in engine positions.
struct CutTick {
  double x = 0, y = 0, dx = 1, dy = 0;
  double t = 0;
};

// A cut tick as a 1-pixel ink line on the image, from (column1, row1) to (column2, row2): a
// thin line across the stroke's start, reaching well beyond a dot of `point_size` on both sides.
struct CutTickLine {
  double column1 = 0, row1 = 0, column2 = 0, row2 = 0;
};
CutTickLine cut_tick_line(const PlotGeometry& geometry, const CutTick& tick, double point_size);

// A circle of the marker layer: a pause ended here. Radius in movie pixels.
struct PauseMark {
  double x = 0, y = 0, radius = 0;
  double t = 0;
};

// The pen's position in engine pixels, on the surface or in the air.
struct PenTip {
  double x = 0, y = 0;
  bool on_surface = true;
  friend bool operator==(const PenTip&, const PenTip&) = default;
};

// Where the colour bar and its labels lie (movie pixels); labels are filled left-aligned at
// `text_x` on their baselines, the unit above the bar at `left`.
struct LegendLayout {
  double left = 0, top = 0, bottom = 0, bar_width = 10;
  double text_x = 0, font_size = 7;
  std::string high, middle, low, unit;
  double high_baseline = 0, middle_baseline = 0, low_baseline = 0, unit_baseline = 0;
  // By stroke, swatches instead of the bar: one square per colour from the top, with the
  // stroke numbers it colours ("1", or "1, 9, 17…" once the palette cycles).
  struct Swatch {
    int level = 0;
    double top = 0, baseline = 0;
    std::string label;
  };
  std::vector<Swatch> swatches;
  // With hover heights shown: the entry at the foot of the column (the bar made shorter), three hover dots from low to high, then its words.
  std::string hover;
  double hover_baseline = 0;
};

// The stroke numbers (from 1) that colour `level` of `colours` colours shows, up to `strokes`:
// "3", "3, 11" or "3, 11, 19…" when more follow.
std::string stroke_numbers_label(int level, int colours, int strokes);

struct RowSpan;
// A picture under the canvas (the kinematics strip), kept by its own painter in rows the scene
// leaves for it; the canvas above it never changes for it.
class PictureBelow {
 public:
  virtual ~PictureBelow() = default;
  virtual int rows() const = 0;
  // Brings its rows (RGB24 words, `stride` bytes apart) up to date in place; true when they
  // changed since the last call with the same rows.
  virtual bool update(std::uint8_t* pixels, int stride) = 0;
  // Paints its finished look in the target's user space, its top at `top`.
  virtual void paint_finished(cairo_t* cr, double top) const = 0;
};

class Scene {
 public:
  using Position = std::pair<double, double>;  // (x, y) in engine pixels

  // A canvas in the scheme's background with an empty dot layer and a hidden, empty title.
  // Throws MoviePlotterError when Cairo cannot create the canvas.
  Scene(const PlotGeometry& geometry, const SceneStyle& style);

  const PlotGeometry& geometry() const { return geometry_; }
  // The frame's size in its own pixels: the canvas and the rows under it.
  int width() const { return width_; }
  int height() const { return height_ + rows_below_; }
  // The same in movie pixels, the user space of paint().
  int movie_width() const { return geometry_.width_pixels(); }
  int movie_height() const { return geometry_.height_pixels() + geometry_.rows_below; }
  // The picture drawn under the canvas (geometry().rows_below rows), kept alive by the caller;
  // null: those rows are background.
  void set_picture_below(PictureBelow* below) { below_ = below; }

  // Dot layer. Shades run from 0 (background colour) to 255 (ink colour); one per dot.
  //
  // Shown in place: the layer becomes a view of the caller's points (engine positions x, y)
  // and shades, which the caller keeps unchanged and alive while they are shown.
  // With lines, `stroke_starts` (one flag per dot, or none: one stroke) says where a stroke
  // begins: such a dot is not joined to the one before it.
  void show_dots(std::span<const Point> points, std::span<const std::uint8_t> shades,
                 std::span<const std::uint8_t> stroke_starts = {});
  // The shown view grown at its end: the same storage, its first dot_count() dots unchanged.
  // Only the new dots are painted over the kept picture.
  void extend_dots(std::span<const Point> points, std::span<const std::uint8_t> shades,
                   std::span<const std::uint8_t> stroke_starts = {});
  // Copied: the scene keeps its own dots.
  void replace_dots(std::span<const Position> positions, std::span<const int> shades);
  // Adds copied dots after the current ones; they are painted over the kept picture.
  void append_dots(std::span<const Position> positions, std::span<const int> shades);
  void clear_dots();
  std::size_t dot_count() const { return dots_.size(); }

  // Research layers, each shown in place from the caller's list like the dots: a list that
  // only grew (same storage) is painted on incrementally, any other change repaints.
  void show_air_marks(std::span<const AirMark> marks);
  void show_pause_marks(std::span<const PauseMark> marks);
  // Cut ticks, drawn over the ink with the overlays; the caller keeps them alive.
  void show_cut_ticks(std::span<const CutTick> ticks) { cut_ticks_ = ticks; }
  // Overlays, drawn afresh on every frame: the pen tip and the clock's text.
  void set_pen_tip(std::optional<PenTip> tip) { pen_tip_ = tip; }
  void set_clock_text(std::string text) { clock_text_ = std::move(text); }
  const std::optional<PenTip>& pen_tip() const { return pen_tip_; }
  const std::string& clock_text() const { return clock_text_; }

  // The backdrop, painted over the background and under everything else; an empty one: none.
  void set_backdrop(const Backdrop& backdrop);

  // Title item.
  void set_title_text(std::string text);
  void show_title();
  void hide_title();
  const std::string& title_text() const { return title_text_; }
  bool title_visible() const { return title_visible_; }

  // Brings the kept picture up to date and returns it where it lies, valid until the scene
  // next changes. `unchanged` tells whether the picture is the same as at the previous call.
  FramePicture render_in_place();
  // Brings the kept picture up to date and returns a copy of it (and the rows under it) as an
  // RGB image.
  RgbImage render();
  // The same picture painted afresh on a new canvas, for checking the kept one.
  RgbImage render_from_scratch() const;
  // Paints the whole picture onto any Cairo target (image, PDF, SVG) in the target's current
  // user space, one unit per movie pixel (at 72 dpi): the code every frame is painted with.
  // The picture below, when there is one, in its finished look.
  void paint(cairo_t* cr) const;
  double background_grey() const { return background_; }  // 0 black .. 1 white
  double ink_grey() const { return ink_; }
  double dot_radius() const;  // in movie pixels
  // Where the title's baseline lies (image row) and the column its text is centred on.
  double title_baseline() const;
  double title_center() const { return geometry_.column(0); }
  // The colour of each shade, as the dots are painted; whether the clock is drawn.
  const std::array<Rgb, 256>& shade_colours() const { return palette_; }
  bool shows_clock() const { return style_.clock; }
  const Rgb& in_air_colour() const { return style_.in_air_colour; }
  // Where the clock's baseline lies (image row); its text ends at the plot area's right edge.
  double clock_baseline() const;
  // The colour bar's layout; none without a legend.
  std::optional<LegendLayout> legend_layout() const;

 private:
  void paint_everything(cairo_t* cr) const;
  void fill_rows_below(std::vector<std::uint8_t>& pixels) const;
  void paint_dots(cairo_t* cr, std::size_t first, std::size_t end) const;
  // The dots of [first, end) that can touch `rows`, one by one, on an image.
  void paint_image_dots(cairo_t* cr, std::size_t first, std::size_t end, const RowSpan& rows) const;
  void paint_title(cairo_t* cr) const;
  void select_title_font(cairo_t* cr) const;
  // The picture without the layers (background, title, legend; the ink too when unlayered).
  void paint_base(cairo_t* cr, bool with_ink) const;
  void paint_air_marks(cairo_t* cr, std::size_t first, std::size_t end) const;
  void paint_pause_marks(cairo_t* cr, std::size_t first, std::size_t end) const;
  void paint_overlays(cairo_t* cr) const;
  void paint_legend(cairo_t* cr) const;
  void paint_swatches(cairo_t* cr, const LegendLayout& layout) const;
  void paint_hover_entry(cairo_t* cr, const LegendLayout& layout) const;
  void paint_backdrop(cairo_t* cr) const;
  void clip_to_plot_area(cairo_t* cr) const;
  // The layered picture: the base, then each layer composited in order, then the overlays.
  bool layered_ink() const { return style_.in_air; }
  bool composed() const {
    return style_.in_air || style_.pauses || style_.pen_tip || style_.clock || style_.stroke_cuts;
  }
  void compose(cairo_t* out, cairo_surface_t* base, cairo_surface_t* air, cairo_surface_t* ink,
               cairo_surface_t* markers) const;

  PlotGeometry geometry_;
  SceneStyle style_;
  int width_ = 0;       // frame pixels
  int height_ = 0;      // frame pixels of the canvas
  int rows_below_ = 0;  // frame pixels under it
  double background_ = 1;  // grey level 0..1 of the background
  double ink_ = 0;         // grey level 0..1 of the title and of shade 255
  std::array<Rgb, 256> palette_{};  // the colour of each shade
  bool grey_ = true;                // every colour the scene paints is grey

  std::span<const Point> dots_;               // the layer: the caller's points or owned_dots_
  std::span<const std::uint8_t> dot_shades_;  // one per dot
  std::vector<Point> owned_dots_;             // dots given as copies
  std::vector<std::uint8_t> owned_shades_;
  std::string title_text_;
  bool title_visible_ = false;
  std::span<const std::uint8_t> stroke_starts_;
  std::span<const AirMark> air_marks_;
  std::span<const PauseMark> pause_marks_;
  std::span<const CutTick> cut_ticks_, shown_ticks_;
  std::optional<PenTip> pen_tip_;
  std::string clock_text_;
  Backdrop backdrop_;
  PictureBelow* below_ = nullptr;

  std::vector<std::uint8_t> pixels_;  // the kept picture, with kPictureSlack bytes after it
  int stride_ = 0;
  CairoSurface surface_;
  CairoContext context_;
  // Layers of a composed picture (transparent ARGB surfaces) and the picture they make.
  CairoSurface air_layer_, ink_layer_, marker_layer_;
  CairoContext air_context_, ink_context_, marker_context_;
  std::vector<std::uint8_t> output_pixels_;
  CairoSurface output_;
  CairoContext output_context_;
  std::size_t painted_air_ = 0, painted_pauses_ = 0;
  std::optional<PenTip> shown_tip_;
  std::string shown_clock_;
  std::size_t painted_dots_ = 0;  // dots of the layer already on the kept picture
  bool repaint_ = true;           // the kept picture must be painted from scratch
  bool rendered_ = false;         // render_in_place has handed out the kept picture
};

// Renders the run's canvas into an RGB image (rows from the top, no alpha).
RgbImage figure_to_rgb_image(Scene& figure);

// The pixels of a Cairo RGB24 image surface as an RGB image.
RgbImage image_surface_to_rgb(cairo_surface_t* surface);

}  // namespace vovirido
