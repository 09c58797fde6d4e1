#pragma once

#include <cstdint>
#include <vector>

#include "engine/paint/frame_picture.h"

namespace vovirido {

// One rendered frame: 8-bit red, green, blue, rows from the top, no alpha.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes
  friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

// The painter's picture copied into an RGB image.
RgbImage picture_to_rgb(const FramePicture& picture);

}  // namespace vovirido
