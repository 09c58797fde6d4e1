#include "plotter/mplotter/settings_validation.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "number_text.h"
#include "engine_errors.h"

namespace vovirido {
namespace {

// Every number setting with its limit. Delays of 0 or less
// mean "no hold" and "no blank", so only their finiteness matters.
const std::pair<std::string_view, const SettingLimit*> kSettingLimits[] = {
    {"title_fontsize", &kNotNegativeSetting},    {"speedup_factor", &kPositiveSetting},
    {"end_of_dataset_delay", &kAnyFiniteSetting}, {"inter_dataset_delay", &kAnyFiniteSetting},
    {"fps", &kPositiveSetting},                   {"scale", &kPositiveSetting},
    {"plot_area_max_size", &kPositiveSetting},    {"inner_margin", &kNotNegativeSetting},
    {"h_margin", &kNotNegativeSetting},           {"v_margin", &kNotNegativeSetting},
    {"point_size", &kPositiveSetting},            {"black_pressure", &kPositiveSetting},
    {"pauses_ms", &kPositiveSetting},
};

[[noreturn]] void fail(std::string_view name, std::string_view requirement, const std::string& got) {
  throw MoviePlotterError("Setting '" + std::string(name) + "' " + std::string(requirement) + ", got " + got + ".");
}

void require(std::string_view name, double value) {
  const SettingLimit& limit = setting_limit(name);
  if (!std::isfinite(value)) fail(name, kAnyFiniteSetting.requirement, shortest_text(value));
  if (!limit.accepts(value)) fail(name, limit.requirement, shortest_text(value));
}

}  // namespace

bool SettingLimit::admits(double value) const { return std::isfinite(value) && accepts(value); }

const SettingLimit& setting_limit(std::string_view name) {
  for (const auto& [setting, limit] : kSettingLimits) {
    if (setting == name) return *limit;
  }
  throw std::out_of_range("No limit for setting '" + std::string(name) + "'");
}

void validate_movie_settings(const MovieSettings& settings) {
  require("title_fontsize", settings.title_fontsize);
  require("speedup_factor", settings.speedup_factor);
  require("end_of_dataset_delay", settings.end_of_dataset_delay);
  require("inter_dataset_delay", settings.inter_dataset_delay);
  require("fps", settings.fps);
  require("scale", settings.scale);
  const auto [max_width, max_height] = settings.plot_area_max_size;
  const SettingLimit& area_limit = setting_limit("plot_area_max_size");
  if (!area_limit.admits(max_width) || !area_limit.admits(max_height)) {
    fail("plot_area_max_size", "must have a finite width and height greater than 0",
         "(" + shortest_text(max_width) + ", " + shortest_text(max_height) + ")");
  }
  require("inner_margin", settings.inner_margin);
  require("h_margin", settings.h_margin);
  require("v_margin", settings.v_margin);
  require("point_size", settings.point_size);
  require("black_pressure", settings.black_pressure);
  if (!parse_hex_color(settings.in_air_color)) {
    throw MoviePlotterError("Setting 'in_air_color' must be a colour as #RRGGBB, got \"" + settings.in_air_color +
                            "\".");
  }
  if (settings.pauses_ms) require("pauses_ms", *settings.pauses_ms);
  if (settings.color_range) {
    const auto [low, high] = *settings.color_range;
    if (!std::isfinite(low) || !std::isfinite(high) || !(low < high)) {
      fail("color_range", "must be two finite numbers, the first below the second",
           "(" + shortest_text(low) + ", " + shortest_text(high) + ")");
    }
  }
}

}  // namespace vovirido
