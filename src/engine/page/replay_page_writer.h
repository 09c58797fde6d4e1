#pragma once
// The replay page: one self-contained HTML file holding the laid-out trials and a small
// canvas player (replay_page_template.html, its script from player/*.js) that replays them at
// their recorded pace, paused, slowed down, scrubbed or stepped sample by sample. It needs
// nothing from the network.
//
// The trials go into the page as JSON inside <script type="application/json">, with every
// character that could end the script or start markup written as a \u escape, and the
// player sets file-derived text only as text: a title never becomes markup.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/look/look.h"
#include "engine/paint/kinematics_strip.h"

namespace vovirido {

// The research view's marks of a trial, in image pixels and trial seconds, each appearing at
// its time: hover dots and jump lines of the in-air layer, and pause circles over the ink.
struct ReplayAirDot {
  double column = 0, row = 0, time = 0;
};
struct ReplayJump {
  double column1 = 0, row1 = 0, column2 = 0, row2 = 0, time = 0;
};
struct ReplayPauseMark {
  double column = 0, row = 0, radius = 0, time = 0;
};

// A trial's kinematics strip in trial seconds: its marks, the seconds under it and one
// thinned curve per panel.
struct ReplayStripTrial {
  double duration = 0;
  std::vector<StripTimeSpan> air;
  std::vector<StripTimeSpan> pauses;
  std::vector<double> cuts;
  std::vector<StripAxisLabel> axis;
  std::vector<StripCurve> curves;
};

// A trial played together with others: where its cell lies and how fast it is drawn.
struct ReplayCell {
  double left = 0, top = 0;  // its cell's top left corner in the frame; overlaid, 0 0
  double pace = 1;           // trial seconds per movie second
  // Overlaid: the colour of each shade of its ink (768 bytes), of its in-air marks, and whether
  // its layer shows the clock (only the first trial's of a group does).
  std::vector<std::uint8_t> palette;
  std::optional<std::array<std::uint8_t, 3>> in_air_colour;
  bool clock = true;
};

// A trial on the annotation page: the name segments files give it, and every sample (drawn or
// in the air) at its exact recorded time, with its pen state and the automatic cuts
// (AnnotationSamples::kCutBegins, kCutEnds).
struct ReplayTrialAnnotation {
  std::string file;
  double start = 0;  // the recorded time of trial time 0 (the picture's times start there)
  std::vector<double> times;
  std::vector<std::uint8_t> on_surface;
  std::vector<std::uint8_t> cuts;
};

// The annotation page's segment editor: the levels' tracks, top first, and the segments it
// opens with, as the text of their segments file (the page reads it as it reads any other).
struct ReplayAnnotation {
  std::vector<std::string> levels;
  std::string segments_csv;
  std::string segments_name;  // the file's name; empty without one
  std::string cuts;           // where strokes are cut: "lifts" or "speed-minima"
};

// A segment's bar on the replay page's read-only tracks (--segments, --show-level): its times
// on the trial's recorded clock and its colour, as the strip's band tracks of the movie have it.
struct ReplayTrackBar {
  std::string label;
  double start = 0, end = 0;
  std::array<std::uint8_t, 3> colour{};
  std::array<std::uint8_t, 3> label_colour{};  // white on a dark bar, else black
};

// A trial's bars on those tracks: per level of ReplayTracks::levels, in the file's order.
struct ReplayTrialTracks {
  double start = 0;  // the recorded time of trial time 0
  std::vector<std::vector<ReplayTrackBar>> levels;
};

// The replay page's read-only tracks: one per level, top first, and the one the ink shows.
struct ReplayTracks {
  std::vector<std::string> levels;
  std::size_t shown = 0;
};

// One trial as the movie shows it: its dots in image pixels of the frame, in drawing order.
struct ReplayTrial {
  std::optional<std::string> title;  // absent in a movie without titles
  std::string source;                // the trial file's name, or empty for points
  std::vector<double> columns;       // from the frame's left edge
  std::vector<double> rows;          // from the frame's top edge
  std::vector<double> times;         // seconds since the trial's first sample
  std::vector<std::uint8_t> shades;  // 0 background .. 255 ink
  // 1 where a stroke begins, per dot; research view only.
  std::vector<std::uint8_t> stroke_starts;
  // 1 pen on the surface, 0 in the air, per dot; empty when every dot is drawn.
  std::vector<std::uint8_t> pen_down;
  std::vector<ReplayAirDot> air_dots;  // research view only
  std::vector<ReplayJump> jumps;
  std::vector<ReplayPauseMark> pauses;
  std::vector<ReplayJump> cut_ticks;  // the lines across each stroke's start, with --strokes
  std::optional<ReplayStripTrial> strip;  // with a strip, when the trial has strokes
  // The reference template's line under the ink, in image pixels; empty without one.
  std::vector<double> template_columns, template_rows;
  // The stimulus image's map onto the picture (backdrop_matrix.h); none without one.
  std::optional<std::array<double, 6>> background_matrix;
  double draw_start = 0;       // movie seconds of the first draw frame
  double last_draw_frame = 0;  // movie seconds of the frame that shows the finished trial
  std::optional<ReplayCell> cell;  // compared trials only
  std::optional<ReplayTrialAnnotation> annotation;  // on the annotation page only
  std::optional<ReplayTrialTracks> tracks;          // with the page's tracks
};

// One stretch of the timeline in movie seconds: "draw", "hold" or "blank".
struct ReplaySegment {
  std::string kind;
  int trial = 0;
  double start = 0;
  double end = 0;
};

// What the research view shows besides coloured dots; absent, the page is the plain movie's.
struct ReplayResearch {
  // The style's switches (kPageStyleSwitches), each by its key, in the record's order.
  std::vector<std::pair<std::string_view, bool>> switches;
  std::uint8_t in_air_colour[3] = {};  // the painter's, from its style record (picture_style.h)
  MarkColours marks;                   // the painter's pen tip and pause circles, filled into the player
  double air_dot_radius = 0;  // image pixels
  double clock_baseline = 0;  // image row; the clock ends at the plot area's right edge
  // The colour bar right of the plot area, drawn from the palette: none without a legend.
  std::optional<nlohmann::ordered_json> legend;
};

// The kinematics strip under the picture, laid out as the movie's, in image pixels.
struct ReplayStrip {
  int rows = 0, panel_rows = 0;
  int left = 0, right = 0;  // the time axis' columns
  StripColours colours{};
  std::vector<StripPanelLabels> panels;
};

// A line of an overlay's legend, in image pixels: a swatch of its trial's colour and its name.
struct ReplayLegendLine {
  std::uint8_t colour[3] = {};
  std::string name;
  double swatch_left = 0, swatch_top = 0, swatch_size = 0;
  double text_left = 0, baseline = 0;
};

// Trials played together: each group's trials at once, in cells side by side or overlaid.
struct ReplayGroup {
  std::vector<int> trials;                // from 0
  std::vector<ReplayLegendLine> legend;   // overlaid only
};
struct ReplayComparison {
  bool overlay = false;
  int cell_width = 0, cell_height = 0;  // a cell's picture; a strip lies under it
  double legend_font_size = 0;
  std::vector<ReplayGroup> groups;
};

struct ReplayPage {
  int width = 0;  // frame size in pixels
  int height = 0;
  double background = 1;  // grey 0 black .. 1 white
  double ink = 0;         // grey of shade 255 and of titles
  double plot_left = 0, plot_top = 0, plot_right = 0, plot_bottom = 0;  // dots are clipped to it
  double dot_radius = 0;
  double title_font_size = 0;
  double title_center = 0;    // column of the title's centre
  double title_baseline = 0;  // row of its baseline
  // Red, green and blue of each shade 0..255 (768 bytes) for a colour scale; empty: the
  // shades are greys from the background to the ink.
  std::vector<std::uint8_t> palette;
  std::optional<ReplayResearch> research;
  std::optional<ReplayStrip> strip;  // drawn under the picture, `rows` more
  double template_grey = 0.6;        // of the template's line
  double template_line_width = 0.75;
  std::string background_png;  // the stimulus image, when a trial shows it
  double fps = 20;
  double speedup = 1;  // recorded seconds per movie second
  std::vector<ReplaySegment> timeline;
  std::vector<ReplayTrial> trials;
  // Trials played together; absent, one after another. The frame (width, height) then holds
  // every cell with its strip, and the timeline's `trial` numbers the groups.
  std::optional<ReplayComparison> comparison;
  std::optional<ReplayAnnotation> annotation;  // absent: the player alone
  std::optional<ReplayTracks> tracks;          // the segments' tracks, read-only (never with `annotation`)
  std::string generator;   // "vovirido 2.0.0"
  std::string provenance;  // how the page was made (JSON text)
};

// The data the player reads: numbers of dots packed as little-endian typed arrays in base64
// (positions as 1/64-pixel deltas, times as microsecond deltas, shades as bytes).
nlohmann::ordered_json replay_page_data(const ReplayPage& page);

// JSON text that is safe inside a <script> element: '<', '>', '&', U+2028 and U+2029 as \u escapes.
std::string script_safe_json(const nlohmann::ordered_json& data);

// The whole HTML document.
std::string replay_page_html(const ReplayPage& page);

// Writes the page at `path` through a temporary file renamed into place when complete.
// Throws OutputFileError with a message naming the file when it cannot be written.
void write_replay_page(const ReplayPage& page, const std::string& path);

}  // namespace vovirido
