// W3C InkML: channels from <traceFormat>, values in the trace text (explicit or as first or
// second differences), traces of type penUp as hovering (Z: the pen's height), each pen-down
// trace a contact of its own unless it continues the one before, time from the T channel or from the
// trace's timeOffset and a sample rate. The XML itself is parsed by pugixml.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "base/number_text.h"
#include "readers/reader_support.h"

namespace vovirido::readers {
namespace {

// The name of an element without its namespace prefix.
std::string_view local_name(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view attribute(const pugi::xml_node& node, std::string_view name) {
  for (const pugi::xml_attribute& a : node.attributes()) {
    std::string_view n = a.name();
    const std::size_t colon = n.rfind(':');
    if (colon != std::string_view::npos && n.substr(0, colon) != "xml") n = n.substr(colon + 1);
    if (n == name) return a.value();
  }
  return {};
}

// Millimetres in one length unit; 1 for units that are not lengths (device units, pixels).
double millimetres_per(std::string_view unit) {
  if (unit == "mm") return 1;
  if (unit == "cm") return 10;
  if (unit == "m") return 1000;
  if (unit == "in") return 25.4;
  if (unit == "pt") return 25.4 / 72;
  if (unit == "pc") return 25.4 / 6;
  return 1;
}

// Elements nested deeper than this are refused: ink is a few levels deep, and the document is
// read element by element on the call stack.
constexpr int kDeepestNesting = 1000;

struct Channel {
  std::string name;
  std::string units;
  bool intermittent = false;
};

using TraceFormat = std::vector<Channel>;

// Where things are in the file, for messages. The parsed text is changed in place by the
// parser, so lines and columns are counted in the file as it is on disk, and only when a
// message needs them.
class Positions {
 public:
  explicit Positions(std::filesystem::path path) : path_(std::move(path)), source_(path_.string()) {}

  std::string at(std::ptrdiff_t offset) const {
    const std::string text = read_whole_file(path_);
    const std::size_t where = offset < 0 ? 0 : static_cast<std::size_t>(offset);
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < std::min(where, text.size()); ++i) {
      if (text[i] == '\n') {
        ++line;
        start = i + 1;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(where - start + 1);
  }

  [[noreturn]] void fail_at_element(const pugi::xml_node& node, const std::string& problem) const {
    fail(source_, "<" + std::string(local_name(node)) + "> at " + at(node.offset_debug()) + ": " + problem);
  }

  const std::string& source() const { return source_; }

 private:
  std::filesystem::path path_;
  std::string source_;
};

TraceFormat read_trace_format(const pugi::xml_node& format) {
  TraceFormat channels;
  for (const pugi::xml_node& node : format.children()) {
    const std::string_view name = local_name(node);
    if (name == "channel") {
      channels.push_back({std::string(attribute(node, "name")), std::string(attribute(node, "units")), false});
    } else if (name == "intermittentChannels" || name == "regularChannels") {
      for (const pugi::xml_node& channel : node.children()) {
        if (local_name(channel) == "channel") {
          channels.push_back({std::string(attribute(channel, "name")), std::string(attribute(channel, "units")),
                              name == "intermittentChannels"});
        }
      }
    }
  }
  return channels;
}

// One channel's running state while a trace's values are read.
struct ChannelState {
  int order = 0;  // 0 explicit, 1 first difference, 2 second difference
  double value = 0;
  double velocity = 0;
  bool seen = false;
};

// Reads the trace text into points of channel values; NaN marks a missing intermittent value.
class TraceText {
 public:
  TraceText(std::string_view text, const TraceFormat& format, const Positions& where, const pugi::xml_node& trace)
      : text_(text), format_(format), where_(where), trace_(trace), states_(format.size()) {
    for (const Channel& c : format_) regular_ += c.intermittent ? 0 : 1;
  }

  template <typename PointSink>
  void read(PointSink&& sink) {
    std::vector<double> point(format_.size());
    std::size_t number = 0;
    for (;;) {
      skip_blanks();
      if (pos_ == text_.size()) break;
      ++number;
      std::size_t count = 0;
      while (true) {
        skip_blanks();
        if (pos_ == text_.size() || text_[pos_] == ',') break;
        if (count == format_.size()) {
          where_.fail_at_element(trace_, "point " + std::to_string(number) + " has more values than the " +
                                             std::to_string(format_.size()) + " channels of its trace format");
        }
        point[count] = read_value(count, number);
        ++count;
      }
      const std::size_t regular = regular_;
      if (count < regular) {
        where_.fail_at_element(trace_, "point " + std::to_string(number) + " has " + std::to_string(count) +
                                           (count == 1 ? " value" : " values") + " but the trace format has " +
                                           std::to_string(regular) + " channels");
      }
      for (std::size_t i = count; i < format_.size(); ++i) point[i] = std::nan("");
      sink(point);
      if (pos_ < text_.size()) ++pos_;  // the comma
    }
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  }

  double read_value(std::size_t channel, std::size_t point) {
    ChannelState& state = states_[channel];
    const char c = text_[pos_];
    if (c == '!' || c == '\'' || c == '"') {
      state.order = c == '!' ? 0 : c == '\'' ? 1 : 2;
      ++pos_;
      skip_blanks();
    }
    if (pos_ < text_.size() && (text_[pos_] == '?' || text_[pos_] == '*')) {
      ++pos_;  // unknown or unchanged: the channel keeps its value
      return state.value;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'T' || text_[pos_] == 'F')) {
      return text_[pos_++] == 'T' ? 1 : 0;
    }
    const std::size_t start = pos_;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    const std::size_t digits_start = pos_;
    bool point_seen = false;
    while (pos_ < text_.size()) {
      const char d = text_[pos_];
      if (d >= '0' && d <= '9') {
        ++pos_;
      } else if (d == '.' && !point_seen) {
        point_seen = true;
        ++pos_;
      } else {
        break;
      }
    }
    if (pos_ > digits_start && pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      std::size_t exponent = pos_ + 1;
      if (exponent < text_.size() && (text_[exponent] == '-' || text_[exponent] == '+')) ++exponent;
      if (exponent < text_.size() && text_[exponent] >= '0' && text_[exponent] <= '9') {
        pos_ = exponent;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      }
    }
    const std::optional<double> number = finite_number(text_.substr(start, pos_ - start));
    if (!number && is_out_of_range(text_.substr(start, pos_ - start))) {
      where_.fail_at_element(trace_, "point " + std::to_string(point) + ", channel " + format_[channel].name + ": " +
                                         quote_value(text_.substr(start, pos_ - start)) + " is out of range");
    }
    if (!number) {
      std::size_t end = start;
      while (end < text_.size() && end < start + 20 && text_[end] != ',' && text_[end] != ' ' && text_[end] != '\n') ++end;
      where_.fail_at_element(trace_, "point " + std::to_string(point) + ", channel " + format_[channel].name + ": " +
                                         quote_value(text_.substr(start, std::max(end, start + 1) - start)) +
                                         " is not a value (expected a number, optionally after ! ' or \")");
    }
    if (!state.seen || state.order == 0) {
      state.velocity = state.seen ? *number - state.value : 0;
      state.value = *number;
    } else if (state.order == 1) {
      state.velocity = *number;
      state.value += *number;
    } else {
      state.velocity += *number;
      state.value += state.velocity;
    }
    state.seen = true;
    if (!std::isfinite(state.value)) where_.fail_at_element(trace_, "point " + std::to_string(point) + ": the values grow beyond any number");
    return state.value;
  }

  std::string_view text_;
  const TraceFormat& format_;
  const Positions& where_;
  const pugi::xml_node& trace_;
  std::vector<ChannelState> states_;
  std::size_t regular_ = 0;  // channels every point has
  std::size_t pos_ = 0;
};

struct Document {
  const Positions& where;
  std::map<std::string, pugi::xml_node, std::less<>> by_id;
  TraceFormat current{{"X", "", false}, {"Y", "", false}};
  std::optional<double> sample_rate;
};

// The trace format a context element sets, directly or by reference.
std::optional<TraceFormat> format_of_context(const Document& doc, const pugi::xml_node& context, int depth = 0) {
  if (depth > 8) return std::nullopt;
  for (const pugi::xml_node& node : context.children()) {
    if (local_name(node) == "traceFormat") return read_trace_format(node);
    if (local_name(node) == "inkSource") {
      if (auto found = format_of_context(doc, node, depth + 1)) return found;
    }
  }
  for (std::string_view ref : {attribute(context, "traceFormatRef"), attribute(context, "inkSourceRef"),
                               attribute(context, "contextRef")}) {
    if (ref.starts_with("#")) ref.remove_prefix(1);
    if (ref.empty()) continue;
    const auto it = doc.by_id.find(ref);
    if (it == doc.by_id.end()) continue;
    if (local_name(it->second) == "traceFormat") return read_trace_format(it->second);
    if (auto found = format_of_context(doc, it->second, depth + 1)) return found;
  }
  return std::nullopt;
}

// The time in milliseconds of a <timestamp>: its time attribute, or the time of the timestamp
// it refers to plus its timeOffset; a timestamp known only by its timeString is the zero of
// the file's times. nullopt: not a timestamp of known time.
std::optional<double> timestamp_ms(const Document& doc, const pugi::xml_node& stamp, int depth = 0) {
  if (depth > 8 || local_name(stamp) != "timestamp") return std::nullopt;
  if (auto time = finite_number(attribute(stamp, "time"))) return time;
  const std::optional<double> offset = finite_number(attribute(stamp, "timeOffset"));
  std::string_view ref = attribute(stamp, "timestampRef");
  if (ref.starts_with("#")) ref.remove_prefix(1);
  if (!ref.empty()) {
    const auto it = doc.by_id.find(ref);
    if (it == doc.by_id.end()) return std::nullopt;
    const std::optional<double> base = timestamp_ms(doc, it->second, depth + 1);
    if (!base) return std::nullopt;
    return *base + offset.value_or(0);
  }
  if (offset) return offset;
  if (!attribute(stamp, "timeString").empty()) return 0.0;
  return std::nullopt;
}

// The timestamp a trace's context sets: a <timestamp> inside the context it refers to, or the
// one that context's timestampRef (or its own contextRef) names.
std::optional<double> context_time_ms(const Document& doc, const pugi::xml_node& node, int depth = 0) {
  if (depth > 8) return std::nullopt;
  auto referenced = [&](std::string_view ref) -> pugi::xml_node {
    if (ref.starts_with("#")) ref.remove_prefix(1);
    if (ref.empty()) return {};
    const auto it = doc.by_id.find(ref);
    return it == doc.by_id.end() ? pugi::xml_node() : it->second;
  };
  if (local_name(node) == "context") {
    for (const pugi::xml_node& child : node.children()) {
      if (local_name(child) == "timestamp") return timestamp_ms(doc, child);
    }
    if (const pugi::xml_node stamp = referenced(attribute(node, "timestampRef"))) return timestamp_ms(doc, stamp);
  }
  if (const pugi::xml_node context = referenced(attribute(node, "contextRef"))) {
    return context_time_ms(doc, context, depth + 1);
  }
  return std::nullopt;
}

// The parsed document's element <ink>. The document is parsed in place: `text` outlives the
// nodes, which point into it.
pugi::xml_node parse_ink(pugi::xml_document& xml, std::string& text, const Positions& where) {
  const pugi::xml_parse_result parsed =
      xml.load_buffer_inplace(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    fail(where.source(), where.at(parsed.offset) + ": the XML is malformed (" + parsed.description() + ")");
  }
  const pugi::xml_node ink = xml.document_element();
  if (local_name(ink) != "ink") where.fail_at_element(ink, "expected the document element <ink>");
  return ink;
}

// Fills doc.by_id with the elements that have an id. The walk is pugixml's own, without
// recursion; it also refuses elements nested too deep for the reading that follows, which
// descends element by element.
void collect_ids(pugi::xml_document& xml, Document& doc) {
  struct IdCollector : pugi::xml_tree_walker {
    Document& doc;
    pugi::xml_node too_deep;
    explicit IdCollector(Document& d) : doc(d) {}
    bool for_each(pugi::xml_node& node) override {
      if (depth() >= kDeepestNesting) {
        too_deep = node;
        return false;
      }
      std::string_view id = attribute(node, "xml:id");
      if (id.empty()) id = attribute(node, "id");
      if (!id.empty()) doc.by_id.emplace(std::string(id), node);
      return true;
    }
  } ids(doc);
  xml.traverse(ids);
  if (ids.too_deep) {
    doc.where.fail_at_element(ids.too_deep,
                              "the elements nest more than " + std::to_string(kDeepestNesting) + " levels deep");
  }
}

// The file's <sampleRate>, unless the options give one.
std::optional<double> sample_rate_of(const pugi::xml_document& xml, const ImportOptions& options) {
  if (options.sample_rate) return options.sample_rate;
  if (const pugi::xml_node rate = xml.find_node([](const pugi::xml_node& n) { return local_name(n) == "sampleRate"; })) {
    if (auto value = finite_number(attribute(rate, "value")); value && *value > 0) return value;
  }
  return std::nullopt;
}

// Where a trace's values are among its channels, and how they become millimetres and seconds.
struct TraceChannels {
  std::size_t x = 0, y = 0;
  std::optional<std::size_t> t, f, z;  // z: the pen's height above the surface
  double x_scale = 1, y_scale = 1;  // millimetres per unit
  double t_scale = 1e-3;            // seconds per unit of T
};

TraceChannels trace_channels(const TraceFormat& format, const ImportOptions& options, const Positions& where,
                             const pugi::xml_node& trace) {
  std::optional<std::size_t> x, y;
  TraceChannels channels;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const std::string& name = format[i].name;
    if (name == "X" && !x) x = i;
    if (name == "Y" && !y) y = i;
    if (name == "T" && !channels.t) channels.t = i;
    if (name == "F" && !channels.f) channels.f = i;
    if (name == "Z" && !channels.z) channels.z = i;
  }
  if (!x || !y) where.fail_at_element(trace, "its trace format has no X and Y channels");
  channels.x = *x;
  channels.y = *y;
  channels.x_scale = millimetres_per(format[*x].units);
  channels.y_scale = millimetres_per(format[*y].units);
  if (channels.t) {
    const std::optional<TimeUnit> declared = parse_time_unit(format[*channels.t].units);
    channels.t_scale = seconds_per(options.time_unit.value_or(declared.value_or(TimeUnit::kMilliseconds)));
  }
  return channels;
}

// When a trace starts, if the file says: its context's timestamp plus its own timeOffset.
std::optional<double> trace_start_seconds(const Document& doc, const pugi::xml_node& trace, double seconds_per_ms) {
  std::optional<double> start_ms = context_time_ms(doc, trace);
  const std::string_view offset_text = attribute(trace, "timeOffset");
  if (!offset_text.empty()) {
    const std::optional<double> offset = finite_number(offset_text);
    if (!offset) {
      doc.where.fail_at_element(trace, "its timeOffset " + quote_value(offset_text) + " " + why_not_a_number(offset_text));
    }
    start_ms = start_ms.value_or(0) + *offset;
  }
  if (!start_ms) return std::nullopt;
  return *start_ms * seconds_per_ms;
}

// Traces whose points carry no time: they are timed from the sample rate after reading, from
// their own start where the file gives one.
struct UntimedTrace {
  std::size_t first_sample = 0;
  std::size_t end_sample = 0;
  std::optional<double> start_seconds;
};

// The samples of the document's traces, read in document order.
class TraceSamples {
 public:
  TraceSamples(Document& doc, const ImportOptions& options, const std::string& text)
      : doc_(doc), options_(options), text_(text),
        seconds_per_offset_(seconds_per(options.time_unit.value_or(TimeUnit::kMilliseconds))) {}

  // Walks the document in order; a <context> or <traceFormat> outside <definitions> sets the
  // format of the traces after it, a contextRef names the one trace (group) it is for.
  void walk(const pugi::xml_node& parent, const TraceFormat& inherited) {
    for (const pugi::xml_node& node : parent.children()) {
      if (node.type() != pugi::node_element) continue;
      const std::string_view name = local_name(node);
      if (name == "definitions" || name == "annotationXML" || name == "annotation") continue;
      if (name == "traceFormat") {
        doc_.current = read_trace_format(node);
      } else if (name == "context") {
        if (auto found = format_of_context(doc_, node)) doc_.current = std::move(*found);
      } else if (name == "trace" || name == "traceGroup") {
        const TraceFormat* format = inherited.empty() ? &doc_.current : &inherited;
        std::optional<TraceFormat> referenced;
        if (!attribute(node, "contextRef").empty() || !attribute(node, "traceFormatRef").empty()) {
          referenced = format_of_context(doc_, node);
          if (referenced) format = &*referenced;
        }
        if (name == "trace") {
          read_trace(node, *format);
        } else {
          // A group keeps the format it starts with, whatever its own children set later.
          const TraceFormat group_format = *format;
          walk(node, group_format);
        }
      } else if (name == "traceView") {
        continue;  // references traces already read
      } else {
        walk(node, inherited);
      }
    }
  }

  RecordedTrial trial{.format = "inkml", .has_pressure = false};
  std::vector<UntimedTrace> untimed;
  std::vector<std::size_t> lifts;  // samples put in between two contacts, in order
  std::vector<std::pair<std::size_t, std::size_t>> without_pressure;  // sample ranges of traces without F
  bool times_scaled = false;  // T values read in ms or us

 private:
  void read_trace(const pugi::xml_node& trace, const TraceFormat& format) {
    const TraceChannels channels = trace_channels(format, options_, doc_.where, trace);
    if (channels.f) trial.has_pressure = true;
    if (channels.t && channels.t_scale != 1) times_scaled = true;
    const std::optional<double> start_seconds = trace_start_seconds(doc_, trace, seconds_per_offset_);
    const bool in_air = attribute(trace, "type") == "penUp";
    // Each pen-down trace is a contact of its own, unless it continues the trace before it
    // (continuation "middle" or "end"): between two contacts without a penUp trace, the pen
    // leaves the surface where the first ended.
    const std::string_view continuation = attribute(trace, "continuation");
    const bool continues = continuation == "middle" || continuation == "end";
    const bool lifts_first = !in_air && !continues && !trial.samples.empty() && trial.samples.back().on_surface;
    if (lifts_first) {
      RecordedSample lift = trial.samples.back();
      lift.pressure = 0;
      lift.on_surface = false;
      trial.samples.push_back(lift);
      lifts.push_back(trial.samples.size() - 1);
    }
    const std::size_t first_sample = trial.samples.size();
    // Whether the trace's T values tell its points apart in time.
    std::optional<double> first_time;
    bool times_differ = false;
    const std::string_view trace_text = trace.child_value();
    TraceText values(trace_text, format, doc_.where, trace);
    values.read([&](const std::vector<double>& point) {
      RecordedSample sample{.x = point[channels.x] * channels.x_scale, .y = point[channels.y] * channels.y_scale,
                            .on_surface = !in_air};
      if (channels.f && std::isfinite(point[*channels.f])) sample.pressure = point[*channels.f];
      if (channels.t && std::isfinite(point[*channels.t])) {
        sample.time = point[*channels.t] * channels.t_scale + start_seconds.value_or(0);
        if (!first_time) first_time = sample.time;
        times_differ = times_differ || sample.time != *first_time;
      }
      trial.samples.push_back(sample);
      if (channels.z) record_channel(trial.channels.height, trial, point[*channels.z]);
    });
    const std::size_t count = trial.samples.size() - first_sample;
    if (lifts_first && count == 0) {  // no contact followed
      trial.samples.pop_back();
      lifts.pop_back();
    }
    // A trace whose T channel is absent, empty, or the same for every point is timed from the
    // sample rate; a lone timed point keeps its time.
    const bool timed = first_time && (times_differ || count == 1 || !doc_.sample_rate);
    if (!timed) untimed.push_back({first_sample, trial.samples.size(), start_seconds});
    if (!channels.f && count > 0) without_pressure.emplace_back(first_sample, trial.samples.size());
    reserve_once(trace_text);
  }

  // Once enough samples are read, makes room for those of the whole file.
  void reserve_once(std::string_view trace_text) {
    if (room_reserved_ || trial.samples.size() < kSamplesBeforeReserve || trace_text.data() < text_.data() ||
        trace_text.data() >= text_.data() + text_.size()) {
      return;
    }
    // The trace's text lies in the parsed text: the bytes up to its end held the samples so far.
    room_reserved_ = true;
    reserve_for_file(trial.samples, static_cast<std::uintmax_t>(trace_text.data() + trace_text.size() - text_.data()),
                     text_.size());
  }

  Document& doc_;
  const ImportOptions& options_;
  const std::string& text_;  // the parsed file
  const double seconds_per_offset_;
  bool room_reserved_ = false;
};

// Points of an untimed trace follow its start at the sample rate; a trace without a start
// follows the trace before it in the document, with a warning.
// A lift put in after a trace takes the time of the trace's last point.
void time_untimed_traces(RecordedTrial& trial, const std::vector<UntimedTrace>& untimed,
                         const std::vector<std::size_t>& lifts, std::optional<double> sample_rate,
                         const std::string& source) {
  if (untimed.empty()) return;
  if (!sample_rate) fail(source, "the traces have no T channel: give the sample rate (--sample-rate HZ)");
  const double step = 1 / *sample_rate;
  bool followed = false;
  for (const UntimedTrace& trace : untimed) {
    double start = 0;
    if (trace.start_seconds) {
      start = *trace.start_seconds;
    } else if (trace.first_sample > 0) {
      start = trial.samples[trace.first_sample - 1].time + step;
      followed = true;
    }
    for (std::size_t i = trace.first_sample; i < trace.end_sample; ++i) {
      trial.samples[i].time = start + static_cast<double>(i - trace.first_sample) * step;
    }
    if (trace.end_sample > trace.first_sample && std::binary_search(lifts.begin(), lifts.end(), trace.end_sample)) {
      trial.samples[trace.end_sample].time = trial.samples[trace.end_sample - 1].time;
    }
  }
  if (followed) {
    trial.warnings.push_back(source +
                             ": the traces give no times to order them by, so they play one after another in "
                             "the order of the document");
  }
}

}  // namespace

RecordedTrial read_inkml(const std::filesystem::path& path, const ImportOptions& options) {
  std::string text = read_whole_file(path);
  const Positions where(path);
  pugi::xml_document xml;  // owns every node; freed on every path
  const pugi::xml_node ink = parse_ink(xml, text, where);
  Document doc{.where = where};
  collect_ids(xml, doc);
  doc.sample_rate = sample_rate_of(xml, options);
  // Without a format in the flow of the document, the first one defined anywhere applies.
  if (const pugi::xml_node first = xml.find_node([](const pugi::xml_node& n) { return local_name(n) == "traceFormat"; })) {
    doc.current = read_trace_format(first);
  }

  TraceSamples traces(doc, options, text);
  traces.walk(ink, {});
  RecordedTrial& trial = traces.trial;
  if (trial.samples.empty()) fail(path.string(), "the document holds no trace with points");
  time_untimed_traces(trial, traces.untimed, traces.lifts, doc.sample_rate, path.string());
  // Where other traces record pressure, a trace without it is still ink: its samples are marked
  // so that they are drawn in full ink.
  if (trial.has_pressure) trial.without_pressure = std::move(traces.without_pressure);
  ImportOptions seconds = options;
  seconds.time_unit.reset();
  seconds.sample_rate.reset();
  finish_recording(trial, path.string(), {.recorded = true, .unit = TimeUnit::kSeconds}, true, seconds);
  trial.times_in_seconds = !traces.times_scaled;
  return std::move(trial);
}

}  // namespace vovirido::readers
