/*
 * Turns a ReplayPage into one HTML page and writes it to disk. replay_page_data builds a JSON
 * object in which the long columns of samples and marks are packed as base64 bytes, with their
 * encoding named beside them; lists whose lengths must agree are checked before they are packed.
 * script_safe_json turns the object into text that can stand inside a script element, and
 * replay_page_html puts it at the marker of a template already filled with the look.
 * write_replay_page composes the whole page first, then writes a temporary file and commits it.
 */
#include "engine/page/replay_page_writer.h"

extern "C" {
#include <libavutil/base64.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <utility>

#include "base/engine_errors.h"
#include "engine/page/page_look.h"
#include "engine/page/replay_page_template.h"
#include "base/temp_output_file.h"
#include "engine/video/video_writer.h"

namespace vovirido {
namespace {

using json = nlohmann::ordered_json;

// Where the template takes the data; it stands inside <script type="application/json">.
constexpr std::string_view kDataMarker = "/*REPLAY_DATA*/";

// Rounding to these steps moves a position by at most 1/128 of a pixel.
constexpr double kPositionSteps = 64;      // steps per pixel
// Times are kept to the microsecond.
constexpr double kTimeSteps = 1'000'000;  // steps per second

// Base64 text of the bytes; an empty list gives an empty text. The limit keeps the encoded length,
// four characters for every three bytes, within the int that the encoder takes.
std::string base64(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4 * 3 - 4))
    throw OutputFileError("Cannot write the replay page: a trial has too many samples.");
  // The macro counts the closing zero byte too: 5 bytes need 8 characters, so it gives 9. The
  // resize below cuts that zero off again.
  std::string text(AV_BASE64_SIZE(bytes.size()), '\0');
  av_base64_encode(text.data(), static_cast<int>(text.size()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Writes the lowest byte first by shifting, so the result is the same on a machine of either byte
// order: 0x0102 in four bytes becomes 02 01 00 00.
void append_little_endian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A column of numbers: whole steps of 1/`steps`, each stored as its difference from the one
// before in 32 bits, which neighbouring samples keep small. Differences too large for that
// (times hours apart) make the column plain 64-bit floats instead.
json number_column(const std::vector<double>& values, double steps) {
  // For 1.5 and 1.25 at 64 steps the whole steps are 96 and 80, stored as 96 and -16: the first
  // value counts from 0.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 4);
  long long previous = 0;
  bool fits = true;
  for (double value : values) {
    // Each value is rounded before the difference is taken, so rounding errors do not add up along
    // the column.
    const double scaled = std::round(value * steps);
    // Written as a negated "less than" so that NaN fails too. The limit keeps the cast below and
    // the difference of two such values inside 64 bits.
    if (!(std::abs(scaled) < 4e18)) {
      fits = false;
      break;
    }
    const auto whole = static_cast<long long>(scaled);
    const long long step = whole - previous;
    // At a million steps per second a difference may span about 2147 s. As the first value counts
    // from 0, a column that starts later than that falls back to floats as well.
    if (step < std::numeric_limits<std::int32_t>::min() || step > std::numeric_limits<std::int32_t>::max()) {
      fits = false;
      break;
    }
    // Going through int32 and then uint32 keeps the two's complement bits of a negative step, so
    // -16 is stored as F0 FF FF FF.
    append_little_endian(bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(step)), 4);
    previous = whole;
  }
  if (fits) return {{"encoding", "i32-delta"}, {"scale", steps}, {"data", base64(bytes)}};
  // Drops the differences gathered so far and starts again with the unrounded values. This form
  // carries no scale, so a reader must look at "encoding" first.
  bytes.clear();
  for (double value : values) {
    std::uint64_t bits;
    // Copying the bits is the defined way to see a double as an integer; append_little_endian then
    // fixes the byte order.
    std::memcpy(&bits, &value, sizeof bits);
    append_little_endian(bytes, bits, 8);
  }
  return {{"encoding", "f64"}, {"data", base64(bytes)}};
}

// A column of numbers as 64-bit floats, each exactly as it is.
json exact_number_column(const std::vector<double>& values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 8);
  for (double value : values) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    append_little_endian(bytes, bits, 8);
  }
  return {{"encoding", "f64"}, {"data", base64(bytes)}};
}

// Flags, shades and palettes fit a byte each, so they need no scale. The count is not stored here
// but by the caller, or follows from the length.
json byte_column(const std::vector<std::uint8_t>& values) {
  return {{"encoding", "u8"}, {"data", base64(values)}};
}

// A list of marks as columns of numbers, one per field.
template <class Mark, class... Fields>
json mark_columns(const std::vector<Mark>& marks, const std::pair<const char*, Fields>&... fields) {
  // The count stands once for all the columns; an empty list still gets its columns, with empty
  // data.
  json columns = {{"count", marks.size()}};
  const auto add = [&](const char* name, auto field) {
    std::vector<double> values;
    values.reserve(marks.size());
    for (const Mark& mark : marks) values.push_back(mark.*field);
    // The name alone chooses the scale: "t" is taken as seconds and any other name as pixels, a
    // radius included. A time column under another name would be rounded to 1/64 s.
    columns[name] = number_column(values, std::string_view(name) == "t" ? kTimeSteps : kPositionSteps);
  };
  (add(fields.first, fields.second), ...);
  return columns;
}

// Lines from (x1, y1) to (x2, y2), each appearing at its time t.
json line_columns(const std::vector<ReplayJump>& lines) {
  return mark_columns(lines, std::pair{"x1", &ReplayJump::column1}, std::pair{"y1", &ReplayJump::row1},
                      std::pair{"x2", &ReplayJump::column2}, std::pair{"y2", &ReplayJump::row2},
                      std::pair{"t", &ReplayJump::time});
}

// One trial's marks for the research view. Air dots, jumps, pauses and starts are written even
// when empty.
json research_marks(const ReplayTrial& trial) {
  json marks = {
      {"air", mark_columns(trial.air_dots, std::pair{"x", &ReplayAirDot::column}, std::pair{"y", &ReplayAirDot::row},
                           std::pair{"t", &ReplayAirDot::time})},
      {"jumps", line_columns(trial.jumps)},
      {"pauses", mark_columns(trial.pauses, std::pair{"x", &ReplayPauseMark::column},
                              std::pair{"y", &ReplayPauseMark::row}, std::pair{"r", &ReplayPauseMark::radius},
                              std::pair{"t", &ReplayPauseMark::time})},
      {"starts", byte_column(trial.stroke_starts)}};
  // Only pictures of strokes have cut ticks; other pages' data stay as they were.
  if (!trial.cut_ticks.empty()) marks["ticks"] = line_columns(trial.cut_ticks);
  return marks;
}

// Shares of a strip's range, 0 to 1, in steps fine enough for any screen.
constexpr double kShareSteps = 1 << 14;

// Spans as two columns, each coded by its own differences, with one count for both.
json time_span_columns(const std::vector<StripTimeSpan>& spans) {
  std::vector<double> from, to;
  for (const StripTimeSpan& span : spans) {
    from.push_back(span.from);
    to.push_back(span.to);
  }
  return {{"count", spans.size()}, {"from", number_column(from, kTimeSteps)}, {"to", number_column(to, kTimeSteps)}};
}

// One trial's part of the strip. The axis labels are few and stay plain JSON, while spans, cuts
// and curves are packed as columns.
json strip_trial_data(const ReplayStripTrial& strip) {
  json axis = json::array();
  for (const StripAxisLabel& label : strip.axis) axis.push_back({{"t", label.time}, {"text", label.text}, {"align", label.align}});
  json curves = json::array();
  for (const StripCurve& curve : strip.curves) {
    // The three columns are written under a single count, so a list of another length would shift
    // or miss points.
    if (curve.shares.size() != curve.times.size() || curve.starts.size() != curve.times.size())
      throw OutputFileError("Cannot write the replay page: each point of a strip's curve needs a time, a value and a start flag.");
    curves.push_back({{"count", curve.times.size()},
                      {"t", number_column(curve.times, kTimeSteps)},
                      {"v", number_column(curve.shares, kShareSteps)},
                      {"start", byte_column(curve.starts)}});
  }
  return {{"duration", strip.duration},
          {"air", time_span_columns(strip.air)},
          {"pauses", time_span_columns(strip.pauses)},
          {"cuts", {{"count", strip.cuts.size()}, {"t", number_column(strip.cuts, kTimeSteps)}}},
          {"axis", axis},
          {"curves", curves}};
}

// The strip's shared layout and colours, written once for the page; the trials' curves are in
// strip_trial_data.
json strip_data(const ReplayStrip& strip) {
  // The cursor and pause colours are fractions from 0 to 1 and become bytes here; the colours in
  // strip.colours are passed on as they are.
  const auto rgb = [](const Rgb& colour) {
    return json{std::lround(colour[0] * 255), std::lround(colour[1] * 255), std::lround(colour[2] * 255)};
  };
  json panels = json::array();
  for (const StripPanelLabels& panel : strip.panels) {
    // A panel without a unit still has the key, with null.
    panels.push_back({{"name", panel.name},
                      {"unit", panel.unit ? json(*panel.unit) : json(nullptr)},
                      {"high", panel.high},
                      {"low", panel.low}});
  }
  const StripColours& c = strip.colours;
  return {{"rows", strip.rows},
          {"panel_rows", strip.panel_rows},
          {"left", strip.left},
          {"right", strip.right},
          {"padding", kStripPanelPadding},
          {"label_columns", kStripLabelColumns},
          {"font_size", kStripFontSize},
          {"colours", {{"background", c.background}, {"ink", c.ink}, {"faint", c.faint}, {"shade", c.shade}, {"axis", c.axis}}},
          {"cursor", rgb(kStripCursorColour)},
          {"pause", rgb(kPauseColour)},
          {"panels", panels}};
}

// Packs one trial. Parts a trial may lack come in two forms: title and pen are always present and
// may be null, while the keys added after the first block exist only if the trial has that part.
json trial_data(const ReplayTrial& trial, bool research) {
  const std::size_t count = trial.columns.size();
  // The sample columns share one count, so their lengths must agree. An empty pen_down passes, as
  // it means no pen states were given and is written as null.
  if (trial.rows.size() != count || trial.times.size() != count || trial.shades.size() != count ||
      (!trial.pen_down.empty() && trial.pen_down.size() != count) ||
      trial.template_rows.size() != trial.template_columns.size()) {
    throw OutputFileError("Cannot write the replay page: each sample needs a position, a time and a shade.");
  }
  // Starts may be missing altogether, but a partial list could not be matched to the samples.
  if (research && !trial.stroke_starts.empty() && trial.stroke_starts.size() != count)
    throw OutputFileError("Cannot write the replay page: each sample needs a stroke start flag.");
  json data = {{"title", trial.title ? json(*trial.title) : json(nullptr)},
          {"source", trial.source},
          {"count", count},
          {"draw_start", trial.draw_start},
          {"last_draw_frame", trial.last_draw_frame},
          {"x", number_column(trial.columns, kPositionSteps)},
          {"y", number_column(trial.rows, kPositionSteps)},
          {"t", number_column(trial.times, kTimeSteps)},
          {"shade", byte_column(trial.shades)},
          {"pen", trial.pen_down.empty() ? json(nullptr) : byte_column(trial.pen_down)}};
  if (research) data["research"] = research_marks(trial);
  if (trial.strip) data["strip"] = strip_trial_data(*trial.strip);
  if (trial.background_matrix) data["background"] = *trial.background_matrix;
  if (const std::optional<ReplayCell>& cell = trial.cell) {
    // An empty palette is allowed and becomes null; any other must be 256 colours of three bytes,
    // 768 in all.
    if (!cell->palette.empty() && cell->palette.size() != 3 * 256)
      throw OutputFileError("Cannot write the replay page: a trial's palette needs 256 colours.");
    data["cell"] = {{"left", cell->left},
                    {"top", cell->top},
                    {"pace", cell->pace},
                    {"palette", cell->palette.empty() ? json(nullptr) : byte_column(cell->palette)},
                    {"in_air_colour", cell->in_air_colour ? json(*cell->in_air_colour) : json(nullptr)},
                    {"clock", cell->clock}};
  }
  if (const std::optional<ReplayTrialAnnotation>& a = trial.annotation) {
    // Checked against the annotation's own times, not the trial's sample count, as the two lists
    // are kept apart.
    if (a->on_surface.size() != a->times.size() || a->cuts.size() != a->times.size())
      throw OutputFileError("Cannot write the replay page: each sample to annotate needs a time, a pen state and its cuts.");
    // Exact times: the segments saved from the page hold them as they were read.
    data["annotation"] = {{"file", a->file},
                          {"start", a->start},
                          {"count", a->times.size()},
                          {"t", exact_number_column(a->times)},
                          {"pen", byte_column(a->on_surface)},
                          {"cuts", byte_column(a->cuts)}};
  }
  if (const std::optional<ReplayTrialTracks>& tracks = trial.tracks) {
    // A list of levels, each a list of bars. A level without bars stays as an empty list, so the
    // later levels keep their index.
    json levels = json::array();
    for (const std::vector<ReplayTrackBar>& level : tracks->levels) {
      json bars = json::array();
      for (const ReplayTrackBar& bar : level)
        bars.push_back({{"label", bar.label}, {"start", bar.start}, {"end", bar.end}, {"colour", bar.colour}, {"label_colour", bar.label_colour}});
      levels.push_back(std::move(bars));
    }
    data["tracks"] = {{"start", tracks->start}, {"levels", std::move(levels)}};
  }
  if (!trial.template_columns.empty()) {
    // Both columns were checked for equal length at the top, so one count serves them.
    data["template"] = {{"count", trial.template_columns.size()},
                        {"x", number_column(trial.template_columns, kPositionSteps)},
                        {"y", number_column(trial.template_rows, kPositionSteps)}};
  }
  return data;
}

// The cells' size and the groups with their legends. A swatch is packed as left, top and size, in
// that order, so a reader must use the same positions.
json comparison_data(const ReplayComparison& comparison) {
  json groups = json::array();
  for (const ReplayGroup& group : comparison.groups) {
    json legend = json::array();
    for (const ReplayLegendLine& line : group.legend) {
      legend.push_back({{"colour", {line.colour[0], line.colour[1], line.colour[2]}},
                        {"name", line.name},
                        {"swatch", {line.swatch_left, line.swatch_top, line.swatch_size}},
                        {"text_left", line.text_left},
                        {"baseline", line.baseline}});
    }
    groups.push_back({{"trials", group.trials}, {"legend", legend}});
  }
  return {{"mode", comparison.overlay ? "overlay" : "side_by_side"},
          {"cell_width", comparison.cell_width},
          {"cell_height", comparison.cell_height},
          {"legend_font_size", comparison.legend_font_size},
          {"groups", groups}};
}

// What goes in the template's place after the player's controls.
enum class PagePart { kNone, kAnnotator, kTrackView };

// The page's template with the segment editor or the read-only tracks in that place, or neither.
std::string player_page_template(PagePart part) {
  // A copy, since the built-in text is a read-only view and the place is replaced below.
  std::string page(replay_page_template());
  const std::size_t place = page.find(kAnnotatorPlace);
  if (place == std::string::npos) throw OutputFileError("Cannot write the replay page: its template has no place for the editor.");
  const std::string_view script = part == PagePart::kAnnotator   ? annotator_script()
                                  : part == PagePart::kTrackView ? track_view_script()
                                                                 : std::string_view();
  // The replaced text includes the line's newline, so with an empty script the whole line
  // disappears.
  page.replace(place, kAnnotatorPlace.size(), script);
  return page;
}

}  // namespace

// Builds the page's data as one object; ordered_json keeps the keys in the order they are added,
// so equal pages give equal text. Optional parts follow the fixed ones and are left out when the
// page has none.
nlohmann::ordered_json replay_page_data(const ReplayPage& page) {
  if (!page.palette.empty() && page.palette.size() != 3 * 256)
    throw OutputFileError("Cannot write the replay page: its palette needs 256 colours.");
  json timeline = json::array();
  for (const ReplaySegment& segment : page.timeline)
    timeline.push_back({{"kind", segment.kind}, {"trial", segment.trial}, {"start", segment.start}, {"end", segment.end}});
  json trials = json::array();
  // Every trial gets the same research flag, so either all of them carry marks or none does.
  for (const ReplayTrial& trial : page.trials) trials.push_back(trial_data(trial, page.research.has_value()));
  // The duration is the end of the last timeline entry, so the entries must be in order of time;
  // an empty timeline gives 0.
  json data = {{"format", 1},
          {"generator", page.generator},
          {"width", page.width},
          {"height", page.height},
          {"background", page.background},
          {"ink", page.ink},
          {"plot", {page.plot_left, page.plot_top, page.plot_right, page.plot_bottom}},
          {"palette", page.palette.empty() ? json(nullptr) : byte_column(page.palette)},
          {"dot_radius", page.dot_radius},
          {"title_font_size", page.title_font_size},
          {"title_center", page.title_center},
          {"title_baseline", page.title_baseline},
          {"fps", page.fps},
          {"speedup", page.speedup},
          {"duration", page.timeline.empty() ? 0.0 : page.timeline.back().end},
          {"timeline", timeline},
          {"trials", trials},
          {"provenance", page.provenance}};
  if (const std::optional<ReplayResearch>& r = page.research) {
    json research = json::object();
    // The switches become keys beside the fixed ones below, so a switch must not share a name with
    // one of those, or it would be overwritten.
    for (const auto& [key, on] : r->switches) research[std::string(key)] = on;
    research["in_air_colour"] = {r->in_air_colour[0], r->in_air_colour[1], r->in_air_colour[2]};
    research["air_dot_radius"] = r->air_dot_radius;
    research["clock_baseline"] = r->clock_baseline;
    research["legend"] = r->legend ? *r->legend : json(nullptr);
    data["research"] = std::move(research);
  }
  if (page.strip) data["strip"] = strip_data(*page.strip);
  if (page.comparison) data["comparison"] = comparison_data(*page.comparison);
  if (const std::optional<ReplayAnnotation>& a = page.annotation) {
    data["annotation"] = {{"levels", a->levels},
                          {"segments_csv", a->segments_csv},
                          {"segments_name", a->segments_name},
                          {"cuts", a->cuts}};
  }
  if (const std::optional<ReplayTracks>& tracks = page.tracks) data["tracks"] = {{"levels", tracks->levels}, {"shown", tracks->shown}};
  // The template line's style goes along if at least one trial has such a line.
  const bool templates = std::any_of(page.trials.begin(), page.trials.end(),
                                     [](const ReplayTrial& trial) { return !trial.template_columns.empty(); });
  if (!page.background_png.empty()) {
    // One image for the whole page. The PNG bytes are copied from the string because base64 takes
    // a vector of bytes.
    data["background_image"] = {{"encoding", "png"},
                          {"data", base64(std::vector<std::uint8_t>(page.background_png.begin(), page.background_png.end()))}};
  }
  if (templates) data["template"] = {{"grey", page.template_grey}, {"line_width", page.template_line_width}};
  return data;
}

std::string script_safe_json(const nlohmann::ordered_json& data) {
  // File names may hold bytes that are not UTF-8; they show as U+FFFD.
  const std::string text = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::string safe;
  // Room for a few escapes, each five bytes longer than its character; more of them just make the
  // string grow.
  safe.reserve(text.size() + 64);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Outside strings JSON has none of these characters, so each one is inside a string.
    if (c == '<') {
      safe += "\\u003c";
    } else if (c == '>') {
      safe += "\\u003e";
    } else if (c == '&') {
      safe += "\\u0026";
    } else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
               (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      // U+2028 and U+2029 are line terminators to JavaScript though JSON allows them raw. Each is
      // three bytes in UTF-8, E2 80 and then A8 or A9.
      safe += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // Skips the other two bytes; the loop's own step takes the first.
      i += 2;
    } else {
      safe += c;
    }
  }
  return safe;
}

// Composes the whole page in memory: chooses the template for the page's part, fills in the look
// and puts the data at the marker.
std::string replay_page_html(const ReplayPage& page) {
  // The look goes into the template alone, before the data (whose titles are anyone's text).
  const PagePart part = page.annotation ? PagePart::kAnnotator : page.tracks ? PagePart::kTrackView : PagePart::kNone;
  // Built at the first call and kept for later ones. The order must be that of PagePart, whose
  // value is used as the index below.
  static const std::array<std::string, 3> unfilled_templates{player_page_template(PagePart::kNone),
                                                             player_page_template(PagePart::kAnnotator),
                                                             player_page_template(PagePart::kTrackView)};
  // The same three with the default mark colours filled in. They read unfilled_templates, so they
  // must be declared after it.
  static const std::array<std::string, 3> plain_templates{fill_look(unfilled_templates[0]), fill_look(unfilled_templates[1]),
                                                          fill_look(unfilled_templates[2])};
  const std::string& unfilled = unfilled_templates[static_cast<std::size_t>(part)];
  const MarkColours marks = page.research ? page.research->marks : MarkColours{};
  // With the default colours the kept template serves as it is; other colours need the look filled
  // in anew for this page.
  const bool plain_marks = marks.pen_tip == MarkColours{}.pen_tip && marks.pause == MarkColours{}.pause;
  std::string filled;
  if (!plain_marks) filled = fill_look(unfilled, marks);
  // Refers to one of the two strings without copying, which is why `filled` is declared outside
  // the if and lives to the end.
  const std::string& page_template = plain_marks ? plain_templates[static_cast<std::size_t>(part)] : filled;
  // Searched before the data goes in, so the marker's text inside a title cannot be mistaken for
  // the place.
  const std::size_t marker = page_template.find(kDataMarker);
  if (marker == std::string::npos) throw OutputFileError("Cannot write the replay page: its template has no place for the data.");
  std::string html = page_template.substr(0, marker);
  html += script_safe_json(replay_page_data(page));
  html += page_template.substr(marker + kDataMarker.size());
  return html;
}

void write_replay_page(const ReplayPage& page, const std::string& path) {
  // Composed before a file is opened, so a page with unfit data throws before anything is written.
  const std::string html = replay_page_html(page);
  TempOutputFile file(path, WrittenFile::kReplayPage);
  {
    // Binary keeps the line ends as they are on every platform. The inner block closes the stream
    // before the commit.
    std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
    out.write(html.data(), static_cast<std::streamsize>(html.size()));
    // Pushes buffered bytes out before the check, so that a full disk shows up here and not
    // unnoticed at closing.
    out.flush();
    if (!out) throw OutputFileError("Cannot write the replay page \"" + path + "\".");
  }
  // Reached only after a complete write, as a failure above throws first.
  file.commit();
}

}  // namespace vovirido
