#pragma once
// The look of every picture of the trials, worked out once from the settings: the canvas
// layout around the plot area, the geometry that maps engine positions onto image pixels, and
// the style record that the frame painter and the replay page both read.

#include <cstddef>
#include <optional>
#include <utility>

#include "engine/look/colour_scale.h"
#include "settings/movie_settings.h"
#include "engine/look/scene_style.h"

namespace vovirido {

// The settings checked (MoviePlotterError naming the first setting out of its range) and
// with titles Cairo can draw: invalid UTF-8 bytes replaced, since a bad byte would end a run at
// that trial's first frame.
MovieSettings checked_settings(MovieSettings settings);

// Canvas size in inches and the plot-area rectangle as fractions of the canvas, measured
// from its bottom-left corner.
struct CanvasLayout {
  double canvas_width = 0;
  double canvas_height = 0;
  double left = 0;
  double bottom = 0;
  double width = 0;
  double height = 0;
};

// The plot area scaled as a whole into its largest size, margins around it, the title band
// above it and the legend's room beside it. `plot_area` is in engine pixels.
CanvasLayout canvas_layout(std::pair<double, double> plot_area, const MovieSettings& settings);

// Where the plot area lies on that canvas and how engine pixels map onto image pixels; the
// strip under it holds `band_tracks` tracks of segments (strip_rows).
PlotGeometry plot_geometry(std::pair<double, double> plot_area, const MovieSettings& settings,
                           std::size_t band_tracks = 0);

// The frame size in whole image pixels, as a run encodes it (at the settings' dpi).
std::pair<int, int> frame_size_pixels(std::pair<double, double> plot_area, const MovieSettings& settings,
                                      std::size_t band_tracks = 0);
// The frame's width in movie pixels (at 72 dpi), the user space its pictures are painted in.
int movie_width_pixels(std::pair<double, double> plot_area, const MovieSettings& settings);
// Frame pixels per movie pixel: the settings' dpi over 72.
double pixel_scale(const MovieSettings& settings);

// The scene's style: dot size, title, scheme and, with the research view, its layers and
// colours, with the colour bar of `scale` when the settings ask for a legend.
SceneStyle scene_style(const MovieSettings& settings, const std::optional<ColourScale>& scale);

// The kinematics strip's rows under the canvas: each panel's, the seconds' axis under the last
// panel, and the whole strip's (made even) with `band_tracks` tracks of segments between the
// panels and the axis (kBandTrackRows each); 0 without a strip.
inline constexpr int kStripAxisRows = 14;
int strip_panel_rows(const MovieSettings& settings);
int strip_rows(const MovieSettings& settings, std::size_t band_tracks = 0);

// Seconds without a drawn sample that make a pause worth a marker; none: pauses unmarked.
std::optional<double> pause_seconds(const MovieSettings& settings);

}  // namespace vovirido
