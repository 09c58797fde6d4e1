/*
 * Builds the JSON record of how a picture was made. The settings table decides which settings are
 * recorded and in which group, and a visitor turns each one's value into JSON; the trial files are
 * described by size, times and content hash. provenance_record joins both with the program and
 * version, and provenance_text writes the result as one line. File details that cannot be had
 * become null instead of stopping the record.
 */
#include "settings/provenance.h"

#include <sys/stat.h>
#include <xxhash.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "settings/settings_table.h"
#include "base/regular_file_check.h"
#include "base/version.h"
#include "readers/trial_parts.h"

namespace vovirido {
namespace {

using json = nlohmann::ordered_json;

// Hashing reads the whole file: XXH3 goes at memory speed, so every check can afford it.
json content_hash(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  // The deleter frees the hash state on every way out, including the early returns.
  const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
  if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) return nullptr;
  std::vector<char> buffer(std::size_t{1} << 16);
  // The last read usually comes short and sets the stream's fail state, yet its bytes must be
  // hashed: gcount tells how many there are, and the loop ends afterwards.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.gcount() > 0) XXH3_64bits_update(state.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end is normal; only bad() means a read error, after which the hash would cover
  // just a part of the file.
  if (in.bad()) return nullptr;
  // 16 hexadecimal digits and the closing zero. Leading zeros are kept, so each hash has the same
  // length.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(XXH3_64bits_digest(state.get())));
  return text;
}

json modification_nanoseconds(const std::filesystem::path& file) {
  struct stat found {};
  if (::stat(file.c_str(), &found) != 0) return nullptr;
  // The seconds are widened before multiplying, so the product is worked out in 64 bits: 2 s and 5
  // ns give 2000000005.
  return static_cast<std::int64_t>(found.st_mtim.tv_sec) * 1000000000 + found.st_mtim.tv_nsec;
}

json modification_time(const std::filesystem::path& file, std::error_code& error) {
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return nullptr;
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it becomes a time_t.
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm utc{};
  if (!gmtime_r(&seconds, &utc)) return nullptr;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A setting's value as the record holds it.
struct RecordedValue {
  // Both references are only borrowed, so a visitor must not outlive the row and settings it was
  // made from.
  const SettingRow& row;
  const MovieSettings& settings;

  template <class T>
  json operator()(SettingField<T> f) const {
    return value(f.of(settings));
  }

  template <class T>
  json value(const T& plain) const {
    if constexpr (std::is_enum_v<T>) {
      // The enumerator's number picks the text, so a row's choices must be in the order of its
      // enumeration and cover all of it.
      return row.choices[static_cast<std::size_t>(plain)];
    } else {
      return plain;
    }
  }
  template <class T>
  json value(const std::optional<T>& maybe) const {
    // The inner value goes through the overloads again, so an optional enumeration is recorded by
    // name as well.
    return maybe ? value(*maybe) : json(nullptr);
  }
  json value(const std::pair<double, double>& pair) const { return {pair.first, pair.second}; }
  // A plain char would become a number in JSON; as a string of one character it stays readable.
  json value(char c) const { return std::string(1, c); }
  json value(const std::vector<StripRange>& ranges) const {
    json record = json::object();
    // The signal is the key, so of two ranges for one signal the later is kept.
    for (const StripRange& range : ranges) record[range.signal] = {range.min, range.max};
    return record;
  }
  json value(const ColumnMapping& c) const {
    return {{"x", c.x}, {"y", c.y}, {"pressure", c.pressure}, {"time", c.time}, {"pen", c.pen}};
  }
};

}  // namespace

json setting_value_record(const SettingRow& row, const MovieSettings& settings) {
  return std::visit(RecordedValue{row, settings}, row.value);
}

json settings_record(const MovieSettings& s) {
  json record = json::object();
  json recordings = json::object();
  json research_view = json::object();
  for (const SettingRow& row : settings_table()) {
    // A row left out at its default keeps its key out of the record: dpi 72 leaves none, dpi 144
    // is written.
    if (!row.recorded || (row.recorded_when_set && holds_default(row, s))) continue;
    // Measuring settings have no group of their own here and land beside the picture's, at the top
    // level.
    json& group = row.group == SettingGroup::kReading        ? recordings
                  : row.group == SettingGroup::kResearchView ? research_view
                                                              : record;
    group[std::string(row.name)] = std::visit(RecordedValue{row, s}, row.value);
  }
  // Written even when empty, and after the loop, so it follows the settings of the top level.
  record["recordings"] = std::move(recordings);
  // The research view is recorded when asked for, so plain records stay as they were.
  if (s.research_view()) record["research_view"] = std::move(research_view);
  return record;
}

json trial_files_record(const std::vector<std::string>& files) {
  json trials = json::array();
  for (const std::string& trial : files) {
    // A trial that is a part of a file is told by that file's size, time and content.
    const std::optional<TrialPartAddress> part = trial_part_of(trial);
    const std::string file = part ? part->file.string() : trial;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Taken now because the next call reuses `error` and clears it on success: a pipe has no size
    // but still gets its time.
    const json size_field = error ? json(nullptr) : json(size);
    // Braced lists are evaluated from left to right, so the error set by modification_time is
    // known to the two fields after it.
    trials.push_back({{"file", trial},
                      {"size", size_field},
                      {"modified", modification_time(file, error)},
                      {"modified_ns", error ? json(nullptr) : modification_nanoseconds(file)},
                      // A pipe or device would be read away, or for ever: its run refuses it.
                      {"xxh3", error || special_file_kind(file) ? json(nullptr) : content_hash(file)}});
  }
  return trials;
}

json provenance_record(std::string_view program, json settings, const std::vector<std::string>& trial_files) {
  return {
      {"program", program},
      {"version", version_number_text()},
      {"settings", std::move(settings)},
      {"trials", trial_files_record(trial_files)},
  };
}

std::string provenance_text(const json& record) {
  return record.dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
}

}  // namespace vovirido
