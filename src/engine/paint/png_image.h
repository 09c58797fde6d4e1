#pragma once
// Pictures as PNG files in memory, for front ends that show a frame (a notebook, a preview).

#include <string>

#include "engine/paint/rgb_image.h"

namespace vovirido {

// The image encoded as an 8-bit RGB PNG. Throws MoviePlotterError when Cairo fails.
std::string png_bytes(const RgbImage& image);

}  // namespace vovirido
