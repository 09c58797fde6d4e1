/*
 * Repacks a painted frame of four-byte pixels into tight three-byte RGB, stepping through the
 * source by its stride, since its lines may be padded.
 */
#include "engine/paint/rgb_image.h"

#include <cstddef>
#include <cstring>

namespace vovirido {

RgbImage picture_to_rgb(const FramePicture& picture) {
  RgbImage image{picture.width, picture.height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(picture.width) * picture.height * 3)};
  std::uint8_t* out = image.pixels.data();
  for (int row = 0; row < picture.height; ++row) {
    const std::uint8_t* line = picture.pixels + static_cast<std::size_t>(row) * picture.stride;
    for (int column = 0; column < picture.width; ++column) {
      std::uint32_t pixel;
      // Read as a native word, the shifts below pick red, green and blue on either byte order.
      std::memcpy(&pixel, line + column * 4, sizeof pixel);
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
    }
  }
  return image;
}

}  // namespace vovirido
