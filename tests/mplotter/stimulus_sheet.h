#pragma once
// A small stimulus sheet for the tests of backgrounds: 20 x 10 white pixels with a red 5 x 5
// block in its top-left corner and a blue one in its bottom-right corner.

#include <cstdint>
#include <vector>

#include "engine/paint/rgb_image.h"

namespace vovirido::stimulus_test {

inline RgbImage two_marks_sheet() {
  RgbImage image{.width = 20, .height = 10, .pixels = std::vector<std::uint8_t>(20 * 10 * 3, 255)};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      std::uint8_t* red = &image.pixels[(row * 20 + column) * 3];
      red[1] = red[2] = 0;
      std::uint8_t* blue = &image.pixels[((row + 5) * 20 + column + 15) * 3];
      blue[0] = blue[1] = 0;
    }
  }
  return image;
}

}  // namespace vovirido::stimulus_test
