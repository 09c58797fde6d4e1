#pragma once

#include <cstdint>
#include <vector>

namespace vovirido {

// One rendered frame: 8-bit red, green, blue, rows from the top, no alpha.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes
  friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

}  // namespace vovirido
