#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "signals/colour_kinds.h"
#include "signals/measure_settings.h"
#include "readers/import_options.h"

namespace vovirido {

// The scale that turns what the colour of an ink dot shows (ColorBy, colour_kinds.h) into a colour.
enum class Colormap { kGrey, kViridis, kCividis, kMagma };
// Their names, in the enumeration's order.
// The reference shapes a trial can be fitted to.
inline constexpr const char* kTemplateNames[] = {"spiral"};
inline constexpr const char* kColormapNames[] = {"grey", "viridis", "cividis", "magma"};

// The research view's default colours, from the Okabe-Ito palette (distinct for the common
// kinds of colour blindness): in-air samples and jump lines sky blue, pause circles
// vermillion, the pen tip bluish green.
inline constexpr const char* kDefaultInAirColour = "#56B4E9";

// A strip panel's value range fixed by hand: --strip-range SIGNAL MIN MAX.
struct StripRange {
  std::string signal;
  double min = 0;
  double max = 1;
  friend bool operator==(const StripRange&, const StripRange&) = default;
};

// The engine's settings besides the datasets and the output path. A plain struct so a
// caller sets any of them by name: MovieSettings{.fps = 30, .invert = true}.
struct MovieSettings {
  // Title shown above the plot area while trial i is drawn and held; absent: no titles.
  std::optional<std::vector<std::string>> titles;
  double title_fontsize = 8;          // typographic points
  double speedup_factor = 1.0;        // playback speed factor, > 0
  double end_of_dataset_delay = 0.5;  // seconds at speed 1: hold after every trial
  double inter_dataset_delay = 0.2;   // seconds at speed 1: blank between trials
  double fps = 20;                    // frames per second, > 0
  double scale = 1;                   // engine pixels per trajectory unit, > 0
  std::pair<double, double> plot_area_max_size{5, 4};  // (width, height) in inches
  double inner_margin = 15;           // engine pixels, added twice to each plot-area side
  double h_margin = 0.1;              // inches left and right of the plot area
  double v_margin = 0.1;              // inches below the plot area and at the top
  double point_size = 5;              // dot area in square points
  double black_pressure = 100;        // pressure that gives the full ink shade, > 0
  bool invert = false;                // black background and white ink
  // Every trial at one scale (the largest that fits them all) instead of each filling the
  // plot area, so that sizes compare across trials.
  bool same_scale = false;
  // Frame pixels per inch of movies and replay pages: at 72 one pixel per point; at 144 every
  // side and everything drawn twice as large, drawn afresh at that resolution.
  double dpi = 72;
  ImportOptions recordings;           // how trial files are read (format, units, turns)

  // The research view; every part is off by default, which is the plain movie.
  bool in_air = false;                          // in-air samples and jump lines under the ink
  std::string in_air_color = kDefaultInAirColour;  // "#RRGGBB"
  std::optional<double> pauses_ms;              // mark pauses longer than this many milliseconds
  bool pen_tip = false;                         // a marker at the pen's position while drawing
  bool lines = false;                           // join the dots of each stroke
  ColorBy color_by = ColorBy::kPressure;
  Colormap colormap = Colormap::kGrey;
  // The values at the scale's two ends; absent: 0 to black_pressure for pressure, 0 to 1 for
  // time (progress through the trial), the 1st to 99th percentile of all trials for speed, 0
  // to the 99th percentile for the deviation from the fitted spiral.
  std::optional<std::pair<double, double>> color_range;
  // The dialog's pressure scale from the trials: the dialog sets black_pressure to the largest
  // pressure of the listed trials before the engine sees the settings, which reads only
  // black_pressure (so does every other front end).
  bool pressure_scale_from_trials = false;
  bool legend = false;                          // a colour bar beside the plot area
  bool clock = false;                           // the trial's elapsed time in a corner
  // The strokes: each in its colour (as color_by stroke) and a tick at each cut between them;
  // where they are cut follows `measuring` (segment, segment_threshold, min_stroke_ms, smooth_ms).
  bool strokes = false;
  // A segments file (readers/segments_file.h): the ink of each segment of `show_level` (absent:
  // the file's lowest level) in its colour from the strokes' palette, the samples outside every
  // segment in the plain shading. Not with the strokes. Without a file, `show_level` shows the
  // trials' own segments of that level (a UNIPEN file's .SEGMENT lines).
  std::optional<std::string> segments;
  std::optional<std::string> show_level;
  // The replay page as a segment editor: tracks of segments under the picture, made and
  // corrected on the page and saved as a segments file; `segments` are the ones it opens with
  // (the ink keeps its plain shading), `levels` the tracks' order, top first.
  bool annotate = false;
  std::vector<std::string> levels;

  // How trials are measured: units, smoothing, where strokes are cut, what a pause is.
  measures::MeasureSettings measuring;

  // Template and background, drawn under the ink; off by default.
  // A reference shape fitted to each trial ("spiral": r = a + b*theta), drawn as a thin grey line.
  std::optional<std::string> reference_template;
  std::optional<std::string> background;  // a PNG file: the stimulus sheet
  // Where the background lies: its top-left corner (X0, Y0) and bottom-right corner (X1, Y1)
  // in trajectory units, y as in the trial files; placed per trial as its samples are.
  std::optional<std::array<double, 4>> background_extent;

  // Comparing trials; every part off by default, which plays the trials one after another.
  // "COLS" or "COLSxROWS": groups of trials played at once, each in a cell of a grid laid out
  // as the figures' contact sheet; empty: one trial at a time.
  std::string side_by_side;
  std::string align = "start";            // "start" or "end": where the trials of a group meet
  std::string comparison_time = "real";   // "real" or "normalised": each stretched to the longest
  bool overlay = false;                   // a group's trials in one plot area, one colour each
  std::string overlay_align = "centre";   // "centre" or "start": what the overlaid trials share

  // Several trials on screen at once.
  bool comparing() const { return !side_by_side.empty() || overlay; }

  // The kinematics strip: one panel per signal under the plot area ("speed", "pressure", ...),
  // each strip_height inches high; a signal's value range fixed by strip_ranges, else the 1st
  // to 99th percentile of all trials.
  std::vector<std::string> strip;
  double strip_height = 0.8;
  std::vector<StripRange> strip_ranges;

  // Whether the picture shows the strokes: their colours and the ticks at their cuts.
  bool shows_strokes() const { return strokes || color_by == ColorBy::kStroke; }
  // What the ink's colour shows: the strokes when shown, else color_by.
  ColorBy ink_colour_by() const { return shows_strokes() ? ColorBy::kStroke : color_by; }
  // Whether the strip marks the cuts: with the strokes shown or cut at more than the lifts
  // (which the strip's in-air shading shows already).
  bool strip_shows_cuts() const {
    return shows_strokes() || measuring.segment != measures::Segmentation::kLifts;
  }
  // Whether the ink shows segments: a segments file's, or the trials' own of a level; on the
  // annotation page they are the editor's instead.
  bool shows_segments() const { return (segments.has_value() || show_level.has_value()) && !annotate; }
  // Whether the trials' strokes and the signals along them are worked out.
  bool wants_strokes() const { return !strip.empty() || shows_strokes() || annotate; }

  // Any part of the research view asked for: a setting of the research view away from its
  // default (the settings table says which settings ask for it).
  bool research_view() const;

  friend bool operator==(const MovieSettings&, const MovieSettings&) = default;
};

const char* colormap_name(Colormap map);
// The value named, or none.
std::optional<Colormap> colormap_named(std::string_view name);
// Whether the trials are fitted to the reference spiral: to draw it or to colour by it.
bool fits_spiral(const MovieSettings& settings);
// Reads "#RRGGBB" into red, green and blue from 0 to 1; none when it is not such a text.
std::optional<std::array<double, 3>> parse_hex_colour(std::string_view text);

}  // namespace vovirido
