// Canvas layout: the plot area scaled as a whole into its largest size, margins around it and
// the title band above it; then the scene every frame of the run is rendered from.
#include <algorithm>
#include <memory>

#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/frame_painter.h"
#include "plotter/mplotter/scene.h"

namespace vovirido {
namespace {

// Inches per engine pixel: the same in both directions so the plot area keeps its proportions.
double inches_per_engine_pixel(std::pair<double, double> plot_area, std::pair<double, double> max_size) {
  const double rx = max_size.first / plot_area.first;
  const double ry = max_size.second / plot_area.second;
  return std::min(rx, ry);
}

}  // namespace

CanvasLayout MoviePlotter::_compute_canvas_size() const {
  const auto [w, h] = plot_area_size_pixels_;
  const double r = inches_per_engine_pixel(plot_area_size_pixels_, settings_.plot_area_max_size);
  const double pw = w * r;
  const double ph = h * r;
  const double fh = settings_.title_fontsize / 72;
  // The legend widens the canvas beside the plot area, which keeps its size.
  const double cw = pw + 2 * settings_.h_margin + (settings_.legend ? kLegendWidthInches : 0);
  const double ch = ph + fh + 2 * settings_.v_margin;
  return {.canvas_width = cw,
          .canvas_height = ch,
          .left = settings_.h_margin / cw,
          .bottom = settings_.v_margin / ch,
          .width = pw / cw,
          .height = ph / ch};
}

void MoviePlotter::_setup_figure() {
  const CanvasLayout layout = _compute_canvas_size();
  const PlotGeometry geometry{
      .canvas_width = layout.canvas_width,
      .canvas_height = layout.canvas_height,
      .h_margin = settings_.h_margin,
      .v_margin = settings_.v_margin,
      .inches_per_engine_pixel = inches_per_engine_pixel(plot_area_size_pixels_, settings_.plot_area_max_size),
      .plot_width = plot_area_size_pixels_.first,
      .plot_height = plot_area_size_pixels_.second,
  };
  SceneStyle style{
      .point_size = settings_.point_size,
      .title_fontsize = settings_.title_fontsize,
      .invert = settings_.invert,
  };
  if (settings_.research_view()) {
    style.colormap = settings_.colormap;
    style.lines = settings_.lines;
    style.in_air = settings_.in_air;
    style.pauses = settings_.pauses_ms.has_value();
    style.pen_tip = settings_.pen_tip;
    style.clock = settings_.clock;
    if (const auto colour = parse_hex_color(settings_.in_air_color)) style.in_air_colour = *colour;
    if (settings_.legend) style.legend = colour_scale_;
  }
  const PainterSettings painting{
      .black_pressure = settings_.black_pressure,
      .pause_seconds = settings_.pauses_ms ? std::optional<double>(*settings_.pauses_ms / 1000) : std::nullopt,
  };
  plt_painter_ = std::make_unique<FramePainter>(geometry, style, painting);
  plt_current_trial_.reset();
  _sync_painter_names();
}

}  // namespace vovirido
