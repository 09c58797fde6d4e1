// Spiral drawings of the UCI Parkinson collections (Wacom Cintiq): semicolon-separated
// X;Y;Z;Pressure;GripAngle;Timestamp;Test ID after an optional header line. A file holds the
// tests of one subject (0 the static spiral, 1 the dynamic spiral, 2 the stability test, in
// turn); each test is one trial, a part of the file named "test ID" (trial_parts.h). Read as
// one trial, the file gives its first test and a warning names the others.
// Screen coordinates: y grows downwards; a pressure of 0 is the pen in the air, Z its height.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/csv_reader.h"
#include "base/text_edits.h"
#include "readers/reader_support.h"
#include "readers/recording_reader.h"
#include "readers/trial_parts.h"

namespace vovirido::readers {
namespace {

constexpr const char* kColumns = "X;Y;Z;Pressure;GripAngle;Timestamp;Test ID";
constexpr const char* kNames[] = {"X", "Y", "Z", "Pressure", "GripAngle", "Timestamp", "Test ID"};

// Each test's samples, in the order the tests first appear; `first_only` stops taking the
// samples of any test but the first (their ids are still listed).
struct Tests {
  std::vector<std::string> ids;
  std::vector<RecordedTrial> trials;
};

Tests read_tests(const std::filesystem::path& path, bool first_only, std::string& source) {
  CsvReader reader(path, ';');
  source = reader.source_name();
  const std::uintmax_t file_bytes = file_size_or_zero(path);
  Tests tests;
  bool first = true;
  std::size_t current = 0;  // the test of the row before, to find the next row's quickly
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
    if (current >= tests.ids.size() || tests.ids[current] != test_id) {
      current = static_cast<std::size_t>(std::find(tests.ids.begin(), tests.ids.end(), test_id) - tests.ids.begin());
      if (current == tests.ids.size()) {
        tests.ids.emplace_back(test_id);
        if (!first_only || tests.trials.empty()) tests.trials.push_back({.format = "uci-spiral"});
      }
    }
    if (current >= tests.trials.size()) continue;  // a test left out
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
    RecordedTrial& trial = tests.trials[current];
    trial.samples.push_back({.x = numbers[0], .y = numbers[1], .pressure = numbers[3], .time = numbers[5],
                             .on_surface = numbers[3] > 0});
    record_channel(trial.channels.height, trial, numbers[2]);
    if (tests.trials.size() == 1 && trial.samples.size() == kSamplesBeforeReserve) {
      reserve_for_file(trial.samples, reader.consumed_bytes(), file_bytes);
    }
  }
  return tests;
}

// The tablet's clock counts milliseconds; converted files hold seconds. As for SVC, a median
// step of a whole unit or more can only be milliseconds.
void finish_test(RecordedTrial& trial, const std::string& source, const ImportOptions& options) {
  const TimeUnit unit = median_sample_interval(trial) >= 1 ? TimeUnit::kMilliseconds : TimeUnit::kSeconds;
  finish_recording(trial, source, {.recorded = true, .unit = unit}, true, options);
}

}  // namespace

RecordedTrial read_uci_spiral(const std::filesystem::path& path, const ImportOptions& options) {
  std::string source;
  Tests tests = read_tests(path, /*first_only=*/true, source);
  RecordedTrial trial = tests.trials.empty() ? RecordedTrial{.format = "uci-spiral"} : std::move(tests.trials.front());
  if (tests.ids.size() > 1) {
    std::string list;
    for (std::size_t i = 1; i < tests.ids.size(); ++i) list += (list.empty() ? "" : ", ") + tests.ids[i];
    trial.warnings.push_back(source + ": only its first test (Test ID " + tests.ids.front() + ") is read; the file also holds " +
                             (tests.ids.size() == 2 ? "test " : "tests ") + list);
  }
  finish_test(trial, source, options);
  return trial;
}

std::vector<RecordedPart> read_uci_spiral_tests(const std::filesystem::path& path, const ImportOptions& options) {
  std::string source;
  Tests tests = read_tests(path, /*first_only=*/false, source);
  std::vector<RecordedPart> parts;
  if (tests.ids.empty()) {
    RecordedTrial none{.format = "uci-spiral"};
    finish_test(none, source, options);  // fails: no samples
  }
  for (std::size_t i = 0; i < tests.ids.size(); ++i) {
    std::string name = "test " + tests.ids[i];
    // Messages name the test as its trial is named.
    finish_test(tests.trials[i], trial_part_address(source, name), options);
    parts.push_back({.name = std::move(name), .trial = std::move(tests.trials[i])});
  }
  return parts;
}

}  // namespace vovirido::readers
