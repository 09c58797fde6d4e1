#include "plotter/mplotter/settings_validation.h"

#include <cmath>
#include <string>
#include <string_view>

#include "number_text.h"
#include "plotter/mplotter/movie_plotter.h"

namespace vovirido {
namespace {

[[noreturn]] void fail(std::string_view name, std::string_view requirement, const std::string& got) {
  throw MoviePlotterError("Setting '" + std::string(name) + "' " + std::string(requirement) + ", got " + got + ".");
}

void require_finite(std::string_view name, double value) {
  if (!std::isfinite(value)) fail(name, "must be a finite number", shortest_text(value));
}

void require_positive(std::string_view name, double value) {
  require_finite(name, value);
  if (!(value > 0)) fail(name, "must be greater than 0", shortest_text(value));
}

void require_not_negative(std::string_view name, double value) {
  require_finite(name, value);
  if (value < 0) fail(name, "must not be negative", shortest_text(value));
}

}  // namespace

void validate_movie_settings(const MovieSettings& settings) {
  require_not_negative("title_fontsize", settings.title_fontsize);
  require_positive("speedup_factor", settings.speedup_factor);
  // Delays of 0 or less mean "no hold" and "no blank", so only their finiteness matters.
  require_finite("end_of_dataset_delay", settings.end_of_dataset_delay);
  require_finite("inter_dataset_delay", settings.inter_dataset_delay);
  require_positive("fps", settings.fps);
  require_positive("scale", settings.scale);
  const auto [max_width, max_height] = settings.plot_area_max_size;
  if (!std::isfinite(max_width) || !std::isfinite(max_height) || !(max_width > 0) || !(max_height > 0)) {
    fail("plot_area_max_size", "must have a finite width and height greater than 0",
         "(" + shortest_text(max_width) + ", " + shortest_text(max_height) + ")");
  }
  require_not_negative("inner_margin", settings.inner_margin);
  require_not_negative("h_margin", settings.h_margin);
  require_not_negative("v_margin", settings.v_margin);
  require_positive("point_size", settings.point_size);
  require_positive("black_pressure", settings.black_pressure);
  if (!parse_hex_color(settings.in_air_color)) {
    throw MoviePlotterError("Setting 'in_air_color' must be a colour as #RRGGBB, got \"" + settings.in_air_color +
                            "\".");
  }
  if (settings.pauses_ms) require_positive("pauses_ms", *settings.pauses_ms);
  if (settings.color_range) {
    const auto [low, high] = *settings.color_range;
    if (!std::isfinite(low) || !std::isfinite(high) || !(low < high)) {
      fail("color_range", "must be two finite numbers, the first below the second",
           "(" + shortest_text(low) + ", " + shortest_text(high) + ")");
    }
  }
}

}  // namespace vovirido
