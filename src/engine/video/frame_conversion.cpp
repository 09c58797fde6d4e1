/*
 * Turns painter pictures and RGB images into yuv420p frames, taking the cheapest path that gives
 * swscale's own result. The constructor measures swscale's luma for each grey level; if the
 * figures hold up, grey pictures are converted by table alone, and pictures with grey upper rows
 * send just a window around their colour through swscale. Other pictures go through swscale whole,
 * and odd sizes by way of an RGB copy with repeated edges. The neutral_chroma flag travels with
 * each target frame, so every path that writes colour must clear it.
 */
#include "engine/video/frame_conversion.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/engine_errors.h"

namespace vovirido {
namespace {

// swscale's vector code reads a few bytes beyond the last pixel of its source.
constexpr std::size_t kStagingPadding = 64;
// Cairo's RGB24 pixel as it lies in memory: B, G, R, unused on little-endian machines.
constexpr AVPixelFormat kPictureFormat = AV_PIX_FMT_0RGB32;
constexpr int kScaleFlags = SWS_BICUBIC;
// Grey rows and columns converted with the coloured pixels they surround: more than swscale's
// chroma filter reaches either way, so the window's chroma is the whole picture's and the
// chroma outside it neutral.
constexpr int kBandMargin = 32;
constexpr int kWindowColumns = 32;

// Source and result have the same size, so swscale changes just the pixel format and halves the
// chroma planes.
ffmpeg::SwsContextPtr conversion(int width, int height, AVPixelFormat from) {
  ffmpeg::SwsContextPtr context(
      sws_getContext(width, height, from, width, height, AV_PIX_FMT_YUV420P, kScaleFlags, nullptr, nullptr, nullptr));
  if (!context) throw VideoWriterError("Cannot write the movie: no RGB to YUV conversion");
  return context;
}

void zero_buffers(AVFrame& frame) {
  for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame.buf[plane]; ++plane)
    std::fill_n(frame.buf[plane]->data, frame.buf[plane]->size, std::uint8_t{0});
}

}  // namespace

// Odd sides are rounded up: 641 x 480 is coded as 642 x 480, while 640 x 480 stays as it is. With
// an odd side from_picture_ stays null and grey_fast_path_ false, and convert takes the null
// pointer as its sign to go through RGB.
YuvConverter::YuvConverter(int width, int height)
    : width_(width), height_(height), coded_width_(width + width % 2), coded_height_(height + height % 2) {
  from_rgb_ = conversion(coded_width_, coded_height_, AV_PIX_FMT_RGB24);
  if (coded_width_ == width_ && coded_height_ == height_) {
    from_picture_ = conversion(width_, height_, kPictureFormat);
    // The luma of each grey level and the chroma of grey, as swscale's general path gives
    // them for a picture of 256 levels side by side; the fast path copies exactly that.
    constexpr int kRampWidth = 256, kRampHeight = 2;
    std::vector<std::uint8_t> ramp(kRampWidth * kRampHeight * 4 + kPictureSlack);
    for (int row = 0; row < kRampHeight; ++row)
      for (int level = 0; level < kRampWidth; ++level)
        std::memset(&ramp[(row * kRampWidth + level) * 4], level, 4);
    ffmpeg::SwsContextPtr ramp_context = conversion(kRampWidth, kRampHeight, kPictureFormat);
    ffmpeg::FramePtr out(av_frame_alloc());
    if (!out) throw VideoWriterError("Cannot write the movie: out of memory");
    out->format = AV_PIX_FMT_YUV420P;
    out->width = kRampWidth;
    out->height = kRampHeight;
    if (av_frame_get_buffer(out.get(), 0) < 0) throw VideoWriterError("Cannot write the movie: out of memory");
    const std::uint8_t* source = ramp.data();
    const int stride = kRampWidth * 4;
    sws_scale(ramp_context.get(), &source, &stride, 0, kRampHeight, out->data, out->linesize);
    // The table is used only if both ramp rows agree on their luma and all the chroma is exactly
    // 128. Otherwise the looked-up result could differ from swscale's, and every picture takes the
    // full conversion.
    bool consistent = true;
    for (int level = 0; level < kRampWidth; ++level) {
      grey_luma_[static_cast<std::size_t>(level)] = out->data[0][level];
      consistent = consistent && out->data[0][out->linesize[0] + level] == out->data[0][level];
    }
    // Chroma of neighbouring levels is filtered together; grey in, neutral out.
    for (int i = 0; i < kRampWidth / 2; ++i)
      consistent = consistent && out->data[1][i] == 128 && out->data[2][i] == 128;
    grey_fast_path_ = consistent;
  }
}

YuvFrame YuvConverter::new_frame() const {
  ffmpeg::FramePtr frame(av_frame_alloc());
  if (!frame) throw VideoWriterError("Cannot write the movie: out of memory");
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = coded_width_;
  frame->height = coded_height_;
  if (av_frame_get_buffer(frame.get(), 0) < 0) throw VideoWriterError("Cannot write the movie: out of memory");
  zero_buffers(*frame);
  // The zeroed chroma planes hold 0, not the neutral 128, so the flag starts false and the first
  // grey picture fills them.
  return {std::move(frame), false};
}

void YuvConverter::make_writable(YuvFrame& target) const {
  if (target.frame && av_frame_is_writable(target.frame.get())) return;
  target = new_frame();
}

// The target is made writable before a path is chosen, since the grey paths write straight into
// its planes. The checks then run from cheapest to dearest: wholly grey, grey down to some row,
// anything else.
void YuvConverter::convert(const FramePicture& picture, YuvFrame& target) {
  if (picture.width != width_ || picture.height != height_)
    throw std::logic_error("picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                           " pixels given to a converter for " + std::to_string(width_) + "x" +
                           std::to_string(height_));
  make_writable(target);
  if (!from_picture_) {
    // An odd side: repeat the edge through the general path.
    convert(picture_to_rgb(picture), target);
    return;
  }
  if (picture.grey && grey_fast_path_) {
    convert_grey(picture, target);
    return;
  }
  // Starts the band a margin above the first row that may hold colour, rounded down to even
  // because one chroma row covers two luma rows. With 101 grey rows it is 101 - 32 = 69, so 68;
  // with 20 it would be negative, becomes 0, and the whole picture is converted.
  const int band_top = std::max(0, (std::min(picture.grey_rows, height_) - kBandMargin) & ~1);
  if (band_top > 0 && grey_fast_path_) {
    convert_below_grey_rows(picture, band_top, target);
    return;
  }
  const std::uint8_t* source = picture.pixels;
  const int stride = picture.stride;
  sws_scale(from_picture_.get(), &source, &stride, 0, height_, target.frame->data, target.frame->linesize);
  target.neutral_chroma = false;
}

// Writes the frame as if it were grey throughout, then lets swscale overwrite the window that
// holds the colour. That order matters: the table gives wrong luma for coloured pixels, and the
// window replaces it.
void YuvConverter::convert_below_grey_rows(const FramePicture& picture, int band_top, YuvFrame& target) {
  // The columns that hold colour below the grey rows (the strip's cursor, say).
  int first_colour = width_, last_colour = -1;
  // The search starts at grey_rows, not band_top, as the margin rows between them are taken to be
  // grey.
  for (int row = std::min(picture.grey_rows, height_); row < height_; ++row) {
    const std::uint8_t* line = picture.pixels + static_cast<std::size_t>(row) * picture.stride;
    for (int column = 0; column < width_; ++column) {
      std::uint32_t pixel;
      std::memcpy(&pixel, line + column * 4, sizeof pixel);
      // Skips pixels whose red and green both equal their blue; the unused top byte is not
      // compared.
      if (((pixel >> 16) & 0xff) == (pixel & 0xff) && ((pixel >> 8) & 0xff) == (pixel & 0xff)) continue;
      first_colour = std::min(first_colour, column);
      last_colour = std::max(last_colour, column);
    }
  }
  // No colour after all: last_colour still has its starting value, and the grey path can reuse
  // chroma that is already neutral.
  if (last_colour < 0) {
    convert_grey(picture, target);
    return;
  }
  AVFrame& frame = *target.frame;
  convert_grey_luma(picture, height_, frame);
  for (int plane = 1; plane <= 2; ++plane)
    for (int row = 0; row < coded_height_ / 2; ++row)
      std::memset(frame.data[plane] + static_cast<std::size_t>(row) * frame.linesize[plane], 128,
                  static_cast<std::size_t>(coded_width_ / 2));
  // The window swscale converts: the coloured columns and a margin of grey either side, on
  // whole blocks of kWindowColumns so that its rows start aligned and its size seldom changes.
  const int left = std::max(0, (first_colour - kBandMargin) / kWindowColumns * kWindowColumns);
  // The right edge is exclusive. For colour in columns 100 to 103 of 640, left is 68 rounded down
  // to 64 and right is 167 rounded down to 160, a window of 96 columns.
  const int right = std::min(width_, (last_colour + kBandMargin + kWindowColumns) / kWindowColumns * kWindowColumns);
  const int window_width = right - left, window_height = height_ - band_top;
  // A context is bound to the size it was made for, so it is kept until the window changes size.
  if (!band_context_ || band_width_ != window_width || band_height_ != window_height) {
    band_context_ = conversion(window_width, window_height, kPictureFormat);
    band_width_ = window_width;
    band_height_ = window_height;
  }
  const std::uint8_t* source = picture.pixels + static_cast<std::size_t>(band_top) * picture.stride + left * 4;
  const int stride = picture.stride;
  // Chroma offsets are half the luma ones, which is exact because band_top is even and left a
  // multiple of 32.
  std::uint8_t* planes[4] = {frame.data[0] + static_cast<std::size_t>(band_top) * frame.linesize[0] + left,
                             frame.data[1] + static_cast<std::size_t>(band_top / 2) * frame.linesize[1] + left / 2,
                             frame.data[2] + static_cast<std::size_t>(band_top / 2) * frame.linesize[2] + left / 2, nullptr};
  const int linesizes[4] = {frame.linesize[0], frame.linesize[1], frame.linesize[2], 0};
  sws_scale(band_context_.get(), &source, &stride, 0, window_height, planes, linesizes);
  target.neutral_chroma = false;
}

void YuvConverter::convert_grey(const FramePicture& picture, YuvFrame& target) const {
  AVFrame& frame = *target.frame;
  convert_grey_luma(picture, height_, frame);
  // A reused frame whose chroma is still neutral needs just its luma rewritten.
  if (!target.neutral_chroma) {
    for (int plane = 1; plane <= 2; ++plane)
      for (int row = 0; row < coded_height_ / 2; ++row)
        std::memset(frame.data[plane] + static_cast<std::size_t>(row) * frame.linesize[plane], 128,
                    static_cast<std::size_t>(coded_width_ / 2));
    target.neutral_chroma = true;
  }
}

// Looks up the lowest byte of each pixel, so the result is right only where the three colours are
// equal; callers must replace the luma of coloured pixels.
void YuvConverter::convert_grey_luma(const FramePicture& picture, int rows, AVFrame& frame) const {
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* line = picture.pixels + static_cast<std::size_t>(row) * picture.stride;
    std::uint8_t* luma = frame.data[0] + static_cast<std::size_t>(row) * frame.linesize[0];
    for (int column = 0; column < width_; ++column) {
      std::uint32_t pixel;
      // Copying the bytes reads the pixel without assuming that the row is aligned for 32-bit
      // access.
      std::memcpy(&pixel, line + column * 4, sizeof pixel);
      luma[column] = grey_luma_[pixel & 0xff];  // blue, equal to red and green
    }
  }
}

// Copies the image into staging_ so that swscale has readable bytes past the last pixel. The image
// must match the converter's size exactly and have no row padding.
void YuvConverter::convert(const RgbImage& image, YuvFrame& target) {
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * 3;
  const std::size_t coded_row_bytes = static_cast<std::size_t>(coded_width_) * 3;
  if (image.width != width_ || image.height != height_ || image.pixels.size() != row_bytes * height_)
    throw std::logic_error("image of the wrong size given to the converter");
  make_writable(target);
  staging_.resize(coded_row_bytes * coded_height_ + kStagingPadding, 0);
  if (coded_width_ == width_ && coded_height_ == height_) {
    std::copy(image.pixels.begin(), image.pixels.end(), staging_.begin());
  } else {
    for (int row = 0; row < coded_height_; ++row) {
      // Past the last row the row index is clamped: with a height of 5, coded row 5 repeats row 4.
      const std::uint8_t* from = image.pixels.data() + row_bytes * std::min(row, height_ - 1);
      std::uint8_t* to = staging_.data() + coded_row_bytes * row;
      std::copy(from, from + row_bytes, to);
      // Fills the extra column with the row's last RGB pixel, three bytes; at a width of 5 they go
      // to bytes 15 to 17.
      if (coded_width_ != width_) std::copy(from + row_bytes - 3, from + row_bytes, to + row_bytes);
    }
  }
  const std::uint8_t* source = staging_.data();
  const int source_stride = static_cast<int>(coded_row_bytes);
  sws_scale(from_rgb_.get(), &source, &source_stride, 0, coded_height_, target.frame->data, target.frame->linesize);
  target.neutral_chroma = false;
}

}  // namespace vovirido
