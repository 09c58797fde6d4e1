// JSON recordings of BDALab's handwriting-sample tools, in either of their two layouts:
// - a sample: {"meta_data": {...}, "data": {"x": [...], "y": [...], "time": [...],
//   "pen_status": [...], "azimuth": [...], "tilt": [...], "pressure": [...]}}, tablet
//   coordinates (y up), pen_status 1 on the surface;
// - HTML5 pointer events: {"x": [...], "y": [...], "time": [...], "pressure": [...],
//   "buttons": [...], ...}, page coordinates (y down), times in ms, the pen on the surface
//   while the first bit of buttons is set.
// The series are parallel arrays of numbers. simdjson reads a sound document; a document it
// leaves (faults, repeated names) nlohmann-json parses through its SAX interface, the series
// straight into arrays of doubles, for messages that name line and column.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "readers/reader_support.h"
#include "readers/recording_reader.h"

namespace vovirido::readers {
namespace {

using Json = nlohmann::json;

// The series read, in the order their faults are reported (the angles' faults are not).
enum SeriesName : std::size_t { kX, kY, kTime, kPressure, kPenStatus, kButtons, kAzimuth, kTilt, kSeriesCount };
constexpr std::array<std::string_view, kSeriesCount> kSeriesNames = {"x",          "y",       "time",    "pressure",
                                                                     "pen_status", "buttons", "azimuth", "tilt"};

// One named value of the object that holds the series: absent, not an array (its type kept for
// the message), or an array whose numbers are kept and whose first non-number is remembered.
struct SeriesValue {
  bool present = false;
  const char* non_array_type = nullptr;
  std::vector<double> numbers;
  std::optional<std::size_t> first_bad;  // index of the first element that is not a number
  const char* first_bad_type = nullptr;
};

// The series of both layouts: those at the top, and those inside "data".
struct Layouts {
  const char* root_type = nullptr;  // the top value's type when it is not an object
  bool has_data = false;
  const char* data_non_object_type = nullptr;
  std::array<SeriesValue, kSeriesCount> top;
  std::array<SeriesValue, kSeriesCount> data;
  std::optional<std::string> syntax_error;
};

const char* type_name(Json::value_t type) {
  Json probe(type);
  return probe.type_name();
}

class SeriesCollector final : public nlohmann::json_sax<Json> {
 public:
  explicit SeriesCollector(Layouts& layouts) : layouts_(layouts) {}

  bool null() override { return scalar(Json::value_t::null); }
  bool boolean(bool) override { return scalar(Json::value_t::boolean); }
  bool number_integer(number_integer_t value) override { return number(static_cast<double>(value)); }
  bool number_unsigned(number_unsigned_t value) override { return number(static_cast<double>(value)); }
  bool number_float(number_float_t value, const string_t&) override { return number(value); }
  bool string(string_t&) override { return scalar(Json::value_t::string); }
  bool binary(binary_t&) override { return scalar(Json::value_t::binary); }

  bool start_object(std::size_t) override {
    Frame frame{.role = Role::kOther};
    switch (place_value(Json::value_t::object)) {
      case Place::kRoot: frame.role = Role::kRootObject; break;
      case Place::kData: frame.role = Role::kDataObject; break;
      default: break;
    }
    frames_.push_back(std::move(frame));
    return true;
  }
  bool key(string_t& name) override {
    frames_.back().key = std::move(name);
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }

  bool start_array(std::size_t) override {
    Frame frame{.role = Role::kOther};
    if (place_value(Json::value_t::array) == Place::kSeries) {
      frame.role = Role::kSeries;
      frame.series = target_;
    }
    frames_.push_back(std::move(frame));
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    // Syntax errors and numbers too large for a double; nlohmann's message names the line
    // and column after its own tag in brackets.
    std::string message = error.what();
    if (const std::size_t tag = message.find("] "); tag != std::string::npos) message.erase(0, tag + 2);
    layouts_.syntax_error = std::move(message);
    return false;
  }

 private:
  enum class Role { kRootObject, kDataObject, kSeries, kOther };
  enum class Place { kRoot, kData, kSeries, kElsewhere };
  struct Frame {
    Role role;
    std::string key;                  // the current key, in objects
    SeriesValue* series = nullptr;    // the series being filled, in a series array
  };

  // Where a value of this type that starts now belongs; a series' record is reset, since a
  // repeated key's last value wins, as it does in a document tree.
  Place place_value(Json::value_t type) {
    if (frames_.empty()) {
      if (type != Json::value_t::object) layouts_.root_type = type_name(type);
      return type == Json::value_t::object ? Place::kRoot : Place::kElsewhere;
    }
    Frame& parent = frames_.back();
    if (parent.role == Role::kSeries) {
      SeriesValue& series = *parent.series;
      if (!series.first_bad) {  // numbers never come here: see number()
        series.first_bad = series.numbers.size();
        series.first_bad_type = type_name(type);
      }
      series.numbers.push_back(0);  // keeps the later numbers at their indices
      return Place::kElsewhere;
    }
    if (parent.role != Role::kRootObject && parent.role != Role::kDataObject) return Place::kElsewhere;
    if (parent.role == Role::kRootObject && parent.key == "data") {
      layouts_.has_data = true;
      layouts_.data_non_object_type = type == Json::value_t::object ? nullptr : type_name(type);
      return type == Json::value_t::object ? Place::kData : Place::kElsewhere;
    }
    auto& set = parent.role == Role::kRootObject ? layouts_.top : layouts_.data;
    for (std::size_t name = 0; name < kSeriesCount; ++name) {
      if (parent.key != kSeriesNames[name]) continue;
      set[name] = SeriesValue{.present = true};
      if (type != Json::value_t::array) {
        set[name].non_array_type = type_name(type);
        return Place::kElsewhere;
      }
      target_ = &set[name];
      return Place::kSeries;
    }
    return Place::kElsewhere;
  }

  bool scalar(Json::value_t type) {
    place_value(type);
    return true;
  }
  bool number(double value) {
    if (!frames_.empty() && frames_.back().role == Role::kSeries) {
      frames_.back().series->numbers.push_back(value);
      return true;
    }
    return scalar(Json::value_t::number_float);
  }

  Layouts& layouts_;
  std::vector<Frame> frames_;
  SeriesValue* target_ = nullptr;
};

// The fast way, with simdjson: a document whose series are all arrays of numbers, named once
// each, is read here; anything else (a fault to report, a repeated name, a number no double
// or 64-bit integer holds) is left to nlohmann's parser, whose messages name line and column.
std::optional<Layouts> sound_layouts(const std::string& text) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  simdjson::dom::element root;
  if (parser.parse(padded).get(root) != simdjson::SUCCESS || !root.is_object()) return std::nullopt;
  Layouts layouts;
  // Reads an object's series into `set`; false when the document is not sound for this way.
  const auto read_series = [](simdjson::dom::object object, std::array<SeriesValue, kSeriesCount>& set,
                              bool* has_data, simdjson::dom::object* data) {
    for (const simdjson::dom::key_value_pair field : object) {
      if (has_data && field.key == "data") {
        if (*has_data || !field.value.is_object()) return false;
        *has_data = true;
        *data = field.value.get_object().value_unsafe();
        continue;
      }
      const auto name = std::find(kSeriesNames.begin(), kSeriesNames.end(), field.key);
      if (name == kSeriesNames.end()) continue;
      SeriesValue& series = set[static_cast<std::size_t>(name - kSeriesNames.begin())];
      if (series.present || !field.value.is_array()) return false;
      series.present = true;
      const simdjson::dom::array values = field.value.get_array().value_unsafe();
      series.numbers.reserve(values.size());
      for (const simdjson::dom::element value : values) {
        double number = 0;
        if (value.is_double()) {
          number = value.get_double().value_unsafe();
        } else if (value.is_int64()) {
          number = static_cast<double>(value.get_int64().value_unsafe());
        } else if (value.is_uint64()) {
          number = static_cast<double>(value.get_uint64().value_unsafe());
        } else {
          return false;
        }
        series.numbers.push_back(number);
      }
    }
    return true;
  };
  simdjson::dom::object data;
  if (!read_series(root.get_object().value_unsafe(), layouts.top, &layouts.has_data, &data)) return std::nullopt;
  if (layouts.has_data && !read_series(data, layouts.data, nullptr, nullptr)) return std::nullopt;
  return layouts;
}

Layouts parse(const std::filesystem::path& path, const std::string& source) {
  const std::string text = read_whole_file(path);
  if (std::optional<Layouts> sound = sound_layouts(text)) return std::move(*sound);
  Layouts layouts;
  SeriesCollector collector(layouts);
  Json::sax_parse(text, &collector);
  if (layouts.syntax_error) fail(source, "the JSON is malformed (" + *layouts.syntax_error + ")");
  return layouts;
}

// The series of one layout, checked as a sample's loop reads them: the arrays first, then
// the values of each sample in turn.
class Series {
 public:
  Series(std::string where, const std::string& source, std::array<SeriesValue, kSeriesCount>& values)
      : where_(std::move(where)), source_(source), values_(values) {}

  const std::vector<double>* find(SeriesName name) const {
    const SeriesValue& value = values_[name];
    if (!value.present) return nullptr;
    if (value.non_array_type) {
      fail(source_, where_ + std::string(kSeriesNames[name]) + ": expected an array of numbers (found " +
                        value.non_array_type + ")");
    }
    return &value.numbers;
  }

  const std::vector<double>& need(SeriesName name) const {
    const std::vector<double>* found = find(name);
    if (!found) fail(source_, "expected " + where_ + std::string(kSeriesNames[name]) + " (an array of numbers)");
    return *found;
  }

  // Fails at the first sample, in order, that some used series cannot give.
  void check_values(const std::vector<SeriesName>& used, std::size_t count) const {
    std::size_t first = count;
    for (const SeriesName name : used) {
      const SeriesValue& value = values_[name];
      if (value.numbers.size() < first) first = value.numbers.size();
      if (value.first_bad && *value.first_bad < first) first = *value.first_bad;
    }
    if (first == count) return;
    for (const SeriesName name : used) {
      const SeriesValue& value = values_[name];
      const std::string label = where_ + std::string(kSeriesNames[name]);
      if (value.numbers.size() == first) {
        fail(source_, label + " has " + std::to_string(value.numbers.size()) + " values but " + where_ + "x has " +
                          std::to_string(count));
      }
      if (value.first_bad == first) {
        fail(source_, label + "[" + std::to_string(first) + "]: expected a number (found " + value.first_bad_type +
                          ")");
      }
    }
  }

 private:
  std::string where_;  // the path of the arrays' object, for messages: "data." or ""
  const std::string& source_;
  std::array<SeriesValue, kSeriesCount>& values_;
};

// The series as a channel, when it holds `count` numbers.
void keep_angles(const SeriesValue& series, std::size_t count, std::vector<double>& channel) {
  if (!series.present || series.non_array_type || series.first_bad || series.numbers.size() != count) return;
  channel = series.numbers;
}

}  // namespace

RecordedTrial read_bdalab_json(const std::filesystem::path& path, const ImportOptions& options) {
  const std::string source = path.string();
  Layouts layouts = parse(path, source);
  if (layouts.root_type) fail(source, "expected a JSON object with the series x, y and time");
  const bool sample = layouts.has_data;
  if (layouts.data_non_object_type) fail(source, "data: expected an object of series (x, y, time, ...)");
  const Series series(sample ? "data." : "", source, sample ? layouts.data : layouts.top);
  const std::vector<double>& x = series.need(kX);
  const std::vector<double>& y = series.need(kY);
  const std::vector<double>& time = series.need(kTime);
  const std::vector<double>* pressure = series.find(kPressure);
  const SeriesName pen_name = sample ? kPenStatus : kButtons;
  const std::vector<double>* pen = series.find(pen_name);

  std::vector<SeriesName> used = {kX, kY, kTime};
  if (pressure) used.push_back(kPressure);
  if (pen) used.push_back(pen_name);
  const std::size_t count = x.size();
  series.check_values(used, count);

  RecordedTrial trial{.format = "bdalab-json", .has_pressure = pressure != nullptr};
  trial.samples.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    RecordedSample s{.x = x[i], .y = y[i], .time = time[i]};
    if (pressure) s.pressure = (*pressure)[i];
    if (pen) {
      const double state = (*pen)[i];
      // Pointer events' buttons are a bit mask: a whole number a 64-bit integer holds.
      if (!sample && !(state >= 0 && state < 0x1p63 && state == std::floor(state))) {
        fail(source, "buttons[" + std::to_string(i) + "]: expected a whole number of 0 or more (the buttons' bits)");
      }
      s.on_surface = sample ? state == 1 : (static_cast<long long>(state) & 1) != 0;
    }
    trial.samples.push_back(s);
  }
  // The pen's angles of a sample are kept where they are whole series of numbers: a file
  // whose angles are damaged still gives its writing.
  if (sample) {
    keep_angles(layouts.data[kAzimuth], count, trial.channels.azimuth);
    keep_angles(layouts.data[kTilt], count, trial.channels.altitude);
  }
  // Pointer events count milliseconds; a sample's times are seconds when converted and
  // milliseconds from the tablet: as for SVC, a median step of a whole unit means ms.
  const TimeUnit unit = !sample || median_sample_interval(trial) >= 1 ? TimeUnit::kMilliseconds : TimeUnit::kSeconds;
  finish_recording(trial, source, {.recorded = true, .unit = unit}, !sample, options);
  return trial;
}

}  // namespace vovirido::readers
