#include "plotter/mplotter/provenance.h"

#include <sys/stat.h>
#include <xxhash.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "version.h"

namespace vovirido {
namespace {

using json = nlohmann::ordered_json;

// Hashing reads the whole file: XXH3 goes at memory speed, so every check can afford it.
json content_hash(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
  if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) return nullptr;
  std::vector<char> buffer(std::size_t{1} << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.gcount() > 0) XXH3_64bits_update(state.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return nullptr;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(XXH3_64bits_digest(state.get())));
  return text;
}

json modification_nanoseconds(const std::filesystem::path& file) {
  struct stat found {};
  if (::stat(file.c_str(), &found) != 0) return nullptr;
  return static_cast<std::int64_t>(found.st_mtim.tv_sec) * 1000000000 + found.st_mtim.tv_nsec;
}

json modification_time(const std::filesystem::path& file, std::error_code& error) {
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return nullptr;
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm utc{};
  if (!gmtime_r(&seconds, &utc)) return nullptr;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// How the trial files were read.
json recordings_record(const ImportOptions& r) {
  const char* units[] = {"s", "ms", "us"};
  json columns = nullptr;
  if (r.columns) {
    columns = {{"x", r.columns->x}, {"y", r.columns->y}, {"pressure", r.columns->pressure},
               {"time", r.columns->time}, {"pen", r.columns->pen}};
  }
  return {
      {"format", r.format ? json(*r.format) : json(nullptr)},
      {"time_unit", r.time_unit ? json(units[static_cast<int>(*r.time_unit)]) : json(nullptr)},
      {"swap_xy", r.swap_xy},
      {"flip_y", r.flip_y},
      {"sample_rate", r.sample_rate ? json(*r.sample_rate) : json(nullptr)},
      {"columns", columns},
      {"delimiter", std::string(1, r.delimiter)},
      {"pen_down", r.pen_down},
  };
}

}  // namespace

json settings_record(const MovieSettings& s) {
  json record = {
      {"titles", s.titles ? json(*s.titles) : json(nullptr)},
      {"title_fontsize", s.title_fontsize},
      {"speedup_factor", s.speedup_factor},
      {"end_of_dataset_delay", s.end_of_dataset_delay},
      {"inter_dataset_delay", s.inter_dataset_delay},
      {"fps", s.fps},
      {"scale", s.scale},
      {"plot_area_max_size", {s.plot_area_max_size.first, s.plot_area_max_size.second}},
      {"inner_margin", s.inner_margin},
      {"h_margin", s.h_margin},
      {"v_margin", s.v_margin},
      {"point_size", s.point_size},
      {"black_pressure", s.black_pressure},
      {"invert", s.invert},
      {"same_scale", s.same_scale},
      {"recordings", recordings_record(s.recordings)},
  };
  // The research view is recorded when asked for, so plain records stay as they were.
  if (s.research_view()) {
    record["research_view"] = {
        {"in_air", s.in_air},
        {"in_air_color", s.in_air_color},
        {"pauses_ms", s.pauses_ms ? json(*s.pauses_ms) : json(nullptr)},
        {"pen_tip", s.pen_tip},
        {"lines", s.lines},
        {"color_by", color_by_name(s.color_by)},
        {"colormap", colormap_name(s.colormap)},
        {"color_range", s.color_range ? json({s.color_range->first, s.color_range->second}) : json(nullptr)},
        {"legend", s.legend},
        {"clock", s.clock},
    };
  }
  return record;
}

json trial_files_record(const std::vector<std::string>& files) {
  json trials = json::array();
  for (const std::string& file : files) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    const json size_field = error ? json(nullptr) : json(size);
    trials.push_back({{"file", file},
                      {"size", size_field},
                      {"modified", modification_time(file, error)},
                      {"modified_ns", error ? json(nullptr) : modification_nanoseconds(file)},
                      {"xxh3", error ? json(nullptr) : content_hash(file)}});
  }
  return trials;
}

json provenance_record(std::string_view program, json settings, const std::vector<std::string>& trial_files) {
  const Version v = version();
  return {
      {"program", program},
      {"version", std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch)},
      {"settings", std::move(settings)},
      {"trials", trial_files_record(trial_files)},
  };
}

std::string provenance_text(const json& record) {
  return record.dump(-1, ' ', /*ensure_ascii=*/true, json::error_handler_t::replace);
}

}  // namespace vovirido
