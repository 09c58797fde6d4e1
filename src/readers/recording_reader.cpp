#include "readers/recording_reader.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>
#include <vector>

#include "base/csv_reader.h"
#include "readers/reader_support.h"
#include "base/text_edits.h"

namespace vovirido {
namespace readers {

void fail(const std::string& source, const std::string& problem) { throw RecordingError(source + ": " + problem); }

void fail_at_line(const std::string& source, std::size_t line, const std::string& problem) {
  throw RecordingError(source + ", line " + std::to_string(line) + ": " + problem);
}

std::string quote_value(std::string_view text) { return quoted_for_message(text); }

// Opens a file, or throws the reader's "Cannot open" error with the system's reason and errno.
std::ifstream open_for_reading(const std::filesystem::path& path) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    throw CsvFileError("Cannot open '" + path.string() + "': " + (error != 0 ? std::strerror(error) : "unknown reason"),
                       error);
  }
  return in;
}

std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in = open_for_reading(path);
  // One read of the whole size and one byte more, which finds the end; the loop goes on in
  // case the file grew meanwhile.
  std::string text(static_cast<std::size_t>(file_size_or_zero(path)) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) text.resize(std::max<std::size_t>(text.size() * 2, 1 << 16));
    in.read(text.data() + filled, static_cast<std::streamsize>(text.size() - filled));
    filled += static_cast<std::size_t>(in.gcount());
    if (!in) break;
  }
  if (in.bad()) throw CsvFileError("Cannot read '" + path.string() + "'");
  text.resize(filled);
  return text;
}

std::uintmax_t file_size_or_zero(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// Writing tens of megabytes of fresh samples costs a page fault every 4 KiB, which on a
// virtual machine takes as long as reading the text; huge pages, where the system gives them
// on request, take one fault per 2 MiB instead. Only the whole huge pages inside the range
// are asked for.
static void advise_huge_pages([[maybe_unused]] void* start, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
  if (bytes < 2 * kHugePage) return;
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a hint: failure is harmless
#endif
}

void reserve_for_file(std::vector<RecordedSample>& samples, std::uintmax_t bytes_so_far, std::uintmax_t file_bytes) {
  if (samples.empty() || bytes_so_far == 0 || file_bytes <= bytes_so_far) return;
  // A little more than the guess, so that slightly longer rows later do not cost a doubling.
  const double guess = static_cast<double>(samples.size()) * static_cast<double>(file_bytes) /
                       static_cast<double>(bytes_so_far) * 1.05;
  // Every sample takes two bytes at least (a value and a line break).
  const double bound = std::min(guess, static_cast<double>(file_bytes) / 2);
  if (bound > static_cast<double>(samples.max_size())) return;
  samples.reserve(static_cast<std::size_t>(bound) + 16);
  advise_huge_pages(samples.data() + samples.size(), (samples.capacity() - samples.size()) * sizeof(RecordedSample));
}

void finish_recording(RecordedTrial& trial, const std::string& source, TimeSource times, bool y_points_down,
                      const ImportOptions& options) {
  if (trial.samples.empty()) fail(source, "the recording holds no samples");
  if (!times.recorded) {
    if (!options.sample_rate) fail(source, "the recording has no times: give its sample rate (--sample-rate HZ)");
    const double rate = *options.sample_rate;
    for (std::size_t i = 0; i < trial.samples.size(); ++i) trial.samples[i].time = static_cast<double>(i) / rate;
  }
  SampleTurn turn = sample_turn(options, times.unit, y_points_down);
  if (!times.recorded) turn.seconds_per_unit = 1;  // made in seconds
  trial.times_in_seconds = turn.seconds_per_unit == 1;
  for (RecordedSample& s : trial.samples) turn.apply(s.x, s.y, s.time);
  SampleChannels& kept = trial.channels;
  for (std::vector<double>* channel : {&kept.height, &kept.azimuth, &kept.altitude}) {
    if (!channel->empty()) channel->resize(trial.samples.size(), std::numeric_limits<double>::quiet_NaN());
  }
  if (!kept.range.empty()) kept.range.resize(trial.samples.size(), RangeEvent::kNone);
}

void begin_pen_down_run(RecordedTrial& trial, const RecordedSample& first) {
  if (!trial.samples.empty() && trial.samples.back().on_surface) {
    trial.samples.push_back({.x = first.x, .y = first.y, .pressure = 0, .time = first.time, .on_surface = false});
  }
  trial.samples.push_back(first);
}

void add_run_sample(RecordedTrial& trial, const RecordedSample& sample, bool starts_run) {
  if (starts_run) {
    begin_pen_down_run(trial, sample);
  } else {
    trial.samples.push_back(sample);
  }
}

SampleTurn sample_turn(const ImportOptions& options, TimeUnit format_unit, bool y_points_down) {
  return {.seconds_per_unit = seconds_per(options.time_unit.value_or(format_unit)),
          .options = &options,
          .flip_y = y_points_down != options.flip_y};
}

}  // namespace readers

double median_positive_step(std::vector<double> times) {
  // The positive steps overwrite the times in place: step k is written at or before time k - 1,
  // which is read no more. A trial of millions of samples needs no second list.
  std::size_t steps = 0;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double step = times[i] - times[i - 1];
    if (step > 0) times[steps++] = step;
  }
  if (steps == 0) return 0;
  times.resize(steps);
  const auto middle = times.begin() + static_cast<std::ptrdiff_t>(steps / 2);
  std::nth_element(times.begin(), middle, times.end());
  return *middle;
}

double median_sample_interval(const RecordedTrial& trial) {
  std::vector<double> times;
  times.reserve(trial.samples.size());
  for (const RecordedSample& sample : trial.samples) times.push_back(sample.time);
  return median_positive_step(std::move(times));
}

}  // namespace vovirido
