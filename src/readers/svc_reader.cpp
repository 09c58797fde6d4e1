// Wacom SVC text: an optional first line holding a sample count (not trusted), then one
// sample per line, X Y timestamp button azimuth altitude pressure, separated by spaces. The
// SVC2004 signatures of its first task hold only X Y timestamp button: a file whose first
// sample has 4 values is read so, without pressure. The pen's azimuth and altitude are kept.
#include <array>
#include <filesystem>
#include <optional>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "readers/file_parts.h"
#include "readers/format_registry.h"
#include "readers/reader_support.h"
#include "readers/recording_reader.h"

namespace vovirido::readers {
namespace {

constexpr const char* kColumns = "X Y timestamp button azimuth altitude pressure";
constexpr const char* kShortColumns = "X Y timestamp button";

// One reading of sample lines: the whole file, or a part of it.
struct SvcLines {
  bool at_file_start = true;         // a first line of one whole number is the sample count
  std::uintmax_t bytes = 0;          // of the text whose samples to make room for
  std::size_t columns = 0;           // out: 7, or 4 when the first sample has 4 values; 0 for no sample
};

void read_svc_lines(CsvReader& reader, RecordedTrial& trial, SvcLines& lines) {
  const std::string& source = reader.source_name();
  bool first = lines.at_file_start;
  std::array<std::string_view, 7> values;
  std::size_t& columns = lines.columns;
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
    if (trial.samples.size() == kSamplesBeforeReserve) {
      reserve_for_file(trial.samples, reader.consumed_bytes(), lines.bytes);
      if (columns == 7) {
        // Channels as long as the samples: room for them too, not a doubling every so often.
        trial.channels.azimuth.reserve(trial.samples.capacity());
        trial.channels.altitude.reserve(trial.samples.capacity());
      }
    }
  }
}

template <class Value>
void append(std::vector<Value>& to, std::vector<Value>& from) {
  to.insert(to.end(), from.begin(), from.end());
  std::vector<Value>().swap(from);  // its memory back at once
}

// The parts read at once, joined in order; nothing when the file must be read whole for
// its reading to be the same: a part that failed (the whole reading gives the message with
// its line), a quoted field (whose line breaks may span a cut), disagreeing columns, or
// times that go back (warned of with their line).
std::optional<RecordedTrial> joined_parts(std::vector<RecordedTrial>& parts, const std::vector<SvcLines>& lines,
                                          const std::vector<std::exception_ptr>& failures,
                                          const std::vector<bool>& quoted) {
  std::size_t columns = 0;
  std::size_t total = 0;
  const RecordedTrial* previous = nullptr;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (failures[i] || quoted[i] || parts[i].time_back_line != 0) return std::nullopt;
    if (parts[i].samples.empty()) continue;
    if (columns != 0 && lines[i].columns != columns) return std::nullopt;
    columns = lines[i].columns;
    if (previous && parts[i].samples.front().time < previous->samples.back().time) return std::nullopt;
    previous = &parts[i];
    total += parts[i].samples.size();
  }
  RecordedTrial trial = std::move(parts.front());
  trial.has_pressure = columns != 4;
  trial.samples.reserve(total);
  if (columns == 7) {
    trial.channels.azimuth.reserve(total);
    trial.channels.altitude.reserve(total);
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    append(trial.samples, parts[i].samples);
    append(trial.channels.azimuth, parts[i].channels.azimuth);
    append(trial.channels.altitude, parts[i].channels.altitude);
  }
  return trial;
}

// A large file in parts, one per usable core; nothing when it is read whole.
std::optional<RecordedTrial> read_in_parts(const std::filesystem::path& path, std::uintmax_t file_bytes,
                                           std::size_t wanted) {
  if (wanted < 2 || file_bytes == 0) return std::nullopt;
  const std::vector<CsvReader::ByteRange> ranges = line_aligned_parts(path, file_bytes, wanted);
  if (ranges.size() < 2) return std::nullopt;
  std::vector<RecordedTrial> parts(ranges.size());
  std::vector<SvcLines> lines(ranges.size());
  std::vector<bool> quoted(ranges.size());
  const std::vector<std::exception_ptr> failures = read_parts_at_once(ranges.size(), [&](std::size_t i) {
    CsvReader reader(path, ' ', ranges[i]);
    // The first part makes room for the whole file's samples, to which the others are added.
    lines[i] = {.at_file_start = i == 0, .bytes = i == 0 ? file_bytes : ranges[i].end - ranges[i].first};
    read_svc_lines(reader, parts[i], lines[i]);
    quoted[i] = reader.had_quoted_field();
  });
  return joined_parts(parts, lines, failures, quoted);
}

}  // namespace

RecordedTrial read_svc(const std::filesystem::path& path, const ImportOptions& options) {
  return read_svc_in_parts(path, options, file_parts_for(file_size_or_zero(path)));
}

RecordedTrial read_svc_in_parts(const std::filesystem::path& path, const ImportOptions& options, std::size_t parts) {
  const std::uintmax_t file_bytes = file_size_or_zero(path);
  std::optional<RecordedTrial> in_parts = read_in_parts(path, file_bytes, parts);
  RecordedTrial trial = in_parts ? std::move(*in_parts) : RecordedTrial{};
  if (!in_parts) {
    CsvReader reader(path, ' ');
    SvcLines lines{.at_file_start = true, .bytes = file_bytes};
    read_svc_lines(reader, trial, lines);
  }
  trial.format = "svc";
  const std::string source = path.string();
  // Device files count milliseconds from a large offset; converted files hold seconds. A
  // median step of a whole unit or more can only be milliseconds (tablets sample at 100-200 Hz).
  const TimeUnit unit = median_sample_interval(trial) >= 1 ? TimeUnit::kMilliseconds : TimeUnit::kSeconds;
  finish_recording(trial, source, {.recorded = true, .unit = unit}, false, options);
  return trial;
}

}  // namespace vovirido::readers
