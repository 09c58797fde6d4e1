#include "readers/recording_reader.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "base/csv_reader.h"
#include "base/number_text.h"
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
}

SampleTurn sample_turn(const ImportOptions& options, TimeUnit format_unit, bool y_points_down) {
  return {.seconds_per_unit = seconds_per(options.time_unit.value_or(format_unit)),
          .options = &options,
          .flip_y = y_points_down != options.flip_y};
}

}  // namespace readers

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first bytes of a file, without a byte-order mark.
std::string file_start(const std::filesystem::path& path) {
  std::ifstream in = readers::open_for_reading(path);
  std::string start(4096, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  if (start.starts_with("\xEF\xBB\xBF")) start.erase(0, 3);
  return start;
}

std::vector<std::string_view> split(std::string_view line, char delimiter) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(delimiter, start);
    parts.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool all_numbers(const std::vector<std::string_view>& fields) {
  std::size_t numbers = 0;
  for (std::string_view f : fields) {
    if (f.empty()) continue;
    if (!parse_real(f)) return false;
    ++numbers;
  }
  return numbers > 0;
}

std::string format_by_content(const std::string& start) {
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "points";
  if (start[first] == '<') return "inkml";
  std::vector<std::string_view> lines;
  std::string_view rest(start);
  rest.remove_prefix(first);
  for (int i = 0; i < 2 && !rest.empty(); ++i) {
    std::size_t end = rest.find_first_of("\r\n");
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    const std::size_t next = rest.find_first_not_of("\r\n");
    rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
  }
  const std::string_view head = lines[0];
  if (head.size() > 1 && head[0] == '.' && std::isupper(static_cast<unsigned char>(head[1]))) return "unipen";
  if (head.find(';') != std::string_view::npos && head.find("EventType") != std::string_view::npos) return "tablet-csv";
  if (lower(std::string(head)).starts_with("t\tx\ty\tp")) return "txyp";
  if (head.find(',') == std::string_view::npos) {
    const auto fields = split(head, ' ');
    if (all_numbers(fields)) {
      if (fields.size() >= 7) return "svc";
      if (fields.size() == 1 && parse_whole(fields[0]) && lines.size() > 1) {
        const auto second = split(lines[1], ' ');
        if (second.size() >= 7 && all_numbers(second)) return "svc";
      }
    }
  }
  return "points";
}

}  // namespace

std::string detect_format(const std::filesystem::path& path, const ImportOptions& options) {
  if (options.format) return *options.format;
  if (options.columns) return "table";
  const std::string extension = lower(path.extension().string());
  if (extension == ".svc") return "svc";
  if (extension == ".inkml" || extension == ".ink") return "inkml";
  if (extension == ".unp" || extension == ".unipen") return "unipen";
  if (extension == ".txyp" || extension == ".eptxyp") return "txyp";
  return format_by_content(file_start(path));
}

bool holds_ink_or_unipen(const std::filesystem::path& path) {
  const std::string extension = lower(path.extension().string());
  if (extension != ".xml" && extension != ".dat") return false;
  std::string start;
  try {
    start = file_start(path);
  } catch (const CsvFileError&) {
    return false;
  }
  if (extension == ".dat") return format_by_content(start) == "unipen";
  // The first tag that is no declaration, comment or processing instruction.
  for (std::size_t at = start.find('<'); at != std::string::npos; at = start.find('<', at + 1)) {
    if (at + 1 < start.size() && (start[at + 1] == '?' || start[at + 1] == '!')) continue;
    std::size_t end = at + 1;
    while (end < start.size() && !std::isspace(static_cast<unsigned char>(start[end])) && start[end] != '>' &&
           start[end] != '/') {
      ++end;
    }
    std::string_view name(start.data() + at + 1, end - at - 1);
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name == "ink";
  }
  return false;
}

RecordedTrial read_recording(const std::filesystem::path& path, std::string_view format, const ImportOptions& options) {
  if (format == "svc") return readers::read_svc(path, options);
  if (format == "tablet-csv" || format == "txyp" || format == "table") return readers::read_tablet_table(path, format, options);
  if (format == "inkml") return readers::read_inkml(path, options);
  if (format == "unipen") return readers::read_unipen(path, options);
  throw RecordingError(path.string() + ": \"" + std::string(format) + "\" is not a recording format");
}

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
