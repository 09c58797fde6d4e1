#include "measures/measure_settings.h"

#include <cmath>

#include "number_text.h"

namespace vovirido::measures {

std::string to_string(Segmentation segmentation) {
  return segmentation == Segmentation::kLifts ? "lifts" : "speed-minima";
}

std::optional<Segmentation> parse_segmentation(std::string_view text) {
  if (text == "lifts") return Segmentation::kLifts;
  if (text == "speed-minima") return Segmentation::kSpeedMinima;
  return std::nullopt;
}

void check_measure_settings(const MeasureSettings& s) {
  const auto require = [](bool ok, const char* option, const char* range, double value) {
    if (!ok) throw MeasureSettingsError(std::string(option) + " must be " + range + ", not " + shortest_text(value));
  };
  if (s.units_per_mm) {
    require(std::isfinite(*s.units_per_mm) && *s.units_per_mm > 0, "--units-per-mm", "a positive number",
            *s.units_per_mm);
  }
  require(std::isfinite(s.smooth_ms) && s.smooth_ms >= 0, "--smooth", "0 or more milliseconds", s.smooth_ms);
  require(s.segment_threshold >= 0 && s.segment_threshold <= 1, "--segment-threshold", "between 0 and 1",
          s.segment_threshold);
  require(std::isfinite(s.min_stroke_ms) && s.min_stroke_ms >= 0, "--min-stroke", "0 or more milliseconds",
          s.min_stroke_ms);
  require(std::isfinite(s.pause_ms) && s.pause_ms >= 0, "--pauses", "0 or more milliseconds", s.pause_ms);
}

}  // namespace vovirido::measures
