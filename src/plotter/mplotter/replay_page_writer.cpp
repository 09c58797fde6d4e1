#include "plotter/mplotter/replay_page_writer.h"

extern "C" {
#include <libavutil/base64.h>
}

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>

#include "plotter/mplotter/replay_page_template.h"
#include "plotter/mplotter/temp_output_file.h"
#include "plotter/mplotter/video_writer.h"

namespace vovirido {
namespace {

using json = nlohmann::ordered_json;

// Where the template takes the data; it stands inside <script type="application/json">.
constexpr std::string_view kDataMarker = "/*REPLAY_DATA*/";

constexpr double kPositionSteps = 64;      // steps per pixel
constexpr double kTimeSteps = 1'000'000;  // steps per second

std::string base64(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4 * 3 - 4))
    throw VideoWriterError("Cannot write the replay page: a trial has too many samples.");
  std::string text(AV_BASE64_SIZE(bytes.size()), '\0');
  av_base64_encode(text.data(), static_cast<int>(text.size()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

void append_little_endian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A column of numbers: whole steps of 1/`steps`, each stored as its difference from the one
// before in 32 bits, which neighbouring samples keep small. Differences too large for that
// (times hours apart) make the column plain 64-bit floats instead.
json number_column(const std::vector<double>& values, double steps) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 4);
  long long previous = 0;
  bool fits = true;
  for (double value : values) {
    const double scaled = std::round(value * steps);
    if (!(std::abs(scaled) < 4e18)) {
      fits = false;
      break;
    }
    const auto whole = static_cast<long long>(scaled);
    const long long step = whole - previous;
    if (step < std::numeric_limits<std::int32_t>::min() || step > std::numeric_limits<std::int32_t>::max()) {
      fits = false;
      break;
    }
    append_little_endian(bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(step)), 4);
    previous = whole;
  }
  if (fits) return {{"encoding", "i32-delta"}, {"scale", steps}, {"data", base64(bytes)}};
  bytes.clear();
  for (double value : values) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    append_little_endian(bytes, bits, 8);
  }
  return {{"encoding", "f64"}, {"data", base64(bytes)}};
}

json byte_column(const std::vector<std::uint8_t>& values) {
  return {{"encoding", "u8"}, {"data", base64(values)}};
}

json trial_data(const ReplayTrial& trial) {
  const std::size_t count = trial.columns.size();
  if (trial.rows.size() != count || trial.times.size() != count || trial.shades.size() != count ||
      (!trial.pen_down.empty() && trial.pen_down.size() != count)) {
    throw VideoWriterError("Cannot write the replay page: each sample needs a position, a time and a shade.");
  }
  return {{"title", trial.title ? json(*trial.title) : json(nullptr)},
          {"source", trial.source},
          {"count", count},
          {"draw_start", trial.draw_start},
          {"last_draw_frame", trial.last_draw_frame},
          {"x", number_column(trial.columns, kPositionSteps)},
          {"y", number_column(trial.rows, kPositionSteps)},
          {"t", number_column(trial.times, kTimeSteps)},
          {"shade", byte_column(trial.shades)},
          {"pen", trial.pen_down.empty() ? json(nullptr) : byte_column(trial.pen_down)}};
}

}  // namespace

nlohmann::ordered_json replay_page_data(const ReplayPage& page) {
  if (!page.palette.empty() && page.palette.size() != 3 * 256)
    throw VideoWriterError("Cannot write the replay page: its palette needs 256 colours.");
  json timeline = json::array();
  for (const ReplaySegment& segment : page.timeline)
    timeline.push_back({{"kind", segment.kind}, {"trial", segment.trial}, {"start", segment.start}, {"end", segment.end}});
  json trials = json::array();
  for (const ReplayTrial& trial : page.trials) trials.push_back(trial_data(trial));
  return {{"format", 1},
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
}

std::string script_safe_json(const nlohmann::ordered_json& data) {
  // File names may hold bytes that are not UTF-8; they show as U+FFFD.
  const std::string text = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::string safe;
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
      safe += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      safe += c;
    }
  }
  return safe;
}

std::string replay_page_html(const ReplayPage& page) {
  const std::string_view page_template = replay_page_template();
  const std::size_t marker = page_template.find(kDataMarker);
  if (marker == std::string_view::npos) throw VideoWriterError("Cannot write the replay page: its template has no place for the data.");
  std::string html(page_template.substr(0, marker));
  html += script_safe_json(replay_page_data(page));
  html += page_template.substr(marker + kDataMarker.size());
  return html;
}

void write_replay_page(const ReplayPage& page, const std::string& path) {
  const std::string html = replay_page_html(page);
  TempOutputFile file(path);
  {
    std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
    out.write(html.data(), static_cast<std::streamsize>(html.size()));
    out.flush();
    if (!out) throw VideoWriterError("Cannot write the replay page \"" + path + "\".");
  }
  file.commit();
}

}  // namespace vovirido
