#pragma once
// The stimulus sheet drawn under the ink: a PNG read once, checked by its header before it is
// decoded, and placed on each trial's picture as that trial's samples were placed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/prepare/normalisation.h"
#include "engine/look/cairo_owners.h"
#include "engine/look/scene_style.h"
#include "readers/import_options.h"

namespace vovirido {

// The largest image taken: its side and its pixel count (a decoded pixel takes 4 bytes).
inline constexpr std::uint32_t kLargestBackgroundSide = 16384;
inline constexpr std::uint64_t kMostBackgroundPixels = 50'000'000;

class StimulusImage {
 public:
  // Reads and decodes the PNG file. Throws MoviePlotterError naming the file when it cannot
  // be read, is not a PNG, is larger than the limits above (known from its header, before
  // decoding) or cannot be decoded.
  explicit StimulusImage(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* surface() const { return surface_.get(); }

 private:
  CairoSurface surface_;
  int width_ = 0;
  int height_ = 0;
};

// Where the image lies on a trial's picture: its top-left corner at `corners` (X0, Y0), its
// bottom-right at (X1, Y1), in trajectory units as in the trial files, turned by the reading
// options as the samples are (swap, flip, rotation) and placed by the trial's placement.
ImagePlacement stimulus_placement(const StimulusImage& image, const std::array<double, 4>& corners,
                                  const TrialPlacement& placement, const ImportOptions& reading);

}  // namespace vovirido
