#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vovirido {

// Bytes readable after a picture's last row, for vector code that reads whole registers.
inline constexpr std::size_t kPictureSlack = 64;

// A drawn frame where the painter keeps it, handed to the video writer without a copy: each
// pixel a native 32-bit word 0x00RRGGBB (Cairo's RGB24), rows from the top, `stride` bytes
// apart, kPictureSlack readable bytes after the last row. Valid until the next frame is drawn.
struct FramePicture {
  const std::uint8_t* pixels = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
  bool grey = false;       // every pixel has equal red, green and blue
  bool unchanged = false;  // the same picture as the frame drawn before it
  // Of a picture not wholly grey: how many of its rows from the top are (the canvas above the
  // kinematics strip), so that only the rows below need the colour conversion.
  int grey_rows = 0;
};

// Draws the frame at a time in seconds from the start of the movie and gives it in place.
using PictureSource = std::function<FramePicture(double t)>;

}  // namespace vovirido
