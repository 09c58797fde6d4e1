// Wacom SVC text: an optional first line holding a sample count (not trusted), then one
// sample per line, X Y timestamp button azimuth altitude pressure, separated by spaces. The
// SVC2004 signatures of its first task hold only X Y timestamp button: a file whose first
// sample has 4 values is read so, without pressure. The pen's azimuth and altitude are kept.
#include <array>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "readers/reader_support.h"
#include "readers/recording_reader.h"

namespace vovirido::readers {
namespace {

constexpr const char* kColumns = "X Y timestamp button azimuth altitude pressure";
constexpr const char* kShortColumns = "X Y timestamp button";

}  // namespace

RecordedTrial read_svc(const std::filesystem::path& path, const ImportOptions& options) {
  RecordedTrial trial{.format = "svc"};
  CsvReader reader(path, ' ');
  const std::string& source = reader.source_name();
  bool first = true;
  std::array<std::string_view, 7> values;
  std::size_t columns = 0;  // 7, or 4 when the first sample has 4 values
  const std::uintmax_t file_bytes = file_size_or_zero(path);
  while (reader.next_record()) {
    // Runs of spaces (and a line's trailing blanks) separate nothing.
    std::size_t count = 0;
    for (std::string_view field : reader.fields()) {
      while (!field.empty() && (field.back() == '\t' || field.back() == ' ')) field.remove_suffix(1);
      if (field.empty()) continue;
      if (count < values.size()) values[count] = field;
      ++count;
    }
    if (count == 0) continue;
    if (first) {
      first = false;
      if (count == 1 && parse_whole(values[0])) continue;  // the sample count
    }
    if (columns == 0) {
      columns = count == 4 ? 4 : 7;
      trial.has_pressure = columns == 7;
    }
    if (count != columns && columns == 4) {
      fail_at_line(source, reader.line_number(),
                   "expected 4 values (" + std::string(kShortColumns) + ") as on the first sample line but found " +
                       std::to_string(count));
    }
    if (count != columns) {
      fail_at_line(source, reader.line_number(),
                   "expected 7 values (" + std::string(kColumns) + ") but found " + std::to_string(count));
    }
    double numbers[7] = {};
    for (std::size_t i = 0; i < columns; ++i) {
      const std::optional<double> value = finite_number(values[i]);
      if (!value) {
        static constexpr const char* kNames[] = {"X", "Y", "timestamp", "button", "azimuth", "altitude", "pressure"};
        fail_at_line(source, reader.line_number(),
                     "the " + std::string(kNames[i]) + " value " + quote_value(values[i]) + " " + why_not_a_number(values[i]));
      }
      numbers[i] = *value;
    }
    if (numbers[3] != 0 && numbers[3] != 1) {
      fail_at_line(source, reader.line_number(),
                   "the button value " + quote_value(values[3]) + " is neither 1 (on the surface) nor 0 (in the air)");
    }
    if (trial.time_back_line == 0 && !trial.samples.empty() && numbers[2] < trial.samples.back().time) {
      trial.time_back_line = reader.line_number();
    }
    trial.samples.push_back({.x = numbers[0], .y = numbers[1], .pressure = columns == 7 ? numbers[6] : 0, .time = numbers[2],
                             .on_surface = numbers[3] == 1});
    if (columns == 7) {
      record_channel(trial.channels.azimuth, trial, numbers[4]);
      record_channel(trial.channels.altitude, trial, numbers[5]);
    }
    if (trial.samples.size() == kSamplesBeforeReserve) reserve_for_file(trial.samples, reader.consumed_bytes(), file_bytes);
  }
  // Device files count milliseconds from a large offset; converted files hold seconds. A
  // median step of a whole unit or more can only be milliseconds (tablets sample at 100-200 Hz).
  const TimeUnit unit = median_sample_interval(trial) >= 1 ? TimeUnit::kMilliseconds : TimeUnit::kSeconds;
  finish_recording(trial, source, {.recorded = true, .unit = unit}, false, options);
  return trial;
}

}  // namespace vovirido::readers
