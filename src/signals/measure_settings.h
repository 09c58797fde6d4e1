#pragma once
// How a trial is measured: its units, smoothing, where strokes are cut, and what a pause is.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vovirido::measures {

enum class Segmentation {
  kLifts,        // on-surface strokes end only where the pen leaves the surface
  kSpeedMinima,  // and are further cut at slow local minima of speed
};

// Their names, in the enumeration's order (the --segment choices).
inline constexpr const char* kSegmentationNames[] = {"lifts", "speed-minima"};

// Whose definitions the measures follow besides this tool's own (the --like choices).
inline constexpr const char* kLikeNames[] = {"handwriting-features"};

std::string to_string(Segmentation segmentation);  // "lifts" or "speed-minima"
// "lifts" or "speed-minima"; nullopt for anything else.
std::optional<Segmentation> parse_segmentation(std::string_view text);

struct MeasureSettings {
  std::optional<double> units_per_mm;  // trajectory units per millimetre; none: lengths stay in units
  double smooth_ms = 0;                // Savitzky-Golay window over positions (order 2); 0: off
  Segmentation segment = Segmentation::kLifts;
  double segment_threshold = 0.1;      // speed-minima: below this fraction of the stroke's peak speed
  double min_stroke_ms = 30;           // speed-minima: shortest piece of a cut stroke
  double pause_ms = 50;                // a longer interval between drawn samples is a pause
  // "spiral": per trial, the fit of the reference spiral and the samples' deviations from it.
  std::optional<std::string> reference_template;
  // "handwriting-features": each measure that BDALab's library also computes as it computes
  // it (its samples, strokes and velocities); none: this tool's own definitions.
  std::optional<std::string> like;

  bool spiral() const { return reference_template.has_value(); }
  bool like_handwriting_features() const { return like.has_value(); }
  friend bool operator==(const MeasureSettings&, const MeasureSettings&) = default;
};

// A setting out of its range; the message names the option.
class MeasureSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace vovirido::measures
