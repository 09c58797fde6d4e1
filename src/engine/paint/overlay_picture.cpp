#include "engine/paint/overlay_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/look/look.h"
#include "engine/paint/trial_pictures.h"
#include "engine/timeline/timeline.h"

namespace vovirido {
namespace {

// One 0x00RRGGBB channel of a pixel laid over another: inks multiply on a light background
// and add up to the lighter on a dark one.
std::uint32_t laid_over(std::uint32_t below, std::uint32_t above, bool dark) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t a = (below >> shift) & 0xff;
    const std::uint32_t b = (above >> shift) & 0xff;
    const std::uint32_t c = dark ? std::max(a, b) : (a * b + 127) / 255;
    out |= c << shift;
  }
  return out;
}

}  // namespace

PreparedTrials aligned_at_first_samples(const PreparedTrials& trials, double inner_margin) {
  PreparedTrials moved = trials;
  if (moved.trials.empty() || moved.trials.front().samples.empty()) return moved;
  const Point anchor = moved.trials.front().samples.front();
  double low_x = anchor.x, high_x = anchor.x, low_y = anchor.y, high_y = anchor.y;
  const auto each_point = [&moved](auto&& visit) {
    for (PreparedTrial& trial : moved.trials) {
      for (Point& p : trial.samples) visit(trial, p);
      for (Point& p : trial.view.in_air) visit(trial, p);
    }
  };
  std::vector<Point> shifts;
  for (const PreparedTrial& trial : moved.trials) {
    const Point first = trial.samples.empty() ? anchor : trial.samples.front();
    shifts.push_back({anchor.x - first.x, anchor.y - first.y, 0, 0});
  }
  each_point([&](PreparedTrial& trial, Point& p) {
    const Point& shift = shifts[static_cast<std::size_t>(&trial - moved.trials.data())];
    p.x += shift.x, p.y += shift.y;
    low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
    low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
  });
  // Moved, they may reach beyond the plot area: together they are centred and, where needed,
  // made smaller by one factor, so they keep one scale.
  const double cx = (low_x + high_x) / 2, cy = (low_y + high_y) / 2;
  const double room_x = moved.plot_area_size_pixels.first / 2 - inner_margin;
  const double room_y = moved.plot_area_size_pixels.second / 2 - inner_margin;
  double fit = 1;
  if (high_x - cx > 0) fit = std::min(fit, room_x / (high_x - cx));
  if (high_y - cy > 0) fit = std::min(fit, room_y / (high_y - cy));
  fit = std::max(fit, 0.0);
  each_point([&](PreparedTrial&, Point& p) { p.x = (p.x - cx) * fit, p.y = (p.y - cy) * fit; });
  for (PreparedTrial& trial : moved.trials) trial.placement.factor *= fit;
  return moved;
}

namespace {

std::string file_name(const PreparedTrial& trial) { return std::filesystem::path(trial.source).filename().string(); }

// The file's name, or its path as given where another trial's file has the same name.
std::string file_legend_name(const PreparedTrials& trials, std::size_t k) {
  const std::string name = file_name(trials.trials[k]);
  for (std::size_t other = 0; other < trials.trials.size(); ++other) {
    if (other != k && file_name(trials.trials[other]) == name) return trials.trials[k].source;
  }
  return name;
}

}  // namespace

std::string legend_name(const PreparedTrials& trials, const MovieSettings& settings, int trial) {
  const auto k = static_cast<std::size_t>(trial);
  const bool has_file = k < trials.trials.size() && !trials.trials[k].source.empty();
  if (settings.titles && k < settings.titles->size()) {
    const std::vector<std::string>& titles = *settings.titles;
    // A title that another trial has too ("Trial #NA" of files without a trials.csv) names
    // neither in a legend: the file does.
    const bool shared = std::count(titles.begin(), titles.end(), titles[k]) > 1;
    return shared && has_file ? file_legend_name(trials, k) : titles[k];
  }
  if (has_file) return file_name(trials.trials[k]);
  return "Trial " + std::to_string(trial + 1);
}

std::optional<PreparedTrials> overlay_placed_trials(const PreparedTrials& trials, const MovieSettings& settings) {
  if (!settings.overlay || settings.overlay_align != "start") return std::nullopt;
  return aligned_at_first_samples(trials, settings.inner_margin);
}

MovieSettings overlay_layer_settings(MovieSettings settings) {
  settings.titles.reset();
  return settings;
}

std::string overlay_in_air_colour(std::size_t k, bool invert) {
  // Halfway from the trial's ink to the background.
  const double background = invert ? 0 : 1;
  std::string hex = "#";
  for (const double channel : overlay_colour(k)) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto byte = static_cast<int>(std::lround((channel + (background - channel) / 2) * 255));
    hex += kDigits[byte / 16];
    hex += kDigits[byte % 16];
  }
  return hex;
}

std::unique_ptr<FramePainter> make_overlay_painter(const PreparedTrials& trials, const MovieSettings& layer_settings,
                                                   std::size_t k) {
  MovieSettings layer = layer_settings;
  // The default in-air colour is the second trial's ink; each trial's pen in the air is a
  // paler tint of its own colour instead, unless another colour was asked for.
  if (layer.in_air_color == kDefaultInAirColour) layer.in_air_color = overlay_in_air_colour(k, layer.invert);
  return make_painter(trials, layer, overlay_colour(k));
}

std::size_t overlay_clock_layer(const PreparedTrials& trials, std::span<const int> group) {
  std::size_t longest = 0;
  for (std::size_t k = 1; k < group.size(); ++k) {
    if (_ds_duration(trials.trials.at(static_cast<std::size_t>(group[k])).samples) >
        _ds_duration(trials.trials.at(static_cast<std::size_t>(group[longest])).samples))
      longest = k;
  }
  return longest;
}

void lay_over_row(std::uint32_t* beneath, const std::uint32_t* layer, int width, bool dark) {
  for (int x = 0; x < width; ++x)
    if (layer[x] != beneath[x]) beneath[x] = laid_over(beneath[x], layer[x], dark);
}

OverlayLegendLayout overlay_legend_layout(const Scene& scene, double font_size, std::span<const std::string> names) {
  // One line per trial: a swatch of its colour and its name.
  const PlotGeometry& geometry = scene.geometry();
  OverlayLegendLayout layout{.font_size = std::max(1.0, font_size)};
  const double size = layout.font_size;
  // Beside the plot area, as the colour bar is, so that it never covers the ink.
  const double left = geometry.column(geometry.plot_width / 2) + 72 * kLegendGapInches;
  double baseline = geometry.row(geometry.plot_height / 2) + size;
  for (std::size_t k = 0; k < names.size(); ++k) {
    layout.lines.push_back({.colour = overlay_colour(k),
                            .name = names[k],
                            .swatch_left = left,
                            .swatch_top = baseline - size * 0.8,
                            .swatch_size = size * 0.8,
                            .text_left = left + size * 1.2,
                            .baseline = baseline});
    baseline += size * 1.3;
  }
  return layout;
}

void paint_overlay_legend(cairo_t* cr, const Scene& scene, double font_size, std::span<const std::string> names) {
  const OverlayLegendLayout layout = overlay_legend_layout(scene, font_size, names);
  cairo_save(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, layout.font_size);
  const double ink = scene.ink_grey();
  for (const OverlayLegendLine& line : layout.lines) {
    cairo_set_source_rgb(cr, line.colour[0], line.colour[1], line.colour[2]);
    cairo_rectangle(cr, line.swatch_left, line.swatch_top, line.swatch_size, line.swatch_size);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, ink, ink, ink);
    cairo_move_to(cr, line.text_left, line.baseline);
    cairo_show_text(cr, line.name.c_str());
  }
  cairo_restore(cr);
}

OverlaidPicture::OverlaidPicture(const PreparedTrials& trials, const MovieSettings& settings)
    : moved_(overlay_placed_trials(trials, settings)),
      trials_(moved_ ? *moved_ : trials),
      settings_(settings),
      layer_settings_(overlay_layer_settings(settings)) {}

OverlaidPicture::~OverlaidPicture() = default;

void OverlaidPicture::show_group(std::span<const int> group) {
  if (std::ranges::equal(group, group_)) return;
  group_.assign(group.begin(), group.end());
  for (std::size_t k = layers_.size(); k < std::max<std::size_t>(1, group.size()); ++k)
    layers_.push_back(make_overlay_painter(trials_, layer_settings_, k));
  const std::size_t clock = overlay_clock_layer(trials_, group);
  for (std::size_t k = 0; k < group.size(); ++k) {
    layers_[k]->show_clock(k == clock);
    show_finished_trial(*layers_[k], trials_, group[k], layer_settings_);
  }
}

const Scene& OverlaidPicture::first_scene() const { return layers_.front()->scene(); }

void OverlaidPicture::paint(cairo_t* cr) const {
  if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
    paint_on_image(cr);
  } else {
    paint_on_vector(cr);
  }
  std::vector<std::string> names;
  for (const int trial : group_) names.push_back(legend_name(trials_, settings_, trial));
  paint_overlay_legend(cr, first_scene(), settings_.title_fontsize, names);
}

void OverlaidPicture::paint_on_image(cairo_t* cr) const {
  // Each layer is painted on an image of the target's size, in the target's user space, and
  // laid over the first pixel by pixel; the result goes onto the target within its clip.
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // At the movie's own pixels (72 dpi) each layer is the picture the movie's frames show, which
  // composes research layers exactly as they do; at other scales it is painted afresh.
  const bool movie_pixels = matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 &&
                            matrix.x0 == std::floor(matrix.x0) && matrix.y0 == std::floor(matrix.y0) &&
                            first_scene().geometry().pixel_scale == 1;
  const auto painted = [&](std::size_t k) {
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (movie_pixels) {
      const FramePicture picture = layers_[k]->scene().render_in_place();
      const int left = static_cast<int>(matrix.x0), top = static_cast<int>(matrix.y0);
      unsigned char* data = cairo_image_surface_get_data(surface.get());
      const int stride = cairo_image_surface_get_stride(surface.get());
      for (int y = std::max(0, top); y < std::min(height, top + picture.height); ++y) {
        const int from = std::max(0, left), to = std::min(width, left + picture.width);
        if (from >= to) break;
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + from * 4,
                    picture.pixels + static_cast<std::ptrdiff_t>(y - top) * picture.stride + (from - left) * 4,
                    static_cast<std::size_t>(to - from) * 4);
      }
      cairo_surface_mark_dirty(surface.get());
      return surface;
    }
    CairoContext layer(cairo_create(surface.get()));
    cairo_set_matrix(layer.get(), &matrix);
    layers_[k]->scene().paint(layer.get());
    cairo_surface_flush(surface.get());
    return surface;
  };
  CairoSurface picture = painted(0);
  const auto row = [](cairo_surface_t* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
  };
  for (std::size_t k = 1; k < group_.size(); ++k) {
    const CairoSurface layer = painted(k);
    for (int y = 0; y < height; ++y) lay_over_row(row(picture.get(), y), row(layer.get(), y), width, settings_.invert);
  }
  cairo_surface_mark_dirty(picture.get());
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, picture.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void OverlaidPicture::paint_on_vector(cairo_t* cr) const {
  layers_.front()->scene().paint(cr);
  for (std::size_t k = 1; k < group_.size(); ++k) {
    cairo_save(cr);
    cairo_push_group(cr);
    layers_[k]->scene().paint(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, settings_.invert ? CAIRO_OPERATOR_LIGHTEN : CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

}  // namespace vovirido
