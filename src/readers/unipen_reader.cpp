// UNIPEN: keyword lines starting with '.', each followed by its data lines. .COORD names the
// values of a point (X, Y, and optionally T for time and P for pressure), .POINTS_PER_SECOND
// the sample rate, and .PEN_DOWN / .PEN_UP open a block of points, one per line, on the
// surface or in the air; .SEGMENT names a part of the file by its components, counted from 0
// in each .START_SET, and .HIERARCHY the order of their types. Other keywords and their data
// are skipped.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "readers/reader_support.h"

namespace vovirido::readers {
namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> result;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\f' || line[i] == '\v')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\f' && line[i] != '\v') ++i;
    if (i > start) result.push_back(line.substr(start, i - start));
  }
  return result;
}

// One .PEN_DOWN or .PEN_UP block: its samples [first, end).
struct Component {
  std::size_t first = 0;
  std::size_t end = 0;
};

// A .SEGMENT line: its type, its label and the components (and points) it covers.
struct Segment {
  std::string type;
  std::string label;
  std::string delineation;
  std::size_t line = 0;
  std::size_t set_start = 0;  // the first component of its .START_SET
};

// The label of a .SEGMENT line: the text in double quotes, or else its fourth word.
std::string segment_label(std::string_view line, const std::vector<std::string_view>& items) {
  const std::size_t open = line.find('"');
  if (open != std::string_view::npos) {
    const std::size_t close = line.find('"', open + 1);
    return std::string(line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
  }
  return items.size() > 3 ? std::string(items[3]) : std::string();
}

// The samples a delineation covers, in order: ranges "3-5", lists "0,2", and points within
// components "2:10-4:3" (component:point, both from 0).
std::vector<std::size_t> delineated_samples(const Segment& segment, const std::vector<Component>& components,
                                            const std::string& source) {
  auto bad = [&]() -> std::size_t {
    fail_at_line(source, segment.line, "the .SEGMENT delineation " + quote_value(segment.delineation) +
                                           " names no components of the file (expected numbers such as 0-3 or 1:5-2:0)");
  };
  // A place: the component's first sample, or the given point of it; `end` picks its last one.
  auto place = [&](std::string_view text, bool end) -> std::size_t {
    const std::size_t colon = text.find(':');
    const auto number = parse_whole(text.substr(0, colon));
    if (!number || *number < 0) return bad();
    const std::size_t index = segment.set_start + static_cast<std::size_t>(*number);
    if (index >= components.size()) return bad();
    const Component& c = components[index];
    if (c.end == c.first) return bad();
    if (colon == std::string_view::npos) return end ? c.end - 1 : c.first;
    const auto point = parse_whole(text.substr(colon + 1));
    if (!point || *point < 0 || static_cast<std::size_t>(*point) >= c.end - c.first) return bad();
    return c.first + static_cast<std::size_t>(*point);
  };
  std::vector<std::size_t> samples;
  std::string_view rest = segment.delineation;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const std::size_t dash = part.find('-');
    const std::size_t from = place(part.substr(0, dash), false);
    const std::size_t to = place(dash == std::string_view::npos ? part : part.substr(dash + 1), true);
    if (to < from) bad();
    for (std::size_t i = from; i <= to; ++i) samples.push_back(i);
  }
  if (samples.empty()) bad();
  return samples;
}

// Whether recorded times can be played: none goes back, and the last is later than the first.
bool times_increase(const std::vector<RecordedSample>& samples) {
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i].time < samples[i - 1].time) return false;
  }
  return samples.size() < 2 || samples.back().time > samples.front().time;
}

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The segment types of UNIPEN from the largest down; others follow in the order they come.
constexpr std::string_view kTypeOrder[] = {"text", "page", "paragraph", "line", "sentence", "word", "character"};

// The .SEGMENT hierarchy as the trial's segments: level the type in lower case, label the
// quoted text, start and end the times of the first and last sample it covers.
void add_own_segments(RecordedTrial& trial, const std::vector<Segment>& segments,
                      const std::vector<Component>& components, const std::vector<std::string>& hierarchy,
                      const std::string& source) {
  for (const Segment& segment : segments) {
    std::vector<std::size_t> covered;
    try {
      covered = delineated_samples(segment, components, source);
    } catch (const RecordingError& bad) {
      trial.warnings.push_back(std::string(bad.what()) + ": that segment is left out");
      continue;
    }
    const auto [first, last] = std::minmax_element(covered.begin(), covered.end());
    std::string level = lower_case(segment.type);
    if (std::find(trial.segment_levels.begin(), trial.segment_levels.end(), level) == trial.segment_levels.end())
      trial.segment_levels.push_back(level);
    trial.segments.push_back({.level = std::move(level),
                              .label = segment.label,
                              .start = trial.samples[*first].time,
                              .end = trial.samples[*last].time,
                              .line = segment.line});
  }
  // The file's .HIERARCHY, when it names the level; else the usual order.
  const auto rank = [&](const std::string& level) {
    const auto declared = std::find(hierarchy.begin(), hierarchy.end(), level);
    if (declared != hierarchy.end()) return static_cast<std::size_t>(declared - hierarchy.begin());
    return hierarchy.size() +
           static_cast<std::size_t>(std::find(std::begin(kTypeOrder), std::end(kTypeOrder), level) - std::begin(kTypeOrder));
  };
  std::stable_sort(trial.segment_levels.begin(), trial.segment_levels.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
}

}  // namespace

RecordedTrial read_unipen(const std::filesystem::path& path, const ImportOptions& options) {
  const std::string text = read_whole_file(path);
  const std::string source = path.string();
  RecordedTrial trial{.format = "unipen", .has_pressure = false};

  std::vector<std::string> coord;  // names of a point's values
  std::optional<std::size_t> x, y, t, p;
  std::optional<double> points_per_second;
  enum class Block { kOther, kPenDown, kPenUp } block = Block::kOther;
  bool every_point_timed = true;
  std::string coord_text;
  std::vector<Component> components;
  std::vector<Segment> segments;
  std::vector<std::string> hierarchy;  // segment types, the largest first
  std::size_t set_start = 0;

  std::string_view rest(text);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  std::size_t line_number = 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> items = words(line);
    if (items.empty()) continue;
    if (items[0].starts_with(".")) {
      const std::string_view keyword = items[0];
      items.erase(items.begin());
      block = Block::kOther;
      if (keyword == ".COORD") {
        coord.assign(items.begin(), items.end());
        x = y = t = p = std::nullopt;
        coord_text.clear();
        for (std::size_t i = 0; i < coord.size(); ++i) {
          coord_text += (i ? " " : "") + coord[i];
          if (coord[i] == "X" && !x) x = i;
          if (coord[i] == "Y" && !y) y = i;
          if (coord[i] == "T" && !t) t = i;
          if (coord[i] == "P" && !p) p = i;
        }
        if (!x || !y) fail_at_line(source, line_number, "expected .COORD to name X and Y");
        continue;
      }
      if (keyword == ".POINTS_PER_SECOND") {
        const std::optional<double> rate = items.size() == 1 ? finite_number(items[0]) : std::nullopt;
        if (!rate || *rate <= 0) fail_at_line(source, line_number, "expected one positive number after .POINTS_PER_SECOND");
        points_per_second = rate;
        continue;
      }
      if (keyword == ".HIERARCHY") {
        hierarchy.clear();
        for (std::string_view item : items) hierarchy.push_back(lower_case(item));
        continue;
      }
      if (keyword == ".SEGMENT") {
        segments.push_back({items.empty() ? std::string() : std::string(items[0]), segment_label(line, items),
                            items.size() > 1 ? std::string(items[1]) : std::string(),
                            line_number, set_start});
        continue;
      }
      if (keyword == ".START_SET") set_start = components.size();  // components count from 0 in each set
      if (keyword == ".PEN_DOWN" || keyword == ".PEN_UP") {
        if (coord.empty()) fail_at_line(source, line_number, "expected .COORD before the first " + std::string(keyword));
        block = keyword == ".PEN_DOWN" ? Block::kPenDown : Block::kPenUp;
        components.push_back({trial.samples.size(), trial.samples.size()});
        if (items.empty()) continue;  // points may also follow the keyword on its own line
      } else {
        continue;
      }
    }
    if (block == Block::kOther) continue;
    // T may be left out (the last value), as files that time only the ends of strokes do.
    const bool untimed = t && *t + 1 == coord.size() && items.size() + 1 == coord.size();
    if (items.size() != coord.size() && !untimed) {
      fail_at_line(source, line_number,
                   "expected " + std::to_string(coord.size()) + " values (" + coord_text + ") but found " +
                       std::to_string(items.size()));
    }
    std::vector<double> values(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::optional<double> value = finite_number(items[i]);
      if (!value) {
        fail_at_line(source, line_number, "the " + coord[i] + " value " + quote_value(items[i]) + " " + why_not_a_number(items[i]));
      }
      values[i] = *value;
    }
    RecordedSample sample{.x = values[*x], .y = values[*y], .on_surface = block == Block::kPenDown};
    if (p) {
      sample.pressure = values[*p];
      trial.has_pressure = true;
    }
    if (t && !untimed) {
      sample.time = values[*t];
    } else {
      every_point_timed = false;
    }
    trial.samples.push_back(sample);
    components.back().end = trial.samples.size();
  }

  TimeSource times{.recorded = t.has_value() && every_point_timed, .unit = TimeUnit::kMilliseconds};
  // T that is left out at some points, or is 0 everywhere or goes back, cannot be played: the
  // times come from the sample rate instead, and the warning says so.
  const bool unusable_times = t.has_value() && (!every_point_timed || !times_increase(trial.samples));
  if (unusable_times) times.recorded = false;
  const std::optional<double> rate = options.sample_rate ? options.sample_rate : points_per_second;
  ImportOptions effective = options;
  if (!times.recorded && rate && !trial.samples.empty()) {
    for (std::size_t i = 0; i < trial.samples.size(); ++i) trial.samples[i].time = static_cast<double>(i) / *rate;
    times = {.recorded = true, .unit = TimeUnit::kSeconds};
    effective.time_unit.reset();
    effective.sample_rate.reset();
    if (unusable_times) {
      trial.warnings.push_back(source + ": its T values " +
                               (every_point_timed ? "do not increase" : "are missing at some points") +
                               ", so the times are made from " +
                               (options.sample_rate ? "--sample-rate " : ".POINTS_PER_SECOND ") + shortest_text(*rate));
    }
  } else if (unusable_times && every_point_timed && trial.samples.size() > 1) {
    fail(source, "its T values do not increase: give the sample rate (--sample-rate HZ)");
  }
  finish_recording(trial, source, times, false, effective);
  add_own_segments(trial, segments, components, hierarchy, source);

  if (options.segment_name || options.segment_number) {
    const Segment* chosen = nullptr;
    if (options.segment_number) {
      if (*options.segment_number >= 1 && *options.segment_number <= segments.size()) {
        chosen = &segments[*options.segment_number - 1];
      } else {
        fail(source, "it has no .SEGMENT number " + std::to_string(*options.segment_number) + " (it has " +
                         std::to_string(segments.size()) + ")");
      }
    } else {
      for (const Segment& segment : segments) {
        if (segment.label == *options.segment_name) {
          chosen = &segment;
          break;
        }
      }
      if (!chosen) {
        std::string known;
        for (std::size_t i = 0; i < segments.size() && i < 10; ++i) known += (i ? ", " : "") + quote_value(segments[i].label);
        if (segments.size() > 10) known += ", …";
        fail(source, "no .SEGMENT is named " + quote_value(*options.segment_name) +
                         (segments.empty() ? std::string(" (it has no .SEGMENT)") : " (it has " + known + ")"));
      }
    }
    std::vector<RecordedSample> part;
    for (const std::size_t i : delineated_samples(*chosen, components, source)) part.push_back(trial.samples[i]);
    trial.samples = std::move(part);
    // The part keeps the segments that lie within it.
    if (!trial.samples.empty()) {
      const double first = trial.samples.front().time, last = trial.samples.back().time;
      std::erase_if(trial.segments, [&](const vovirido::Segment& s) { return s.start < first || s.end > last; });
    }
  }
  return trial;
}

}  // namespace vovirido::readers
