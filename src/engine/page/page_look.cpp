/*
 * Turns the drawing constants into script text and puts them into a page template. fill_look goes
 * through the template once from left to right, copies what lies between the places and asks
 * look_text for each name. look_text formats numbers with js_number and colours with rgb_bytes.
 * The pause and pen tip colours come from the caller's marks, the other values from constants. An
 * unknown name, an unclosed place or a number without a plain decimal form ends in an
 * OutputFileError.
 */
#include "engine/page/page_look.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/engine_errors.h"
#include "engine/look/look.h"

namespace vovirido {
namespace {

constexpr std::string_view kOpen = "/*look:";
constexpr std::string_view kClose = "*/";

std::string js_list(const std::array<double, 2>& values) {
  std::string text;
  for (const double value : values) text += (text.empty() ? "" : ", ") + js_number(value);
  return text;
}

// The segments' colours as the ink shows them (the palette less its black), as a script's
// list of rgb() byte texts: '230,159,0', '86,180,233', ...
std::string segment_colour_list() {
  std::string text;
  // Testing k + 1 rather than size() - 1 leaves the last colour out without an unsigned wrap.
  for (std::size_t k = 0; k + 1 < kOverlayColours.size(); ++k) text += (text.empty() ? "'" : ", '") + rgb_bytes(kOverlayColours[k]) + "'";
  return text;
}

// Each place's text, by name.
std::string look_text(std::string_view name, const MarkColours& marks) {
  // The count must match the rows: one row too many does not compile, and one too few leaves a
  // pair with an empty name that an empty place would match.
  const std::array<std::pair<std::string_view, std::string>, 18> kLook{{
      {"jump_line_width", js_number(kJumpLineWidth)},
      {"jump_line_dashes", js_list(kJumpLineDashes)},
      {"legend_frame_width", js_number(kLegendFrameWidth)},
      {"pause_colour", rgb_bytes(marks.pause)},
      {"pause_circle_width", js_number(kPauseCircleWidth)},
      {"pen_tip_colour", rgb_bytes(marks.pen_tip)},
      {"pen_tip_radius_in_dots", js_number(kPenTipRadiusInDots)},
      {"pen_tip_air_width", js_number(kPenTipAirWidth)},
      {"clock_font_size", js_number(kClockFontSize)},
      {"strip_curve_width", js_number(kStripCurveWidth)},
      {"track_row_pixels", js_number(kTrackRowPixels)},
      {"track_name_column_pixels", js_number(kTrackNameColumnPixels)},
      {"track_edge_grab_pixels", js_number(kTrackEdgeGrabPixels)},
      {"track_chosen_colour", rgb_bytes(kTrackChosenColour)},
      {"track_selection_colour", rgb_bytes(kTrackSelectionColour)},
      {"chosen_sample_ring_width", js_number(kChosenSampleRingWidth)},
      {"chosen_sample_ring_colour", rgb_bytes(kChosenSampleRingColour)},
      {"track_bar_colours", segment_colour_list()},
  }};
  for (const auto& [key, text] : kLook)
    if (key == name) return text;
  throw OutputFileError("Cannot write the replay page: its template asks for an unknown look \"" + std::string(name) + "\".");
}

}  // namespace

std::string js_number(double value) {
  // Shortest round trip, as ECMAScript's Number::toString writes it when no exponent is needed;
  // the two write exponents differently, and no look needs one.
  std::array<char, 32> text{};
  // The shortest form of a double takes at most 24 characters, so 32 are enough.
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  std::string number(text.data(), end);
  // The e finds exponents, as in 1e-05 for 0.00001; the n finds both inf and nan.
  if (number.find_first_of("en") != std::string::npos)
    throw OutputFileError("Cannot write the replay page: a look of " + number + " has no plain decimal form.");
  return number;
}

std::string rgb_bytes(const Rgb& colour) {
  std::string text;
  // Rounds to the nearest byte: 0.5 gives 127.5 and so 128.
  for (const double channel : colour) text += (text.empty() ? "" : ",") + std::to_string(std::lround(channel * 255));
  return text;
}

std::string fill_look(std::string_view page_template, const MarkColours& marks) {
  std::string page;
  page.reserve(page_template.size());
  std::size_t from = 0;
  for (std::size_t open; (open = page_template.find(kOpen, from)) != std::string_view::npos;) {
    const std::size_t name = open + kOpen.size();
    const std::size_t close = page_template.find(kClose, name);
    if (close == std::string_view::npos)
      throw OutputFileError("Cannot write the replay page: its template has an unclosed look.");
    page += page_template.substr(from, open - from);
    page += look_text(page_template.substr(name, close - name), marks);
    from = close + kClose.size();
  }
  page += page_template.substr(from);
  return page;
}

}  // namespace vovirido
