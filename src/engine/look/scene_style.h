#pragma once
// How a picture is laid out and styled: where the plot area lies on the canvas, the scene's
// style, and where an image lies under the ink. Worked out from the settings (picture_style.h)
// and read by every picture.

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <string_view>

#include "engine/look/cairo_owners.h"
#include "engine/look/colour_scale.h"
#include "engine/look/look.h"
#include "settings/movie_settings.h"

namespace vovirido {

// The frame's pixels for `movie_pixels` pixels at 72 dpi, at `pixel_scale` frame pixels per
// movie pixel: scaled, rounded up and made even (encoders need even sides); 0 stays 0, and at
// scale 1 the count is the one given.
int frame_pixels(int movie_pixels, double pixel_scale);

// Where the plot area lies on the canvas and how engine pixels map onto image pixels. Positions
// and sizes are in movie pixels (one per point, 72 dpi), the user space every picture is painted
// in; the frame has `pixel_scale` of its own pixels for each (the resolution over 72 dpi).
struct PlotGeometry {
  double canvas_width = 0;             // inches
  double canvas_height = 0;            // inches
  double h_margin = 0;                 // inches, left and right of the plot area
  double v_margin = 0;                 // inches, below the plot area
  double inches_per_engine_pixel = 0;  // the common scale of both directions
  double plot_width = 0;               // W, engine pixels
  double plot_height = 0;              // H, engine pixels
  int rows_below = 0;                  // image rows under the canvas, for a picture below it
  double pixel_scale = 1;              // frame pixels per movie pixel: dpi / 72

  // Continuous image coordinates of an engine position, from the frame's left and top edges.
  double column(double x) const { return 72 * (h_margin + (x + plot_width / 2) * inches_per_engine_pixel); }
  double row(double y) const {
    return 72 * (canvas_height - v_margin - (y + plot_height / 2) * inches_per_engine_pixel);
  }

  // Frame size in whole image pixels: the canvas rounded up, then widened by one background
  // pixel at the right or bottom where needed to make it even (the video encoder needs that).
  int width_pixels() const;
  int height_pixels() const;
  // The same in the frame's own pixels (frame_pixels): the canvas's width and height, and the
  // rows under it.
  int frame_width() const { return frame_pixels(width_pixels(), pixel_scale); }
  int frame_canvas_height() const { return frame_pixels(height_pixels(), pixel_scale); }
  int frame_rows_below() const { return frame_pixels(rows_below, pixel_scale); }
};

struct SceneStyle {
  double point_size = 5;      // dot area in square points
  double title_fontsize = 8;  // points
  bool invert = false;        // black background and white ink
  // The research view; off, the scene is the plain movie's.
  Colormap colormap = Colormap::kGrey;  // the colour of each dot's shade
  ColorBy color_by = ColorBy::kPressure;  // what the shades show: with colormap, their colours
  bool segment_colours = false;         // the lowest levels in the segments' colours (segment_level_colours)
  bool stroke_cuts = false;             // a tick at each cut between strokes (show_cut_ticks)
  bool lines = false;                   // each dot joined to the one before it in its stroke
  bool in_air = false;                  // an in-air layer under the ink
  bool pauses = false;                  // a marker layer over the ink
  bool pen_tip = false;
  bool clock = false;
  Rgb in_air_colour = kInAirColourRounded;
  MarkColours marks;                    // the pen tip's and the pause circles'
  std::optional<ColourScale> legend;    // a colour bar right of the plot area
  // The ink in this colour, shaded from the background, instead of the colormap's (a trial
  // among others overlaid in one plot area).
  std::optional<Rgb> ink_colour;
};

// The research view's switches as the replay page's player reads them, by its key, in the
// order of the page's record: a new switch of the style is a member above and a row here.
struct StyleSwitch {
  std::string_view key;
  bool SceneStyle::*member;
};
inline constexpr std::array<StyleSwitch, 5> kPageStyleSwitches{{
    {"in_air", &SceneStyle::in_air},
    {"pauses", &SceneStyle::pauses},
    {"lines", &SceneStyle::lines},
    {"pen_tip", &SceneStyle::pen_tip},
    {"clock", &SceneStyle::clock},
}};

// Where an image lies: the engine position of its pixel (u, v), counted from its top-left
// corner, is (x0 + u*ux + v*vx, y0 + u*uy + v*vy).
struct ImagePlacement {
  double x0 = 0, y0 = 0, ux = 1, uy = 0, vx = 0, vy = 1;
};

// What lies under the ink of a trial: the stimulus image and the reference shape's line.
// The caller keeps both alive and unchanged while they are shown.
struct Backdrop {
  cairo_surface_t* image = nullptr;
  ImagePlacement placement;
  std::span<const std::pair<double, double>> line;  // engine positions; a thin grey line
  bool empty() const { return image == nullptr && line.empty(); }
};

}  // namespace vovirido
