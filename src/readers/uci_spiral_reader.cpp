// Spiral drawings of the UCI Parkinson collections (Wacom Cintiq): semicolon-separated
// X;Y;Z;Pressure;GripAngle;Timestamp;Test ID after an optional header line. A file holds the
// tests of one subject (0 the static spiral, 1 the dynamic spiral, 2 the stability test, in
// turn); one file is one trial, so the first test is read and a warning names the others.
// Screen coordinates: y grows downwards; a pressure of 0 is the pen in the air, Z its height.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/csv_reader.h"
#include "base/text_edits.h"
#include "readers/reader_support.h"
#include "readers/recording_reader.h"

namespace vovirido::readers {
namespace {

constexpr const char* kColumns = "X;Y;Z;Pressure;GripAngle;Timestamp;Test ID";
constexpr const char* kNames[] = {"X", "Y", "Z", "Pressure", "GripAngle", "Timestamp", "Test ID"};

}  // namespace

RecordedTrial read_uci_spiral(const std::filesystem::path& path, const ImportOptions& options) {
  RecordedTrial trial{.format = "uci-spiral"};
  CsvReader reader(path, ';');
  const std::string& source = reader.source_name();
  const std::uintmax_t file_bytes = file_size_or_zero(path);
  bool first = true;
  std::string test;                 // the test read
  std::vector<std::string> others;  // the tests left, in file order
  while (reader.next_record()) {
    const auto fields = reader.fields();
    if (fields.size() == 1 && trimmed(fields[0]).empty()) continue;
    if (first) {
      first = false;
      if (!fields.empty() && !finite_number(trimmed(fields[0])) && !is_out_of_range(trimmed(fields[0]))) continue;  // the header
    }
    if (fields.size() != 7) {
      fail_at_line(source, reader.line_number(),
                   "expected 7 values (" + std::string(kColumns) + ") but found " + std::to_string(fields.size()));
    }
    const std::string_view test_id = trimmed(fields[6]);
    if (trial.samples.empty() && test.empty()) test = std::string(test_id);
    if (test_id != test) {
      if (std::find(others.begin(), others.end(), test_id) == others.end()) others.emplace_back(test_id);
      continue;
    }
    std::array<double, 6> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const std::string_view text = trimmed(fields[i]);
      const std::optional<double> value = finite_number(text);
      if (!value) {
        fail_at_line(source, reader.line_number(),
                     "the " + std::string(kNames[i]) + " value " + quote_value(text) + " " + why_not_a_number(text));
      }
      numbers[i] = *value;
    }
    trial.samples.push_back({.x = numbers[0], .y = numbers[1], .pressure = numbers[3], .time = numbers[5],
                             .on_surface = numbers[3] > 0});
    record_channel(trial.channels.height, trial, numbers[2]);
    if (trial.samples.size() == kSamplesBeforeReserve) reserve_for_file(trial.samples, reader.consumed_bytes(), file_bytes);
  }
  if (!others.empty()) {
    std::string list;
    for (const std::string& other : others) list += (list.empty() ? "" : ", ") + other;
    trial.warnings.push_back(source + ": only its first test (Test ID " + test + ") is read; the file also holds " +
                             (others.size() == 1 ? "test " : "tests ") + list);
  }
  // The tablet's clock counts milliseconds; converted files hold seconds. As for SVC, a median
  // step of a whole unit or more can only be milliseconds.
  const TimeUnit unit = median_sample_interval(trial) >= 1 ? TimeUnit::kMilliseconds : TimeUnit::kSeconds;
  finish_recording(trial, source, {.recorded = true, .unit = unit}, true, options);
  return trial;
}

}  // namespace vovirido::readers
