#pragma once
// Conversion of drawn frames into the encoder's yuv420p pictures (BT.601, limited range).
// A picture from the painter is read where it lies, in its own pixel format; a grey one has
// its luma looked up pixel by pixel and its chroma left neutral, and so have the grey pixels
// around the coloured ones below its grey rows (the kinematics strip's cursor), which alone go
// through swscale. RGB images
// (any size) take swscale's general path.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/video/ffmpeg_raii.h"
#include "engine/paint/frame_picture.h"
#include "engine/paint/rgb_image.h"

namespace vovirido {

// A yuv420p frame of the coded size and what is known of its chroma planes.
struct YuvFrame {
  ffmpeg::FramePtr frame;
  bool neutral_chroma = false;  // U and V hold 128 everywhere
};

class YuvConverter {
 public:
  // Pictures of width x height pixels; an odd side is coded one pixel larger (yuv420p halves
  // the chroma), repeating the last column or row.
  YuvConverter(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  int coded_width() const { return coded_width_; }
  int coded_height() const { return coded_height_; }

  // A frame of the coded size, zeroed with its row padding so that encoder code reading whole
  // vector registers past the last column always sees the same bytes.
  YuvFrame new_frame() const;
  // Makes `target` safe to write (a fresh buffer when the encoder still holds its old one).
  void make_writable(YuvFrame& target) const;

  void convert(const FramePicture& picture, YuvFrame& target);
  void convert(const RgbImage& image, YuvFrame& target);

 private:
  void convert_grey(const FramePicture& picture, YuvFrame& target) const;
  // Grey pixels by the luma table; swscale converts the rows from `band_top` (even) in the
  // columns around those that hold colour.
  void convert_below_grey_rows(const FramePicture& picture, int band_top, YuvFrame& target);
  void convert_grey_luma(const FramePicture& picture, int rows, AVFrame& frame) const;

  int width_, height_;
  int coded_width_, coded_height_;
  ffmpeg::SwsContextPtr from_rgb_;        // RGB24 at the coded size
  ffmpeg::SwsContextPtr from_picture_;    // the painter's 32-bit pixels, even sizes only
  ffmpeg::SwsContextPtr band_context_;    // the same for a window below the grey rows
  int band_width_ = 0, band_height_ = 0;
  std::array<std::uint8_t, 256> grey_luma_{};  // luma of grey level g, as swscale gives it
  bool grey_fast_path_ = false;           // grey_luma_ holds swscale's own figures
  std::vector<std::uint8_t> staging_;     // RGB24 copy with padding, for the general path
};

}  // namespace vovirido
