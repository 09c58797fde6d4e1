/*
 * Turns the user's settings into the measures and styles that pictures are drawn from. The layout
 * and style functions do not check values themselves, so they expect settings that have been
 * through checked_settings. canvas_layout sizes the canvas in inches, and plot_geometry and both
 * size functions build on it, so a picture and its reported size come from the same sums.
 * scene_style separately picks layers and colours. No state is kept between calls.
 */
#include "engine/look/picture_style.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/engine_errors.h"
#include "engine/look/look.h"
#include "settings/settings_validation.h"
#include "base/utf8_text.h"

namespace vovirido {
namespace {

// Inches per engine pixel: the same in both directions so the plot area keeps its proportions.
double inches_per_engine_pixel(std::pair<double, double> plot_area, std::pair<double, double> max_size) {
  const double rx = max_size.first / plot_area.first;
  const double ry = max_size.second / plot_area.second;
  // The smaller ratio fits both ways: a plot area of 1000 by 500 in at most 5 by 4 inches gives
  // min(0.005, 0.008) = 0.005, so it is drawn 5 by 2.5 inches. Both sides of the plot area must be
  // above zero.
  return std::min(rx, ry);
}

}  // namespace

// Works on its own copy, so titles are repaired without touching the caller's settings: use the
// returned ones. Each check throws at once, so only the first clash is reported.
MovieSettings checked_settings(MovieSettings settings) {
  validate_movie_settings(settings);
  if (settings.background && !settings.background_extent) {
    throw MoviePlotterError("Setting 'background' needs 'background_extent': the image's top-left and "
                            "bottom-right corners X0 Y0 X1 Y1 in trajectory units.");
  }
  check_comparison_settings(settings);
  // With color_by at pressure or stroke the two settings agree; another value would give the same
  // ink a second meaning.
  if (settings.strokes && settings.color_by != ColorBy::kPressure && settings.color_by != ColorBy::kStroke) {
    throw MoviePlotterError(std::string("Setting 'strokes' colours the ink by stroke; it cannot be combined with "
                                        "color_by \"") +
                            color_by_name(settings.color_by) + "\": choose one.");
  }
  // The setting that asked for the segments: the file, or the level of the trials' own.
  const std::string segments_setting = settings.segments ? "segments" : "show_level";
  // Segments take over the ink's colour, so they exclude every other colouring. The message blames
  // 'strokes' only when that setting itself is on, else the color_by value.
  if (settings.shows_segments() && (settings.shows_strokes() || settings.color_by != ColorBy::kPressure)) {
    const std::string other =
        settings.strokes ? "strokes" : "color_by \"" + std::string(color_by_name(settings.color_by)) + "\"";
    throw MoviePlotterError("Setting '" + segments_setting + "' colours the ink by segment; it cannot be combined with " +
                            other + ": choose one.");
  }
  if (settings.shows_segments() && settings.overlay) {
    throw MoviePlotterError("Setting '" + segments_setting +
                            "' colours the ink by segment; overlaid trials are coloured by trial.");
  }
  if (settings.annotate && settings.comparing()) {
    throw MoviePlotterError("Setting 'annotate' edits the segments of one trial at a time; it cannot be combined "
                            "with trials played together (side by side or overlaid).");
  }
  if (!settings.levels.empty() && !settings.annotate) {
    throw MoviePlotterError("Setting 'levels' orders the annotation page's tracks: give 'annotate' too.");
  }
  if (settings.titles) {
    for (std::string& title : *settings.titles) {
      // Valid titles keep their exact bytes.
      if (!is_valid_utf8(title)) title = with_invalid_utf8_replaced(title);
    }
  }
  return settings;
}

CanvasLayout canvas_layout(std::pair<double, double> plot_area, const MovieSettings& settings) {
  const auto [w, h] = plot_area;
  const double r = inches_per_engine_pixel(plot_area, settings.plot_area_max_size);
  const double pw = w * r;
  const double ph = h * r;
  // Points to inches: an 8 point title adds 8 / 72, about 0.11 inches.
  const double fh = settings.title_fontsize / 72;
  // The legend (the colour bar, or the overlaid trials' names) widens the canvas beside the
  // plot area, which keeps its size.
  const double cw = pw + 2 * settings.h_margin + (settings.legend || settings.overlay ? kLegendWidthInches : 0);
  // One v_margin lies below the plot area; the title band and the other margin lie above it, so
  // `bottom` below counts a single margin.
  const double ch = ph + fh + 2 * settings.v_margin;
  // Shares of the whole canvas, legend included: with a legend, left and width become smaller
  // fractions although the plot area keeps its inches.
  return {.canvas_width = cw,
          .canvas_height = ch,
          .left = settings.h_margin / cw,
          .bottom = settings.v_margin / ch,
          .width = pw / cw,
          .height = ph / ch};
}

PlotGeometry plot_geometry(std::pair<double, double> plot_area, const MovieSettings& settings,
                           std::size_t band_tracks) {
  const CanvasLayout layout = canvas_layout(plot_area, settings);
  // Margins and rows_below stay in unscaled units here; PlotGeometry applies pixel_scale only in
  // its frame_ methods, so column() and row() give the same positions at any dpi.
  return {
      .canvas_width = layout.canvas_width,
      .canvas_height = layout.canvas_height,
      .h_margin = settings.h_margin,
      .v_margin = settings.v_margin,
      .inches_per_engine_pixel = inches_per_engine_pixel(plot_area, settings.plot_area_max_size),
      .plot_width = plot_area.first,
      .plot_height = plot_area.second,
      .rows_below = strip_rows(settings, band_tracks),
      .pixel_scale = pixel_scale(settings),
  };
}

std::pair<int, int> frame_size_pixels(std::pair<double, double> plot_area, const MovieSettings& settings,
                                      std::size_t band_tracks) {
  // The scene turns the canvas inches into whole, even image pixels; only the size matters here.
  const CanvasLayout layout = canvas_layout(plot_area, settings);
  const PlotGeometry frame{.canvas_width = layout.canvas_width,
                           .canvas_height = layout.canvas_height,
                           .rows_below = strip_rows(settings, band_tracks),
                           .pixel_scale = pixel_scale(settings)};
  // Canvas and strip are scaled and made even separately, then added, so the total is even as
  // well. Scaling their sum in one go could round to a different height.
  return {frame.frame_width(), frame.frame_canvas_height() + frame.frame_rows_below()};
}

int movie_width_pixels(std::pair<double, double> plot_area, const MovieSettings& settings) {
  // pixel_scale is left at its default of 1, so the dpi has no effect on this width.
  const PlotGeometry frame{.canvas_width = canvas_layout(plot_area, settings).canvas_width};
  return frame.width_pixels();
}

double pixel_scale(const MovieSettings& settings) { return settings.dpi / 72; }

SceneStyle scene_style(const MovieSettings& settings, const std::optional<ColourScale>& scale) {
  SceneStyle style{
      .point_size = settings.point_size,
      .title_fontsize = settings.title_fontsize,
      .invert = settings.invert,
  };
  // Without the research view the style's defaults stand: pressure shades in grey, with no layers,
  // marks, clock or legend, whatever the settings say about them.
  if (!settings.research_view()) return style;
  style.colormap = settings.colormap;
  style.color_by = settings.ink_colour_by();
  style.stroke_cuts = settings.shows_strokes();
  style.lines = settings.lines;
  style.in_air = settings.in_air;
  style.pauses = settings.pauses_ms.has_value();
  style.pen_tip = settings.pen_tip;
  style.clock = settings.clock;
  // Text that does not parse as a colour leaves the style's default in place.
  if (const auto colour = parse_hex_colour(settings.in_air_color)) style.in_air_colour = *colour;
  style.segment_colours = settings.shows_segments();
  // Must follow the parsing above, since the grey replaces the colour just read. The test compares
  // the setting with the default, not the resulting colour.
  if (style.color_by == ColorBy::kStroke || style.segment_colours) {
    style.marks = kCategoricalMarkColours;
    // A colour the user chose stays theirs.
    if (settings.in_air_color == kDefaultInAirColour) style.in_air_colour = kCategoricalInAirColour;
  }
  // An empty scale leaves the style without a colour bar, though canvas_layout still reserves its
  // room, going by the setting alone.
  if (settings.legend) style.legend = scale;
  return style;
}

std::optional<double> pause_seconds(const MovieSettings& settings) {
  // scene_style turns the pause layer on from the same optional, so the layer and this threshold
  // are present or absent together.
  return settings.pauses_ms ? std::optional<double>(*settings.pauses_ms / 1000) : std::nullopt;
}

int strip_panel_rows(const MovieSettings& settings) {
  // Inches to rows at 72 per inch, with a floor of 8: a height of 1 gives 72 rows, while 0.1 gives
  // 7.2, rounded to 7 and raised to 8.
  return std::max(8, static_cast<int>(std::lround(settings.strip_height * 72)));
}

int strip_rows(const MovieSettings& settings, std::size_t band_tracks) {
  // Band tracks belong to the strip: without panels they take no rows, however many are asked for.
  if (settings.strip.empty()) return 0;
  const int rows = strip_panel_rows(settings) * static_cast<int>(settings.strip.size()) +
                   kBandTrackRows * static_cast<int>(band_tracks) + kStripAxisRows;
  // frame_pixels returns its count untouched at scale 1, so the rows must already be even here.
  // Two panels of 43 rows, one track of 11 and the axis of 14 make 111, returned as 112.
  return rows % 2 == 0 ? rows : rows + 1;
}

}  // namespace vovirido
