#include "engine/video/frame_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/paint/scene.h"

namespace vovirido {
namespace {

// A picture in the painter's layout, owning its pixels.
struct OwnedPicture {
  int width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> bytes;
  bool grey = false;

  OwnedPicture(int w, int h, bool is_grey) : width(w), height(h), stride(w * 4 + 16), grey(is_grey) {
    bytes.resize(static_cast<std::size_t>(stride) * h + kPictureSlack);
  }
  void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint32_t word = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    std::memcpy(&bytes[static_cast<std::size_t>(y) * stride + x * 4], &word, 4);
  }
  FramePicture view() const { return {bytes.data(), stride, width, height, grey, false}; }
  RgbImage rgb() const {
    RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t word;
        std::memcpy(&word, &bytes[static_cast<std::size_t>(y) * stride + x * 4], 4);
        image.pixels.insert(image.pixels.end(), {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)});
      }
    return image;
  }
};

// Largest difference of one sample between two yuv420p frames of the coded size.
int largest_difference(const AVFrame& a, const AVFrame& b) {
  int largest = 0;
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane == 0 ? a.width : a.width / 2;
    const int h = plane == 0 ? a.height : a.height / 2;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        largest = std::max(largest, std::abs(int(a.data[plane][y * a.linesize[plane] + x]) -
                                             int(b.data[plane][y * b.linesize[plane] + x])));
  }
  return largest;
}

OwnedPicture grey_dots(int width, int height, unsigned seed) {
  OwnedPicture picture(width, height, true);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto level = static_cast<std::uint8_t>((x * 7 + y * 3) % 5 == 0 ? random() % 256 : 255);
      picture.set(x, y, level, level, level);
    }
  return picture;
}

OwnedPicture colours(int width, int height, unsigned seed) {
  OwnedPicture picture(width, height, false);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.set(x, y, std::uint8_t(random()), std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height));
  return picture;
}

// Every picture converted where it lies is within one level, in every sample, of the same
// picture as an RGB image through swscale's general path.
TEST(FrameConversion, PictureInPlaceWithinOneLevelOfTheRgbPath) {
  struct Case {
    std::string name;
    OwnedPicture picture;
    bool force_general = false;  // a grey picture not marked grey takes the general path
  };
  std::vector<Case> cases = {
      {"grey dots, luma table", grey_dots(64, 48, 1)},
      {"grey dots, general path", grey_dots(64, 48, 2), true},
      {"colours", colours(64, 48, 3)},
      {"odd sides", colours(63, 47, 4)},
      {"odd grey", grey_dots(31, 17, 5)},
  };
  for (Case& c : cases) {
    if (c.force_general) c.picture.grey = false;
    YuvConverter converter(c.picture.width, c.picture.height);
    YuvFrame in_place = converter.new_frame();
    YuvFrame reference = converter.new_frame();
    converter.convert(c.picture.view(), in_place);
    converter.convert(c.picture.rgb(), reference);
    EXPECT_LE(largest_difference(*in_place.frame, *reference.frame), 1) << c.name;
  }
}

// A scene's frames (dots and a title over white, then inverted) through the grey fast path.
TEST(FrameConversion, ScenePicturesWithinOneLevelOfTheRgbPath) {
  for (bool invert : {false, true}) {
    const PlotGeometry geometry{.canvas_width = 3, .canvas_height = 2, .h_margin = 0.1, .v_margin = 0.1,
                                .inches_per_engine_pixel = 0.01, .plot_width = 280, .plot_height = 170};
    Scene scene(geometry, {.point_size = 9, .invert = invert});
    scene.set_title_text("Trial 7");
    scene.show_title();
    std::vector<Scene::Position> positions;
    std::vector<int> shades;
    for (int k = 0; k < 200; ++k) {
      positions.emplace_back(-130 + k * 1.3, 60 * std::sin(k / 9.0));
      shades.push_back(k % 256);
    }
    scene.replace_dots(positions, shades);
    const FramePicture picture = scene.render_in_place();
    ASSERT_TRUE(picture.grey);
    YuvConverter converter(picture.width, picture.height);
    YuvFrame in_place = converter.new_frame();
    YuvFrame reference = converter.new_frame();
    converter.convert(picture, in_place);
    converter.convert(scene.render(), reference);
    EXPECT_LE(largest_difference(*in_place.frame, *reference.frame), 1) << "invert " << invert;
    EXPECT_TRUE(in_place.neutral_chroma);
  }
}

// A picture grey down to some row and with colours below it (the canvas over a kinematics
// strip: whole coloured rows, or a narrow cursor at an edge or in the middle) gives the very
// bytes of the whole picture through swscale, with the grey pixels taking the luma table.
TEST(FrameConversion, GreyRowsAboveColoursGiveTheWholePicturesBytes) {
  constexpr int kWidth = 160, kHeight = 200;
  struct Colours {
    const char* name;
    int first_column, last_column;  // of the colours below the grey rows
  };
  const Colours patches[] = {{"whole rows", 0, kWidth - 1}, {"cursor at the left", 0, 2},
                             {"cursor in the middle", 70, 72}, {"cursor at the right", kWidth - 3, kWidth - 1},
                             {"no colour", 1, 0}};
  for (const Colours& patch : patches) {
    for (int grey_rows : {1, 31, 33, 34, 35, 64, 101, 150, 198, 199}) {
      OwnedPicture picture = grey_dots(kWidth, kHeight, 8);
      const OwnedPicture below = colours(kWidth, kHeight, 9);
      for (int y = grey_rows; y < kHeight; ++y)
        for (int x = patch.first_column; x <= patch.last_column; ++x)
          std::memcpy(&picture.bytes[static_cast<std::size_t>(y) * picture.stride + x * 4],
                      &below.bytes[static_cast<std::size_t>(y) * below.stride + x * 4], 4);
      picture.grey = false;
      FramePicture split = picture.view();
      split.grey_rows = grey_rows;
      YuvConverter converter(kWidth, kHeight);
      YuvFrame whole = converter.new_frame();
      YuvFrame in_parts = converter.new_frame();
      converter.convert(picture.view(), whole);
      converter.convert(split, in_parts);
      EXPECT_EQ(largest_difference(*whole.frame, *in_parts.frame), 0) << patch.name << ", " << grey_rows << " grey rows";
    }
  }
}

// A frame the encoder still holds is never written over: converting into it moves to a fresh
// picture and the held one keeps what it showed.
TEST(FrameConversion, HeldFrameIsNotOverwritten) {
  const OwnedPicture first = grey_dots(32, 16, 6);
  const OwnedPicture second = colours(32, 16, 7);
  YuvConverter converter(32, 16);
  YuvFrame target = converter.new_frame();
  converter.convert(first.view(), target);
  ffmpeg::FramePtr held(av_frame_alloc());
  ASSERT_GE(av_frame_ref(held.get(), target.frame.get()), 0);
  YuvFrame expected = converter.new_frame();
  converter.convert(first.view(), expected);

  converter.convert(second.view(), target);
  EXPECT_EQ(largest_difference(*held, *expected.frame), 0);
  EXPECT_NE(target.frame->data[0], held->data[0]);
  EXPECT_FALSE(target.neutral_chroma);
}

}  // namespace
}  // namespace vovirido
