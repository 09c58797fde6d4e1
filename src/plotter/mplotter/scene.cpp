#include "plotter/mplotter/scene.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {
namespace {

// Cairo's image surfaces are limited to this many pixels in each direction.
constexpr double kLargestSide = 32767;

// A side within a millionth of a pixel of a whole number is that whole number, so that a
// canvas of exactly 360 pixels computed as 360.00000000000006 does not gain a column.
int even_pixels(double inches) {
  const double pixels = std::ceil(inches * 72 - 1e-6);
  if (!(pixels >= 0 && pixels < kLargestSide)) {
    throw MoviePlotterError("The canvas is too large to draw: " + std::to_string(inches) + " inches.");
  }
  const int whole = static_cast<int>(pixels);
  return whole % 2 == 0 ? whole : whole + 1;
}

struct FontOptionsDeleter {
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using FontOptions = std::unique_ptr<cairo_font_options_t, FontOptionsDeleter>;

void check_status(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw MoviePlotterError(cairo_status_to_string(status));
}

CairoSurface make_surface(int width, int height) {
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  check_status(cairo_surface_status(surface.get()));
  return surface;
}

// A surface drawing into `pixels`, which the caller sizes and keeps alive.
CairoSurface make_surface_on(std::vector<std::uint8_t>& pixels, int width, int height, int stride) {
  CairoSurface surface(cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, width, height, stride));
  check_status(cairo_surface_status(surface.get()));
  return surface;
}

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

int PlotGeometry::width_pixels() const { return even_pixels(canvas_width); }
int PlotGeometry::height_pixels() const { return even_pixels(canvas_height); }

void CairoSurfaceDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
void CairoContextDeleter::operator()(cairo_t* context) const { cairo_destroy(context); }

Scene::Scene(const PlotGeometry& geometry, const SceneStyle& style)
    : geometry_(geometry),
      style_(style),
      width_(geometry.width_pixels()),
      height_(geometry.height_pixels()),
      background_(style.invert ? 0.0 : 1.0),
      ink_(style.invert ? 1.0 : 0.0),
      pixels_(picture_buffer(width_, height_)),
      stride_(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width_)),
      surface_(make_surface_on(pixels_, width_, height_, stride_)),
      context_(make_context(surface_.get())) {}

void Scene::show_dots(std::span<const Point> points, std::span<const std::uint8_t> shades) {
  if (points.size() != shades.size()) throw MoviePlotterError("Each dot needs one shade.");
  dots_ = points;
  dot_shades_ = shades;
  repaint_ = true;
}

void Scene::extend_dots(std::span<const Point> points, std::span<const std::uint8_t> shades) {
  const bool grows_the_view = points.data() == dots_.data() && shades.data() == dot_shades_.data() &&
                              points.size() >= dots_.size() && points.size() == shades.size();
  if (!grows_the_view) return show_dots(points, shades);
  dots_ = points;
  dot_shades_ = shades;
}

namespace {
void append_copies(std::vector<Point>& points, std::vector<std::uint8_t>& shades,
                   std::span<const Scene::Position> positions, std::span<const int> given_shades) {
  if (positions.size() != given_shades.size()) throw MoviePlotterError("Each dot needs one shade.");
  for (const auto& [x, y] : positions) points.push_back({x, y, 0, 0});
  for (int shade : given_shades) shades.push_back(static_cast<std::uint8_t>(shade));
}
}  // namespace

void Scene::replace_dots(std::span<const Position> positions, std::span<const int> shades) {
  owned_dots_.clear();
  owned_shades_.clear();
  append_copies(owned_dots_, owned_shades_, positions, shades);
  show_dots(owned_dots_, owned_shades_);
}

void Scene::append_dots(std::span<const Position> positions, std::span<const int> shades) {
  if (dots_.data() != owned_dots_.data()) {
    owned_dots_.assign(dots_.begin(), dots_.end());
    owned_shades_.assign(dot_shades_.begin(), dot_shades_.end());
  }
  append_copies(owned_dots_, owned_shades_, positions, shades);
  // Growing the copies may have moved them: the kept picture still shows the first dots.
  const bool repaint = repaint_;
  show_dots(owned_dots_, owned_shades_);
  repaint_ = repaint;
}

void Scene::clear_dots() {
  if (dots_.empty()) return;
  dots_ = {};
  dot_shades_ = {};
  owned_dots_.clear();
  owned_shades_.clear();
  repaint_ = true;
}

void Scene::set_title_text(std::string text) {
  if (text == title_text_) return;
  title_text_ = std::move(text);
  if (title_visible_) repaint_ = true;
}

void Scene::show_title() {
  if (!title_visible_) repaint_ = true;
  title_visible_ = true;
}

void Scene::hide_title() {
  if (title_visible_) repaint_ = true;
  title_visible_ = false;
}

FramePicture Scene::render_in_place() {
  cairo_t* cr = context_.get();
  const bool changed = repaint_ || painted_dots_ != dots_.size() || !rendered_;
  if (repaint_) {
    paint_everything(cr);
    repaint_ = false;
  } else {
    paint_dots(cr, painted_dots_, dots_.size());
  }
  painted_dots_ = dots_.size();
  check_status(cairo_status(cr));
  cairo_surface_flush(surface_.get());
  rendered_ = true;
  // Background, ink, title and dots are all shades of grey.
  return {.pixels = pixels_.data(), .stride = stride_, .width = width_, .height = height_, .grey = true,
          .unchanged = !changed};
}

RgbImage Scene::render() {
  render_in_place();
  return image_surface_to_rgb(surface_.get());
}

RgbImage Scene::render_from_scratch() const {
  CairoSurface surface = make_surface(width_, height_);
  CairoContext context = make_context(surface.get());
  paint_everything(context.get());
  check_status(cairo_status(context.get()));
  return image_surface_to_rgb(surface.get());
}

// The title goes beneath the dots: it lies above the plot area, and the two can share at most
// one anti-aliased row of pixels. Painting it first lets later dots compose onto the kept
// picture exactly as they do onto a fresh one.
void Scene::paint_everything(cairo_t* cr) const {
  cairo_save(cr);
  // The background is opaque, so both operators give it; vector surfaces (PDF, SVG) have no
  // SOURCE operator of their own and would turn the whole picture into an image for it.
  const bool image_target = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
  cairo_set_operator(cr, image_target ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, background_, background_, background_);
  cairo_paint(cr);
  cairo_restore(cr);
  if (title_visible_) paint_title(cr);
  paint_dots(cr, 0, dots_.size());
}

void Scene::paint_dots(cairo_t* cr, std::size_t first, std::size_t end) const {
  if (first >= end) return;
  const PlotGeometry& g = geometry_;
  const double left = g.column(-g.plot_width / 2);
  const double right = g.column(g.plot_width / 2);
  const double top = g.row(g.plot_height / 2);
  const double bottom = g.row(-g.plot_height / 2);
  const double radius = std::sqrt(style_.point_size) / 2;

  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  // On an image each dot is a filled circle composited alone, so its anti-aliased edge blends
  // with the dots beneath it exactly as in every frame. Vector targets (PDF, SVG) keep edges
  // exact anyway: there each dot is a round-capped stroke of no length (a circle of the same
  // diameter, in a quarter of the file's numbers), and a run of dots of one shade is one
  // stroke, which looks the same since the colour is opaque. A 100,000-dot figure stays
  // small and quick to write.
  if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
    for (std::size_t i = first; i < end; ++i) {
      // Shade s lies s/255 of the way from the background to the ink.
      const double grey = background_ + (ink_ - background_) * (dot_shades_[i] / 255.0);
      cairo_set_source_rgb(cr, grey, grey, grey);
      cairo_new_sub_path(cr);
      cairo_arc(cr, g.column(dots_[i].x), g.row(dots_[i].y), radius, 0, 2 * std::numbers::pi);
      cairo_fill(cr);
    }
  } else {
    cairo_set_line_width(cr, 2 * radius);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (std::size_t i = first; i < end;) {
      const double grey = background_ + (ink_ - background_) * (dot_shades_[i] / 255.0);
      cairo_set_source_rgb(cr, grey, grey, grey);
      const int shade = dot_shades_[i];
      for (; i < end && dot_shades_[i] == shade; ++i) {
        const double x = g.column(dots_[i].x);
        const double y = g.row(dots_[i].y);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y);
      }
      cairo_stroke(cr);
    }
  }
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
  cairo_move_to(cr, title_center() - text.x_advance / 2, title_baseline());
  cairo_text_path(cr, title_text_.c_str());
  cairo_set_source_rgb(cr, ink_, ink_, ink_);
  cairo_fill(cr);
  cairo_restore(cr);
}

RgbImage figure_to_rgb_image(Scene& figure) { return figure.render(); }

double Scene::dot_radius() const { return std::sqrt(style_.point_size) / 2; }

void Scene::select_title_font(cairo_t* cr) const {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, style_.title_fontsize);
  // Unhinted outlines and metrics keep the title exactly where the layout puts it.
  const FontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options.get());
}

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
