#pragma once
// Shared by the format readers: messages, numbers and the finishing of a trial.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "readers/format_registry.h"  // the per-file readers
#include "readers/import_options.h"
#include "readers/recorded_trial.h"

namespace vovirido::readers {

[[noreturn]] void fail(const std::string& source, const std::string& problem);
[[noreturn]] void fail_at_line(const std::string& source, std::size_t line, const std::string& problem);

// A value shown in a message: quoted and cut short when long.
std::string quote_value(std::string_view text);

// A finite real number, or nullopt. Inline: it runs for every value of a recording, and
// returning the optional through a call costs more than the test.
inline std::optional<double> finite_number(std::string_view text) {
  const std::optional<double> value = parse_real(text);
  if (value && std::isfinite(*value)) return *value;
  return std::nullopt;
}

// Why a value that finite_number refused is no number: "is out of range" for numbers too
// large for a double, else "is not a number".
inline const char* why_not_a_number(std::string_view text) {
  return is_out_of_range(text) ? "is out of range" : "is not a number";
}

// A file opened to read; CsvFileError ("Cannot open", with the system's reason) when it cannot be.
std::ifstream open_for_reading(const std::filesystem::path& path);

// The whole content of a file; CsvFileError when it cannot be read.
std::string read_whole_file(const std::filesystem::path& path);

// Makes room at once for the samples of the whole file, guessed from the bytes the samples so
// far took, so that a long recording is not copied each time its vector grows.
void reserve_for_file(std::vector<RecordedSample>& samples, std::uintmax_t bytes_so_far, std::uintmax_t file_bytes);
// Samples read before that guess is made from the bytes they took.
inline constexpr std::size_t kSamplesBeforeReserve = 256;

// The size of a file, or 0 when it is unknown.
std::uintmax_t file_size_or_zero(const std::filesystem::path& path);

struct TimeSource {
  bool recorded = true;                         // false: the file has no times
  TimeUnit unit = TimeUnit::kSeconds;           // the unit of the recorded times
};

// How the reading options turn a format's samples: times into seconds, x and y swapped, y
// turned over (for a format whose y grows downwards, unless the options turn it back).
struct SampleTurn {
  double seconds_per_unit = 1;
  const ImportOptions* options = nullptr;  // swap and rotation
  bool flip_y = false;
  void apply(double& x, double& y, double& time) const {
    time *= seconds_per_unit;
    turn_position(x, y, *options, flip_y);
  }
};
SampleTurn sample_turn(const ImportOptions& options, TimeUnit format_unit, bool y_points_down);

// Adds the first sample of a new pen-down run. Runs are told apart by the pen state alone, so
// when the sample before is on the surface too, a lift goes between them: a sample in the air
// at the new run's first point and time (the pen left the surface; the jump is not drawn).
void begin_pen_down_run(RecordedTrial& trial, const RecordedSample& first);

// Adds a sample of a pen-down run: the first of a new run (as above) where `starts_run`.
void add_run_sample(RecordedTrial& trial, const RecordedSample& sample, bool starts_run);

// Gives the latest sample a value of one of its trial's channels; the samples before it that
// have none get NaN (or RangeEvent::kNone), so that a channel kept for some samples only still
// has one value per sample once the trial is finished.
template <class Value>
void record_channel(std::vector<Value>& channel, const RecordedTrial& trial, Value value) {
  if (trial.samples.empty()) return;
  if constexpr (std::is_same_v<Value, double>) {
    channel.resize(trial.samples.size(), std::numeric_limits<double>::quiet_NaN());
  } else {
    channel.resize(trial.samples.size(), Value{});
  }
  channel.back() = value;
}

// Turns the samples' times into seconds (or makes them from the sample rate), swaps and flips
// positions, makes every channel kept as long as the samples, and checks that the trial has samples. y_points_down: the format's y grows
// downwards, so it is turned over unless the options turn it back.
void finish_recording(RecordedTrial& trial, const std::string& source, TimeSource times, bool y_points_down,
                      const ImportOptions& options);

}  // namespace vovirido::readers
