/*
 * Keeps a movie frame painted with Cairo and brings it up to date at low cost. Setters store views
 * of the caller's marks and raise `repaint_` when what is already painted no longer holds;
 * render_in_place then either repaints or adds just the marks past the `painted_` counts. When the
 * scene is composed, the base, in-air marks, ink and pause marks live on separate surfaces that
 * compose stacks into an output buffer, with the overlays painted last. The same paint methods
 * also serve a fresh picture and a caller's own context, so all routes share one layer order and
 * one geometry.
 */
#include "engine/paint/scene.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "base/engine_errors.h"
#include "engine/paint/backdrop_matrix.h"
#include "engine/look/look.h"
#include "engine/paint/row_bands.h"

namespace vovirido {
namespace {

struct FontOptionsDeleter {
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using FontOptions = std::unique_ptr<cairo_font_options_t, FontOptionsDeleter>;

// Turns a Cairo error into an exception. A context keeps its first error and ignores later
// drawing, so one check after a run of calls catches a failure anywhere in it.
void check_status(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw MoviePlotterError(cairo_status_to_string(status));
}

// A surface of `width` x `height` frame pixels painted in movie pixels, `scale` frame pixels
// each: at a resolution other than 72 dpi everything is drawn afresh at it, not resampled.
CairoSurface at_scale(CairoSurface surface, double scale) {
  // Cairo reports a failed creation through the surface's status, not by a null pointer, so the
  // status is looked at before the surface is used.
  check_status(cairo_surface_status(surface.get()));
  if (scale != 1) cairo_surface_set_device_scale(surface.get(), scale, scale);
  return surface;
}

// RGB24 suits opaque pictures; layers ask for ARGB32, whose pixels start out fully transparent, so
// that what lies beneath shows through.
CairoSurface make_surface(int width, int height, double scale = 1,
                          cairo_format_t format = CAIRO_FORMAT_RGB24) {
  return at_scale(CairoSurface(cairo_image_surface_create(format, width, height)), scale);
}

// A surface drawing into `pixels`, which the caller sizes and keeps alive.
CairoSurface make_surface_on(std::vector<std::uint8_t>& pixels, int width, int height, int stride, double scale) {
  return at_scale(CairoSurface(cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, width,
                                                                   height, stride)),
                  scale);
}

// Zeroed storage for `height` rows at Cairo's stride, with kPictureSlack more bytes after the last
// row. Cairo answers -1 for a width it cannot hold, which has to be caught before the cast to an
// unsigned size turns it into a huge number.
std::vector<std::uint8_t> picture_buffer(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  if (stride < 0) throw MoviePlotterError("The canvas is too large to draw: " + std::to_string(width) + " pixels wide.");
  return std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) + kPictureSlack);
}

CairoContext make_context(cairo_surface_t* surface) {
  CairoContext context(cairo_create(surface));
  check_status(cairo_status(context.get()));
  return context;
}

}  // namespace

// Needs an image surface with four-byte pixels; the top byte of each is dropped. The flush
// finishes any pending drawing before the memory is read directly.
RgbImage image_surface_to_rgb(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  RgbImage image;
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint8_t* out = image.pixels.data();
  for (int row = 0; row < image.height; ++row) {
    const unsigned char* line = data + static_cast<std::size_t>(row) * stride;
    for (int column = 0; column < image.width; ++column) {
      // RGB24 keeps each pixel as a native 32-bit word 0x00RRGGBB.
      std::uint32_t pixel;
      std::memcpy(&pixel, line + column * 4, sizeof pixel);
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
    }
  }
  return image;
}

// Members are initialised in the order the class declares them, and later ones read earlier ones:
// the buffer needs the sizes, the surface needs the buffer and the stride, the context needs the
// surface. The buffer holds height_ + rows_below_ rows, but surface_ covers only the first
// height_, so Cairo cannot paint on the rows below through it; they are filled by hand here and
// may be overwritten through `below_` at each render.
Scene::Scene(const PlotGeometry& geometry, const SceneStyle& style)
    : geometry_(geometry),
      style_(style),
      width_(geometry.frame_width()),
      height_(geometry.frame_canvas_height()),
      rows_below_(geometry.frame_rows_below()),
      background_(style.invert ? 0.0 : 1.0),
      ink_(style.invert ? 1.0 : 0.0),
      pixels_(picture_buffer(width_, height_ + rows_below_)),
      stride_(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width_)),
      surface_(make_surface_on(pixels_, width_, height_, stride_, geometry.pixel_scale)),
      context_(make_context(surface_.get())) {
  fill_rows_below(pixels_);
  palette_ = style.segment_colours ? segment_level_colours(background_, ink_)
                                   : level_colours(style.color_by, style.colormap, background_, ink_);
  // An ink colour replaces the palette just built with a straight ramp from the background at
  // shade 0 to the ink at shade 255. On a white background with a channel of 0.2, shade 51 gives 1
  // + (0.2 - 1) * 51 / 255 = 0.84.
  if (style.ink_colour) {
    for (std::size_t shade = 0; shade < palette_.size(); ++shade) {
      for (std::size_t c = 0; c < 3; ++c)
        palette_[shade][c] = background_ + ((*style.ink_colour)[c] - background_) * static_cast<double>(shade) / 255;
    }
  }
  // Holds only if none of the options that can bring in colour is on. The title, clock and cut
  // ticks need no term, being painted with `ink_` in all three channels. The backdrop and the
  // picture below can change later, so render_in_place looks at those each time.
  grey_ = plain_grey_levels(style.color_by, style.colormap) && !style.segment_colours && !style.in_air && !style.pauses && !style.pen_tip &&
          !style.ink_colour;
  // A scene that is not composed paints straight onto surface_. Its layer contexts stay null,
  // which render_in_place tests before it paints on them.
  if (!composed()) return;
  // Layers share the base's size and device scale, so compose can lay them at (0, 0) pixel on
  // pixel.
  const auto layer = [this](CairoSurface& surface, CairoContext& context) {
    surface = make_surface(width_, height_, geometry_.pixel_scale, CAIRO_FORMAT_ARGB32);
    context = make_context(surface.get());
  };
  // In-air marks need an ink layer as well: a mark that arrives late must still go beneath dots
  // already painted, which is impossible once those dots are part of the base.
  if (style.in_air) {
    layer(air_layer_, air_context_);
    layer(ink_layer_, ink_context_);
  }
  if (style.pauses) layer(marker_layer_, marker_context_);
  // The composed frame has a buffer of its own, so the kept base never takes in layers or overlays
  // and can be composed again.
  output_pixels_ = picture_buffer(width_, height_ + rows_below_);
  fill_rows_below(output_pixels_);
  output_ = make_surface_on(output_pixels_, width_, height_, stride_, geometry.pixel_scale);
  output_context_ = make_context(output_.get());
}

// Keeps views, not copies: the arrays must stay alive while they are shown. `stroke_starts` may be
// shorter than `points`; a dot past its end counts as one that starts no stroke.
void Scene::show_dots(std::span<const Point> points, std::span<const std::uint8_t> shades,
                      std::span<const std::uint8_t> stroke_starts) {
  if (points.size() != shades.size()) throw MoviePlotterError("Each dot needs one shade.");
  dots_ = points;
  dot_shades_ = shades;
  stroke_starts_ = stroke_starts;
  repaint_ = true;
}

// Takes the same start addresses with no fewer dots as a sign that the earlier dots are unchanged,
// so the caller must leave those as they were. With 100 dots painted and 130 now given from the
// same arrays, the next render paints just dots 100 to 129. Arrays that moved or shrank go through
// show_dots and cost a full repaint.
void Scene::extend_dots(std::span<const Point> points, std::span<const std::uint8_t> shades,
                        std::span<const std::uint8_t> stroke_starts) {
  const bool grows_the_view = points.data() == dots_.data() && shades.data() == dot_shades_.data() &&
                              points.size() >= dots_.size() && points.size() == shades.size() &&
                              stroke_starts.data() == stroke_starts_.data();
  if (!grows_the_view) return show_dots(points, shades, stroke_starts);
  dots_ = points;
  dot_shades_ = shades;
  stroke_starts_ = stroke_starts;
}

// Works by the rule of extend_dots: marks that grow in place are added to the kept layer, while
// moved or fewer marks ask for a repaint, which clears it. Going from none to none returns early
// and so costs no repaint.
void Scene::show_air_marks(std::span<const AirMark> marks) {
  if (marks.empty() && air_marks_.empty()) return;
  if (marks.data() != air_marks_.data() || marks.size() < air_marks_.size()) repaint_ = true;
  air_marks_ = marks;
}

// Same rule as for the in-air marks; the painted count in render_in_place then tells which marks
// are new.
void Scene::show_pause_marks(std::span<const PauseMark> marks) {
  if (marks.empty() && pause_marks_.empty()) return;
  if (marks.data() != pause_marks_.data() || marks.size() < pause_marks_.size()) repaint_ = true;
  pause_marks_ = marks;
}

namespace {
// The counts are compared before anything is appended, so a mismatch throws with both vectors
// untouched and still of equal length. A shade is cut to one byte, so callers must keep it within
// 0 to 255.
void append_copies(std::vector<Point>& points, std::vector<std::uint8_t>& shades,
                   std::span<const Scene::Position> positions, std::span<const int> given_shades) {
  if (positions.size() != given_shades.size()) throw MoviePlotterError("Each dot needs one shade.");
  for (const auto& [x, y] : positions) points.push_back({x, y, 0, 0});
  for (int shade : given_shades) shades.push_back(static_cast<std::uint8_t>(shade));
}
}  // namespace

// Unlike show_dots, this copies the dots into vectors the scene owns, so the caller's arrays may
// go after the call.
void Scene::replace_dots(std::span<const Position> positions, std::span<const int> shades) {
  owned_dots_.clear();
  owned_shades_.clear();
  append_copies(owned_dots_, owned_shades_, positions, shades);
  show_dots(owned_dots_, owned_shades_);
}

void Scene::append_dots(std::span<const Position> positions, std::span<const int> shades) {
  // If the shown dots are a view of someone else's arrays, they are first copied into the scene's
  // own vectors, since only those can grow. Later calls find the view already there and skip the
  // copy.
  if (dots_.data() != owned_dots_.data()) {
    owned_dots_.assign(dots_.begin(), dots_.end());
    owned_shades_.assign(dot_shades_.begin(), dot_shades_.end());
  }
  append_copies(owned_dots_, owned_shades_, positions, shades);
  // Growing the copies may have moved them: the kept picture still shows the first dots.
  const bool repaint = repaint_;
  show_dots(owned_dots_, owned_shades_);
  // show_dots has just asked for a repaint. Putting the earlier value back lets the next render
  // add only the new dots, while a repaint that was already due is still carried out.
  repaint_ = repaint;
}

// Asks for a repaint because painted dots cannot be lifted off the kept picture. With no dots
// shown it returns at once and the picture stays as it is.
void Scene::clear_dots() {
  if (dots_.empty()) return;
  dots_ = {};
  dot_shades_ = {};
  stroke_starts_ = {};
  owned_dots_.clear();
  owned_shades_.clear();
  repaint_ = true;
}

// The image and the line are compared by address, and the line by length too, not by content. A
// caller that redraws the image or moves points in place gets no repaint from this call. Both must
// stay alive while they are the backdrop.
void Scene::set_backdrop(const Backdrop& backdrop) {
  const Backdrop& shown = backdrop_;
  const bool same = backdrop.image == shown.image && backdrop.line.data() == shown.line.data() &&
                    backdrop.line.size() == shown.line.size() && backdrop.placement.x0 == shown.placement.x0 &&
                    backdrop.placement.y0 == shown.placement.y0 && backdrop.placement.ux == shown.placement.ux &&
                    backdrop.placement.uy == shown.placement.uy && backdrop.placement.vx == shown.placement.vx &&
                    backdrop.placement.vy == shown.placement.vy;
  if (same) return;
  backdrop_ = backdrop;
  repaint_ = true;
}

void Scene::set_title_text(std::string text) {
  if (text == title_text_) return;
  title_text_ = std::move(text);
  // A hidden title is not in the picture, so its text can change without a repaint; show_title
  // asks for one when it appears.
  if (title_visible_) repaint_ = true;
}

// The title is part of the base, beneath the dots, so showing or hiding it takes a full repaint.
// The flag is tested before it is set, which makes a repeated call free.
void Scene::show_title() {
  if (!title_visible_) repaint_ = true;
  title_visible_ = true;
}

void Scene::hide_title() {
  if (title_visible_) repaint_ = true;
  title_visible_ = false;
}

namespace {
// Makes the whole layer transparent again. The restore matters: it brings back the OVER operator,
// without which later marks would erase instead of paint and paint_in_row_bands would refuse to
// use threads.
void clear_layer(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
}
}  // namespace

// Brings the kept picture up to date and returns a view of the scene's own buffer. The pixels
// belong to the scene and are overwritten in place by later renders, so a caller who needs them
// longer must copy them, as render does.
FramePicture Scene::render_in_place() {
  cairo_t* cr = context_.get();
  // Cut ticks are compared by address and count, so new ticks written over the old ones in the
  // same array are not seen as a change.
  const bool overlays_changed = pen_tip_ != shown_tip_ || clock_text_ != shown_clock_ ||
                                cut_ticks_.data() != shown_ticks_.data() || cut_ticks_.size() != shown_ticks_.size();
  // Has to be worked out before the painting below, which moves the `painted_` counts up to the
  // current sizes and clears `repaint_`.
  const bool changed = repaint_ || painted_dots_ != dots_.size() || painted_air_ != air_marks_.size() ||
                       painted_pauses_ != pause_marks_.size() || overlays_changed || !rendered_;
  cairo_t* ink = layered_ink() ? ink_context_.get() : cr;
  if (repaint_) {
    paint_base(cr, !layered_ink());
    // With a separate ink layer the base was painted without dots, so the layer is emptied and
    // receives all of them here.
    if (layered_ink()) {
      clear_layer(ink);
      paint_dots(ink, 0, dots_.size());
    }
    // Counts of zero make the calls further down paint all in-air and pause marks again on the
    // emptied layers.
    painted_air_ = painted_pauses_ = 0;
    if (air_context_) clear_layer(air_context_.get());
    if (marker_context_) clear_layer(marker_context_.get());
    repaint_ = false;
  } else {
    // Only dots added since the last render are painted; with none added, paint_dots returns at
    // once.
    paint_dots(ink, painted_dots_, dots_.size());
  }
  painted_dots_ = dots_.size();
  if (air_context_) paint_air_marks(air_context_.get(), painted_air_, air_marks_.size());
  // The count moves on even without a layer to paint on, otherwise `changed` would stay true in
  // later renders.
  painted_air_ = air_marks_.size();
  if (marker_context_) paint_pause_marks(marker_context_.get(), painted_pauses_, pause_marks_.size());
  painted_pauses_ = pause_marks_.size();
  check_status(cairo_status(cr));
  // Pending drawing must reach the memory before the buffer is composed or handed out.
  cairo_surface_flush(surface_.get());
  rendered_ = true;
  std::vector<std::uint8_t>& frame = composed() ? output_pixels_ : pixels_;
  // The picture below gets the address just past the last canvas row, in the buffer that will be
  // returned. It is asked at each render, as it can change while the canvas does not.
  const bool below_changed =
      below_ != nullptr && below_->update(frame.data() + static_cast<std::size_t>(stride_) * height_, stride_);
  // The picture below has colours of its own.
  const bool grey = grey_ && below_ == nullptr;
  // Counts the canvas rows that stay grey even if the picture below has colour. A grey canvas of
  // 480 rows above a picture gives `grey` false but `grey_rows` 480; a backdrop image makes it 0.
  const int grey_canvas_rows = grey_ && backdrop_.image == nullptr ? height_ : 0;
  if (!composed()) {
    // Background, ink, title and dots are all shades of grey unless a colormap paints the dots.
    return {.pixels = pixels_.data(), .stride = stride_, .width = width_, .height = height(), .grey = grey && backdrop_.image == nullptr,
            .unchanged = !changed && !below_changed, .grey_rows = grey_canvas_rows};
  }
  // When nothing changed, the output buffer still holds the last composed frame and is returned as
  // it is. The `shown_` copies are set only after composing has succeeded, so they describe what
  // the buffer really shows.
  if (changed) {
    compose(output_context_.get(), surface_.get(), air_layer_.get(), ink_layer_.get(), marker_layer_.get());
    check_status(cairo_status(output_context_.get()));
    cairo_surface_flush(output_.get());
    shown_tip_ = pen_tip_;
    shown_clock_ = clock_text_;
    shown_ticks_ = cut_ticks_;
  }
  return {.pixels = output_pixels_.data(), .stride = stride_, .width = width_, .height = height(), .grey = grey && backdrop_.image == nullptr,
          .unchanged = !changed && !below_changed, .grey_rows = grey_canvas_rows};
}

// SOURCE replaces the whole previous frame, old overlays included, so a pen tip that moved leaves
// no trace. The layers then go on from lowest to highest, and a null one is skipped. The overlays
// are painted on the output alone, which keeps them out of the layers that are reused.
void Scene::compose(cairo_t* out, cairo_surface_t* base, cairo_surface_t* air, cairo_surface_t* ink,
                    cairo_surface_t* markers) const {
  cairo_save(out);
  cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(out, base, 0, 0);
  cairo_paint(out);
  cairo_set_operator(out, CAIRO_OPERATOR_OVER);
  for (cairo_surface_t* layer : {air, ink, markers}) {
    if (layer == nullptr) continue;
    cairo_surface_flush(layer);
    cairo_set_source_surface(out, layer, 0, 0);
    cairo_paint(out);
  }
  cairo_restore(out);
  paint_overlays(out);
}

RgbImage Scene::render() {
  const FramePicture picture = render_in_place();
  // With no rows below, the Cairo surface is the whole picture. Otherwise it lacks those rows, and
  // the pixels are read from the returned buffer, which has them.
  if (rows_below_ == 0) return image_surface_to_rgb(composed() ? output_.get() : surface_.get());
  RgbImage image{.width = picture.width, .height = picture.height};
  image.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int row = 0; row < picture.height; ++row) {
    const std::uint8_t* line = picture.pixels + static_cast<std::size_t>(row) * picture.stride;
    for (int column = 0; column < picture.width; ++column) {
      std::uint32_t pixel;
      std::memcpy(&pixel, line + column * 4, sizeof pixel);
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                               static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)});
    }
  }
  return image;
}

// Writes the background as native 0x00RRGGBB words after the canvas rows: a background of 1 gives
// level 255 and the word 0x00ffffff. With `rows_below_` at 0 the loop does nothing.
void Scene::fill_rows_below(std::vector<std::uint8_t>& pixels) const {
  const auto level = static_cast<std::uint32_t>(std::lround(background_ * 255));
  const std::uint32_t word = level << 16 | level << 8 | level;
  for (int row = height_; row < height_ + rows_below_; ++row) {
    for (int column = 0; column < width_; ++column)
      std::memcpy(pixels.data() + static_cast<std::size_t>(row) * stride_ + column * 4, &word, sizeof word);
  }
}

// Paints all marks on new surfaces and leaves the kept picture, its layers and its counts alone.
// The image has only the canvas's height_ rows, without the rows below.
RgbImage Scene::render_from_scratch() const {
  CairoSurface surface = make_surface(width_, height_, geometry_.pixel_scale);
  CairoContext context = make_context(surface.get());
  if (!composed()) {
    paint_everything(context.get());
    check_status(cairo_status(context.get()));
    return image_surface_to_rgb(surface.get());
  }
  paint_base(context.get(), !layered_ink());
  const auto fresh_layer = [this](bool wanted) {
    return wanted ? make_surface(width_, height_, geometry_.pixel_scale, CAIRO_FORMAT_ARGB32) : CairoSurface();
  };
  CairoSurface air = fresh_layer(style_.in_air), ink = fresh_layer(layered_ink()), markers = fresh_layer(style_.pauses);
  // The temporary context lives to the end of its statement, long enough for the painting; the
  // marks stay on the layer's surface.
  if (air) paint_air_marks(make_context(air.get()).get(), 0, air_marks_.size());
  if (ink) paint_dots(make_context(ink.get()).get(), 0, dots_.size());
  if (markers) paint_pause_marks(make_context(markers.get()).get(), 0, pause_marks_.size());
  CairoSurface out = make_surface(width_, height_, geometry_.pixel_scale);
  CairoContext out_context = make_context(out.get());
  compose(out_context.get(), surface.get(), air.get(), ink.get(), markers.get());
  check_status(cairo_status(out_context.get()));
  return image_surface_to_rgb(out.get());
}

// The title goes beneath the dots: it lies above the plot area, and the two can share at most
// one anti-aliased row of pixels. Painting it first lets later dots compose onto the kept
// picture exactly as they do onto a fresh one.
void Scene::paint(cairo_t* cr) const {
  paint_everything(cr);
  // In movie pixels, the user space of the painting.
  const PlotGeometry& g = geometry_;
  // The kept picture has these rows written straight into its buffer. Here they must go through
  // Cairo, since `cr` may belong to any kind of surface.
  if (g.rows_below == 0) return;
  if (below_ != nullptr) {
    below_->paint_finished(cr, g.height_pixels());
    return;
  }
  cairo_save(cr);
  cairo_set_source_rgb(cr, background_, background_, background_);
  cairo_rectangle(cr, 0, g.height_pixels(), g.width_pixels(), g.rows_below);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Needs no layers, because all marks are at hand and each kind can be finished before the next
// goes on top.
void Scene::paint_everything(cairo_t* cr) const {
  // In layer order: in-air marks beneath the ink, pause marks above it, overlays on top.
  paint_base(cr, false);
  paint_air_marks(cr, 0, air_marks_.size());
  paint_dots(cr, 0, dots_.size());
  paint_pause_marks(cr, 0, pause_marks_.size());
  paint_overlays(cr);
}

// `with_ink` is for a base that can hold the dots itself. Callers pass false when the dots go on a
// layer of their own or must wait for the in-air marks.
void Scene::paint_base(cairo_t* cr, bool with_ink) const {
  cairo_save(cr);
  // The background is opaque, so both operators give it; vector surfaces (PDF, SVG) have no
  // SOURCE operator of their own and would turn the whole picture into an image for it.
  const bool image_target = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
  cairo_set_operator(cr, image_target ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, background_, background_, background_);
  cairo_paint(cr);
  cairo_restore(cr);
  // The backdrop comes first after the background, so it cannot cover the title, the legend or the
  // dots.
  if (!backdrop_.empty()) paint_backdrop(cr);
  if (title_visible_) paint_title(cr);
  if (style_.legend) paint_legend(cr);
  if (with_ink) paint_dots(cr, 0, dots_.size());
}

// Paints dots `first` up to but not including `end`. With lines on, dot `first` may still be
// joined to the one before it, which an earlier call painted, so indices always refer to the whole
// of `dots_`.
void Scene::paint_dots(cairo_t* cr, std::size_t first, std::size_t end) const {
  if (first >= end) return;
  // On an image each dot is a filled circle composited alone, so its anti-aliased edge blends
  // with the dots beneath it exactly as in every frame. Many dots at once (a finished picture,
  // a repaint) are painted in bands of rows on several threads, to the same pixels.
  if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
    // A sample of the dots' rows is enough to share them out; it keeps a trial of millions
    // of dots from costing a row number each.
    constexpr std::size_t kMostRows = 65536;
    // Rounded up, so it is at least 1 and the sample stays within the limit: 100,000 dots give
    // step 2 and 50,000 rows. The smallest thinned sample is 32,769 rows, for 65,537 dots, so
    // thinning never takes the count below what paint_in_row_bands wants before it uses threads.
    const std::size_t step = (end - first + kMostRows - 1) / kMostRows;
    std::vector<double> rows;
    rows.reserve((end - first + step - 1) / step);
    for (std::size_t i = first; i < end; i += step) rows.push_back(geometry_.row(dots_[i].y));
    // This may run on several threads at once, so it must only read the scene. paint_image_dots
    // does so, and each call has its own context and its own colour sources.
    paint_in_row_bands(cr, rows, [&](cairo_t* band, const RowSpan& band_rows) {
      paint_image_dots(band, first, end, band_rows);
    });
    return;
  }
  const PlotGeometry& g = geometry_;
  const double radius = vovirido::dot_radius(style_.point_size);
  cairo_save(cr);
  clip_to_plot_area(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  // Vector targets (PDF, SVG) keep edges exact anyway: there each dot is a round-capped stroke
  // of no length (a circle of the same diameter, in a quarter of the file's numbers), and a run
  // of dots of one shade is one stroke, which looks the same since the colour is opaque. A
  // 100,000-dot figure stays small and quick to write.
  cairo_set_line_width(cr, 2 * radius);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The outer loop has no step of its own: the inner one takes at least the dot whose shade was
  // just read, so it always moves on. Shades 5, 5, 9 make two strokes, one for the first two dots
  // and one for the third.
  for (std::size_t i = first; i < end;) {
    const Rgb& colour = palette_[dot_shades_[i]];
    cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
    const int shade = dot_shades_[i];
    for (; i < end && dot_shades_[i] == shade; ++i) {
      const double x = g.column(dots_[i].x);
      const double y = g.row(dots_[i].y);
      const bool joined = style_.lines && i > 0 && !(i < stroke_starts_.size() && stroke_starts_[i]);
      if (joined) {
        cairo_move_to(cr, g.column(dots_[i - 1].x), g.row(dots_[i - 1].y));
      } else {
        cairo_move_to(cr, x, y);
      }
      cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

namespace {

// One solid source per shade, made when first needed and kept for the call. Cairo makes a new
// source for every colour set by value, taken from a pool of freed ones that every thread
// shares: a picture painted in bands spent much of its time waiting on that pool.
class ShadeSources {
 public:
  // Holds a reference to the palette, which has to outlive this object.
  explicit ShadeSources(const std::array<Rgb, 256>& palette) : palette_(palette) {}
  // A copy would release the same patterns a second time.
  ShadeSources(const ShadeSources&) = delete;
  ShadeSources& operator=(const ShadeSources&) = delete;
  // Gives up this object's references; a context that still uses a pattern holds its own.
  ~ShadeSources() {
    for (cairo_pattern_t* source : sources_)
      if (source != nullptr) cairo_pattern_destroy(source);
  }
  // Remembers the last shade it set and skips setting it again. Use one object with one context,
  // and set no other source on that context in between, or the wrong colour would stay in force.
  void use(cairo_t* cr, std::uint8_t shade) {
    if (shade == in_use_) return;
    cairo_pattern_t*& source = sources_[shade];
    if (source == nullptr) {
      const Rgb& colour = palette_[shade];
      source = cairo_pattern_create_rgb(colour[0], colour[1], colour[2]);
    }
    cairo_set_source(cr, source);
    in_use_ = shade;
  }

 private:
  const std::array<Rgb, 256>& palette_;
  std::array<cairo_pattern_t*, 256> sources_{};
  // An int, so that -1 differs from every shade and the first call always sets a source.
  int in_use_ = -1;
};

}  // namespace

// Draws the dots strictly in order and one by one, leaving out those that cannot touch `rows`. All
// bands thus blend overlapping edges in the same order as a single pass would.
void Scene::paint_image_dots(cairo_t* cr, std::size_t first, std::size_t end, const RowSpan& rows) const {
  const PlotGeometry& g = geometry_;
  const double radius = vovirido::dot_radius(style_.point_size);
  // A dot's pixels lie within its radius of its centre, and one more pixel for the edge's blend
  // (two frame pixels, more movie pixels than two below 72 dpi).
  const double reach = radius + 2 / std::min(1.0, g.pixel_scale);
  // The clip, line settings and source must not outlive this call: paint_in_row_bands expects the
  // context back as it was, and turns down threads for one that is still clipped.
  cairo_save(cr);
  clip_to_plot_area(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  if (style_.lines) {
    cairo_set_line_width(cr, 2 * radius);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  }
  ShadeSources sources(palette_);
  for (std::size_t i = first; i < end; ++i) {
    // With stroke starts 1, 0, 0, 1, dots 1 and 2 are joined to the dot before and dot 3 begins
    // afresh. The first dot of all has nothing before it.
    const bool joined = style_.lines && i > 0 && !(i < stroke_starts_.size() && stroke_starts_[i]);
    const double y = g.row(dots_[i].y);
    const double y_before = joined ? g.row(dots_[i - 1].y) : y;
    // A dot near a band edge is painted by both bands. One at row 100 with a reach of 3 covers
    // rows 97 to 103, so bands 0 to 100 and 100 to 200 both draw it and each keeps its own rows.
    // Skipping is harmless to the next dot, which reads its neighbour from `dots_` and not from
    // the path.
    if (!rows.reaches(std::min(y, y_before) - reach, std::max(y, y_before) + reach)) continue;
    sources.use(cr, dot_shades_[i]);
    if (joined) {
      // A round-capped segment from the dot before: the dot itself and the stroke between.
      cairo_move_to(cr, g.column(dots_[i - 1].x), y_before);
      cairo_line_to(cr, g.column(dots_[i].x), y);
      cairo_stroke(cr);
      continue;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, g.column(dots_[i].x), y, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Lays the image down first and the line over it, both cut to the plot area.
void Scene::paint_backdrop(cairo_t* cr) const {
  const PlotGeometry& g = geometry_;
  cairo_save(cr);
  clip_to_plot_area(cr);
  if (backdrop_.image != nullptr) {
    const std::array<double, 6> m = backdrop_matrix(g, backdrop_.placement);
    cairo_matrix_t to_canvas;
    cairo_matrix_init(&to_canvas, m[0], m[1], m[2], m[3], m[4], m[5]);
    // The inner save limits the image's matrix to the image; the line below is given in movie
    // pixels.
    cairo_save(cr);
    cairo_transform(cr, &to_canvas);
    cairo_set_source_surface(cr, backdrop_.image, 0, 0);
    // The filter belongs to the pattern that setting the source has just created, so it has to
    // follow that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  if (!backdrop_.line.empty()) {
    const double grey = template_line_grey(style_.invert);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_line_width(cr, kTemplateLineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    // With an empty path, the first line_to only sets the starting point, so it needs no move_to.
    for (const auto& [x, y] : backdrop_.line) cairo_line_to(cr, g.column(x), g.row(y));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Maps image pixels to movie pixels, 72 to the inch, in the order cairo_matrix_init takes. One
// step along an image row moves by (ux, uy) engine pixels, one step down by (vx, vy); the vertical
// parts change sign because rows grow downward. With k = 1, u = (2, 0) and v = (0, -2) give 2, 0,
// 0, 2: the image upright at twice its size.
std::array<double, 6> backdrop_matrix(const PlotGeometry& g, const ImagePlacement& p) {
  const double k = 72 * g.inches_per_engine_pixel;
  return {k * p.ux, -k * p.uy, k * p.vx, -k * p.vy, g.column(p.x0), g.row(p.y0)};
}

// The plot area is centred on the origin, with y growing upward, so its top is at plus half the
// height. Cairo can only narrow a clip, so callers save the context first and restore it
// afterwards.
void Scene::clip_to_plot_area(cairo_t* cr) const {
  const PlotGeometry& g = geometry_;
  const double left = g.column(-g.plot_width / 2);
  const double right = g.column(g.plot_width / 2);
  const double top = g.row(g.plot_height / 2);
  const double bottom = g.row(-g.plot_height / 2);
  cairo_new_path(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
}

void Scene::paint_air_marks(cairo_t* cr, std::size_t first, std::size_t end) const {
  if (first >= end) return;
  const PlotGeometry& g = geometry_;
  // Hover dots are small; jump lines are thin and dashed.
  const double radius = air_dot_radius(style_.point_size);
  cairo_save(cr);
  clip_to_plot_area(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  const Rgb& c = style_.in_air_colour;
  cairo_set_source_rgb(cr, c[0], c[1], c[2]);
  cairo_set_line_width(cr, kJumpLineWidth);
  // Dashes affect strokes alone, so they can stay set while hover dots are filled in between.
  cairo_set_dash(cr, kJumpLineDashes.data(), static_cast<int>(kJumpLineDashes.size()), 0);
  // Starts at 0 to match the opaque colour set above; the source is then changed only when a mark
  // needs another. Jump lines count as 0 whatever their own paleness, so a line after a dot of
  // paleness 128 goes back to the full colour.
  std::uint8_t paleness = 0;  // of the source colour set
  for (std::size_t i = first; i < end; ++i) {
    const AirMark& m = air_marks_[i];
    const std::uint8_t wanted = m.line ? 0 : m.paleness;
    if (wanted != paleness) {
      paleness = wanted;
      if (paleness == 0) {
        cairo_set_source_rgb(cr, c[0], c[1], c[2]);
      } else {
        cairo_set_source_rgba(cr, c[0], c[1], c[2], hover_opacity(paleness));
      }
    }
    cairo_new_path(cr);
    if (m.line) {
      cairo_move_to(cr, g.column(m.x1), g.row(m.y1));
      cairo_line_to(cr, g.column(m.x2), g.row(m.y2));
      cairo_stroke(cr);
    } else {
      cairo_arc(cr, g.column(m.x1), g.row(m.y1), radius, 0, 2 * std::numbers::pi);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// Each circle is stroked on its own, so overlapping edges blend the same whether marks arrive one
// per frame or all at once. The mark's radius is used as it is, in movie pixels, with only the
// centre going through the geometry.
void Scene::paint_pause_marks(cairo_t* cr, std::size_t first, std::size_t end) const {
  if (first >= end) return;
  const PlotGeometry& g = geometry_;
  cairo_save(cr);
  clip_to_plot_area(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_source_rgb(cr, style_.marks.pause[0], style_.marks.pause[1], style_.marks.pause[2]);
  cairo_set_line_width(cr, kPauseCircleWidth);
  for (std::size_t i = first; i < end; ++i) {
    const PauseMark& m = pause_marks_[i];
    cairo_new_path(cr);
    cairo_arc(cr, g.column(m.x), g.row(m.y), m.radius, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

namespace {

// Unhinted text in the title's face, so texts sit exactly where the layout puts them.
void select_text_font(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  const FontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  // The context takes a copy, so the options can be freed when this function ends.
  cairo_set_font_options(cr, options.get());
}

// Fills `text` as outlines with its left end at (x, baseline); `align` 0 left, 1 right.
void fill_text(cairo_t* cr, const std::string& text, double x, double baseline, double align) {
  // The text is measured with the context's current font, which must therefore be selected
  // beforehand.
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_new_path(cr);
  // A text 40 wide with `align` 1 and x at 300 starts at 260 and so ends at 300.
  cairo_move_to(cr, x - align * extents.x_advance, baseline);
  cairo_text_path(cr, text.c_str());
  cairo_fill(cr);
}

// Three significant digits, with an exponent for large or tiny values: 0.12345 becomes 0.123 and
// 1234.5 becomes 1.23e+03.
std::string legend_value(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

}  // namespace

// Gives the ends of a tick across the stroke, half its length to each side if (dx, dy) has length
// 1. For a stroke going right, (1, 0), at column 50 and row 20 with half length 3, the tick runs
// from (50, 17) to (50, 23).
CutTickLine cut_tick_line(const PlotGeometry& g, const CutTick& tick, double point_size) {
  const double half = cut_tick_half_length(point_size);
  // Rows grow downward: the stroke's direction on the image is (dx, -dy), across it (dy, dx).
  const double x = g.column(tick.x), y = g.row(tick.y);
  return {x - half * tick.dy, y - half * tick.dx, x + half * tick.dy, y + half * tick.dx};
}

// Runs last, on the composed output or on a picture painted in one go, never on a kept layer, so
// overlays can change from frame to frame without a repaint.
void Scene::paint_overlays(cairo_t* cr) const {
  const PlotGeometry& g = geometry_;
  if (!cut_ticks_.empty()) {
    cairo_save(cr);
    clip_to_plot_area(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_source_rgb(cr, ink_, ink_, ink_);
    cairo_set_line_width(cr, kCutTickWidth);
    cairo_new_path(cr);
    for (const CutTick& tick : cut_ticks_) {
      const CutTickLine line = cut_tick_line(g, tick, style_.point_size);
      cairo_move_to(cr, line.column1, line.row1);
      cairo_line_to(cr, line.column2, line.row2);
    }
    // All ticks form one path and one stroke, so ticks that cross do not blend twice.
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  if (pen_tip_) {
    cairo_save(cr);
    clip_to_plot_area(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_source_rgb(cr, style_.marks.pen_tip[0], style_.marks.pen_tip[1], style_.marks.pen_tip[2]);
    const double radius = pen_tip_radius(style_.point_size);
    cairo_new_path(cr);
    cairo_arc(cr, g.column(pen_tip_->x), g.row(pen_tip_->y), radius, 0, 2 * std::numbers::pi);
    // A filled disc marks a tip on the surface, an open ring one that is not.
    if (pen_tip_->on_surface) {
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, kPenTipAirWidth);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
  // No clip here: the clock is placed from the canvas margin and need not lie within the plot
  // area.
  if (!clock_text_.empty()) {
    cairo_save(cr);
    select_text_font(cr, kClockFontSize, false);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_set_source_rgb(cr, ink_, ink_, ink_);
    // The canvas's top right corner, inside the margins.
    fill_text(cr, clock_text_, g.column(g.plot_width / 2), 72 * g.v_margin + font.ascent, 1);
    cairo_restore(cr);
  }
}

// Repeats the baseline that paint_overlays uses, so the two must change together. Font metrics
// need a context but no room to draw, so a surface of one pixel is enough.
double Scene::clock_baseline() const {
  const CairoSurface surface = make_surface(1, 1);
  const CairoContext context = make_context(surface.get());
  select_text_font(context.get(), kClockFontSize, false);
  cairo_font_extents_t font;
  cairo_font_extents(context.get(), &font);
  return 72 * geometry_.v_margin + font.ascent;
}

// Levels count from 0 and strokes from 1, and a colour returns every `colours` strokes. Level 1 of
// 6 colours with 20 strokes has strokes 2, 8, 14 and 20, so the label is "2, 8, 14" and an
// ellipsis; with 14 strokes the same three numbers stand without one.
std::string stroke_numbers_label(int level, int colours, int strokes) {
  constexpr int kShown = 3;  // numbers before the ellipsis
  std::string label;
  int shown = 0;
  for (int stroke = level + 1; stroke <= strokes; stroke += colours) {
    if (shown == kShown) return label + "\u2026";
    label += (shown++ == 0 ? "" : ", ") + std::to_string(stroke);
  }
  return label;
}

// Works out where all the legend's parts go, in movie pixels, without painting; empty when the
// style has no legend. Text is measured on a throwaway surface, so the result does not depend on
// the target.
std::optional<LegendLayout> Scene::legend_layout() const {
  if (!style_.legend) return std::nullopt;
  const PlotGeometry& g = geometry_;
  const ColourScale& scale = *style_.legend;
  LegendLayout l;
  l.top = g.row(g.plot_height / 2);
  l.bottom = g.row(-g.plot_height / 2);
  // The hover entry takes the foot of the bar's column: the picture has no room below it.
  const bool hover_entry = scale.hover_heights;
  l.left = g.column(g.plot_width / 2) + 72 * kLegendGapInches;
  l.text_x = l.left + l.bar_width + 4;
  const CairoSurface surface = make_surface(1, 1);
  const CairoContext context = make_context(surface.get());
  select_text_font(context.get(), l.font_size, false);
  cairo_font_extents_t font;
  cairo_font_extents(context.get(), &font);
  // The entry's baseline is taken from the full bottom before the bar is shortened. With the
  // bottom at 400, ascent 9 and descent 2, the text sits at 398 and the bar now ends at 400 - 19 =
  // 381. What follows uses the shortened bottom.
  if (hover_entry) {
    l.hover = kHoverLegendText;
    l.hover_baseline = l.bottom - font.descent;
    l.bottom -= font.ascent + font.descent + 8;
  }
  const auto label = scale.strip_labels ? plain_number_text : legend_value;
  l.high = label(scale.high);
  l.middle = label((scale.low + scale.high) / 2);
  l.low = label(scale.low);
  l.unit = scale.unit;
  l.high_baseline = l.top + font.ascent;
  l.middle_baseline = (l.top + l.bottom) / 2 + font.ascent / 2;
  l.low_baseline = l.bottom;
  l.unit_baseline = l.top - font.descent - 3;
  // Swatches instead of the bar: the segments' labels, or by stroke the strokes each colour shows.
  std::vector<std::string> swatch_labels = scale.swatch_labels;
  if (swatch_labels.empty() && scale.by == ColorBy::kStroke) {
    constexpr int kColours = static_cast<int>(kOverlayColours.size());  // the palette's cycle (level_colours)
    // For strokes, the high end of the scale is the stroke count, taken as at least 1 so there is
    // always a swatch. The loop stops at that count, so colours no stroke has reached get no
    // entry.
    const int strokes = std::max(1, static_cast<int>(scale.high));
    for (int level = 0; level < std::min(kColours, strokes); ++level)
      swatch_labels.push_back(stroke_numbers_label(level, kColours, strokes));
  }
  if (!swatch_labels.empty()) {
    const int count = static_cast<int>(swatch_labels.size());
    // Swatches sit 5 pixels apart unless that would run past the bottom: with a bar 12 wide, a
    // height of 300 and 20 labels, the step is min(17, 15) = 15.
    const double step = std::min(l.bar_width + 5, (l.bottom - l.top) / count);
    for (int level = 0; level < count; ++level) {
      const double top = l.top + level * step;
      l.swatches.push_back({.level = level,
                            .top = top,
                            .baseline = top + l.bar_width / 2 + font.ascent / 2 - 1,
                            .label = std::move(swatch_labels[static_cast<std::size_t>(level)])});
    }
  }
  return l;
}

// Shows three sample dots, from the lowest paleness to the highest, followed by the text. An empty
// `hover` means the layout made no room for the entry.
void Scene::paint_hover_entry(cairo_t* cr, const LegendLayout& l) const {
  if (l.hover.empty()) return;
  cairo_save(cr);
  const Rgb& c = style_.in_air_colour;
  // At least 1.5 pixels, so the samples remain readable even if the real hover dots are smaller.
  const double radius = std::max(1.5, air_dot_radius(style_.point_size));
  const double middle = l.hover_baseline - 3;
  constexpr std::uint8_t kShown[] = {0, 128, 255};  // low, middle, high
  for (std::size_t k = 0; k < std::size(kShown); ++k) {
    cairo_set_source_rgba(cr, c[0], c[1], c[2], hover_opacity(kShown[k]));
    cairo_new_path(cr);
    // Dots are spaced by their diameter plus 2. At radius 1.5 the centres lie 1.5, 6.5 and 11.5
    // from the left, and the text starts at 17.
    cairo_arc(cr, l.left + radius + static_cast<double>(k) * (2 * radius + 2), middle, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, ink_, ink_, ink_);
  select_text_font(cr, l.font_size, false);
  fill_text(cr, l.hover, l.left + 3 * (2 * radius + 2) + 2, l.hover_baseline, 0);
  cairo_restore(cr);
}

// Call only when the style has a legend, as paint_base does: the layout is dereferenced without a
// check.
void Scene::paint_legend(cairo_t* cr) const {
  const LegendLayout l = *legend_layout();
  paint_hover_entry(cr, l);
  if (!l.swatches.empty()) {
    paint_swatches(cr, l);
    return;
  }
  cairo_save(cr);
  // Smoothed edges would let the background show as faint lines between neighbouring strips.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  const double step = (l.bottom - l.top) / 256;
  for (int level = 0; level < 256; ++level) {
    const Rgb& c = palette_[static_cast<std::size_t>(level)];
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
    // Strips are painted upward from level 0 at the bottom. Each but the last reaches half a pixel
    // lower than its share, so rounding opens no gap between neighbours.
    cairo_rectangle(cr, l.left, l.bottom - (level + 1) * step, l.bar_width, step + (level < 255 ? 0.5 : 0));
    cairo_fill(cr);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_source_rgb(cr, ink_, ink_, ink_);
  cairo_set_line_width(cr, kLegendFrameWidth);
  // The frame's centre line runs half a pixel outside the bar, and it is drawn after the strips so
  // that it covers their ends.
  cairo_rectangle(cr, l.left - 0.5, l.top - 0.5, l.bar_width + 1, l.bottom - l.top + 1);
  cairo_stroke(cr);
  select_text_font(cr, l.font_size, false);
  fill_text(cr, l.high, l.text_x, l.high_baseline, 0);
  fill_text(cr, l.middle, l.text_x, l.middle_baseline, 0);
  fill_text(cr, l.low, l.text_x, l.low_baseline, 0);
  fill_text(cr, l.unit, l.left, l.unit_baseline, 0);
  cairo_restore(cr);
}

// A swatch's level indexes the palette directly, so it has the very colour that dots of that shade
// get. Squares are drawn with hard edges, then smoothing is turned back on for the labels.
void Scene::paint_swatches(cairo_t* cr, const LegendLayout& l) const {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const LegendLayout::Swatch& swatch : l.swatches) {
    const Rgb& c = palette_[static_cast<std::size_t>(swatch.level)];
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
    cairo_rectangle(cr, l.left, swatch.top, l.bar_width, l.bar_width);
    cairo_fill(cr);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_source_rgb(cr, ink_, ink_, ink_);
  select_text_font(cr, l.font_size, false);
  for (const LegendLayout::Swatch& swatch : l.swatches) fill_text(cr, swatch.label, l.text_x, swatch.baseline, 0);
  fill_text(cr, l.unit, l.left, l.unit_baseline, 0);
  cairo_restore(cr);
}

void Scene::paint_title(cairo_t* cr) const {
  if (title_text_.empty()) return;
  cairo_save(cr);
  select_title_font(cr);
  cairo_text_extents_t text;
  cairo_text_extents(cr, title_text_.c_str(), &text);
  // Filled as outlines: Cairo places shown glyphs on whole pixels, outlines go exactly there.
  cairo_new_path(cr);
  // Half the text's advance to the left of the centre: a title 120 wide centred on 200 starts at
  // 140.
  cairo_move_to(cr, title_center() - text.x_advance / 2, title_baseline());
  cairo_text_path(cr, title_text_.c_str());
  cairo_set_source_rgb(cr, ink_, ink_, ink_);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Takes a scene it can change, because rendering brings the kept picture and its counts up to
// date.
RgbImage figure_to_rgb_image(Scene& figure) { return figure.render(); }

// The qualifier is needed to reach the free function; the bare name would find this member.
double Scene::dot_radius() const { return vovirido::dot_radius(style_.point_size); }

// Both the measuring in title_baseline and the painting use this one selection, so the metrics fit
// the drawn text. It changes the context's font, so callers save and restore around it.
void Scene::select_title_font(cairo_t* cr) const {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, style_.title_fontsize);
  // Unhinted outlines and metrics keep the title exactly where the layout puts it.
  const FontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options.get());
}

// Measures on the scene's own context, whatever surface the title is to be painted on; the save
// and restore leave that context's font as it was.
double Scene::title_baseline() const {
  const PlotGeometry& g = geometry_;
  cairo_t* cr = context_.get();
  cairo_save(cr);
  select_title_font(cr);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_restore(cr);
  // The text box runs from the font's ascent above the baseline to its descent below; its
  // bottom sits h_margin engine pixels (the inch setting taken as a count of engine pixels)
  // above the plot area, centred on x = 0.
  return g.row(g.plot_height / 2 + g.h_margin) - font.descent;
}

}  // namespace vovirido
