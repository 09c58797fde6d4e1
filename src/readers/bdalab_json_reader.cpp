// JSON recordings of BDALab's handwriting-sample tools, in either of their two layouts:
// - a sample: {"meta_data": {...}, "data": {"x": [...], "y": [...], "time": [...],
//   "pen_status": [...], "azimuth": [...], "tilt": [...], "pressure": [...]}}, tablet
//   coordinates (y up), pen_status 1 on the surface;
// - HTML5 pointer events: {"x": [...], "y": [...], "time": [...], "pressure": [...],
//   "buttons": [...], ...}, page coordinates (y down), times in ms, the pen on the surface
//   while the first bit of buttons is set.
// The series are parallel arrays of numbers; the JSON itself is parsed by nlohmann-json.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "readers/reader_support.h"
#include "readers/recording_reader.h"

namespace vovirido::readers {
namespace {

using Json = nlohmann::json;

class Series {
 public:
  Series(std::string where, const std::string& source) : where_(std::move(where)), source_(source) {}

  // The array of this name, or null when the object has none.
  const Json* find(const Json& object, const char* name) const {
    const auto it = object.find(name);
    if (it == object.end()) return nullptr;
    if (!it->is_array()) fail(source_, where_ + name + ": expected an array of numbers (found " + it->type_name() + ")");
    return &*it;
  }

  const Json& need(const Json& object, const char* name) const {
    const Json* found = find(object, name);
    if (!found) fail(source_, "expected " + where_ + name + " (an array of numbers)");
    return *found;
  }

  double number(const Json& array, const char* name, std::size_t i, std::size_t count) const {
    if (i >= array.size()) {
      fail(source_, where_ + name + " has " + std::to_string(array.size()) + " values but " + where_ + "x has " +
                        std::to_string(count));
    }
    const Json& value = array[i];
    if (!value.is_number()) {
      fail(source_, where_ + name + "[" + std::to_string(i) + "]: expected a number (found " + value.type_name() + ")");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) fail(source_, where_ + name + "[" + std::to_string(i) + "] is out of range");
    return number;
  }

 private:
  std::string where_;  // the path of the arrays' object, for messages: "data." or ""
  const std::string& source_;
};

Json parse(const std::filesystem::path& path, const std::string& source) {
  const std::string text = read_whole_file(path);
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    // Syntax errors and numbers too large for a double; nlohmann's message names the line
    // and column after its own tag in brackets.
    std::string message = error.what();
    if (const std::size_t tag = message.find("] "); tag != std::string::npos) message.erase(0, tag + 2);
    fail(source, "the JSON is malformed (" + message + ")");
  }
}

// The series of this name as a channel, when it holds `count` finite numbers.
void keep_angles(const Json& object, const char* name, std::size_t count, std::vector<double>& channel) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_array() || it->size() != count) return;
  std::vector<double> values;
  values.reserve(count);
  for (const Json& value : *it) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) return;
    values.push_back(value.get<double>());
  }
  channel = std::move(values);
}

}  // namespace

RecordedTrial read_bdalab_json(const std::filesystem::path& path, const ImportOptions& options) {
  const std::string source = path.string();
  const Json document = parse(path, source);
  if (!document.is_object()) fail(source, "expected a JSON object with the series x, y and time");
  const bool sample = document.contains("data");
  const Json& object = sample ? document["data"] : document;
  if (!object.is_object()) fail(source, "data: expected an object of series (x, y, time, ...)");
  const Series series(sample ? "data." : "", source);
  const Json& x = series.need(object, "x");
  const Json& y = series.need(object, "y");
  const Json& time = series.need(object, "time");
  const Json* pressure = series.find(object, "pressure");
  const Json* pen = series.find(object, sample ? "pen_status" : "buttons");

  RecordedTrial trial{.format = "bdalab-json", .has_pressure = pressure != nullptr};
  const std::size_t count = x.size();
  trial.samples.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    RecordedSample s{.x = series.number(x, "x", i, count), .y = series.number(y, "y", i, count),
                     .time = series.number(time, "time", i, count)};
    if (pressure) s.pressure = series.number(*pressure, "pressure", i, count);
    if (pen) {
      const double state = series.number(*pen, sample ? "pen_status" : "buttons", i, count);
      s.on_surface = sample ? state == 1 : (static_cast<long long>(state) & 1) != 0;
    }
    trial.samples.push_back(s);
  }
  // The pen's angles of a sample are kept where they are whole series of numbers: a file
  // whose angles are damaged still gives its writing.
  if (sample) {
    keep_angles(object, "azimuth", count, trial.channels.azimuth);
    keep_angles(object, "tilt", count, trial.channels.altitude);
  }
  // Pointer events count milliseconds; a sample's times are seconds when converted and
  // milliseconds from the tablet: as for SVC, a median step of a whole unit means ms.
  const TimeUnit unit = !sample || median_sample_interval(trial) >= 1 ? TimeUnit::kMilliseconds : TimeUnit::kSeconds;
  finish_recording(trial, source, {.recorded = true, .unit = unit}, !sample, options);
  return trial;
}

}  // namespace vovirido::readers
