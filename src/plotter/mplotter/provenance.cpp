#include "plotter/mplotter/provenance.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "version.h"

namespace vovirido {
namespace {

using json = nlohmann::ordered_json;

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
  json record = {
      {"format", r.format ? json(*r.format) : json(nullptr)},
      {"time_unit", r.time_unit ? json(units[static_cast<int>(*r.time_unit)]) : json(nullptr)},
      {"swap_xy", r.swap_xy},
      {"flip_y", r.flip_y},
      {"sample_rate", r.sample_rate ? json(*r.sample_rate) : json(nullptr)},
      {"columns", columns},
      {"delimiter", std::string(1, r.delimiter)},
      {"pen_down", r.pen_down},
  };
  // Recorded when used only, so that records of earlier movies stay as they were.
  if (r.rotate != 0) record["rotate"] = r.rotate;
  if (r.segment_name) record["segment_name"] = *r.segment_name;
  if (r.segment_number) record["unipen_segment"] = *r.segment_number;
  return record;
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
    trials.push_back({{"file", file}, {"size", size_field}, {"modified", modification_time(file, error)}});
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
