#pragma once
// What the picture tests read back: a PNG file's pixels, one pixel's colour, and a look's
// colour in 8-bit channels.

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <stdexcept>

#include "engine/look/cairo_owners.h"
#include "engine/look/colour_scale.h"
#include "engine/paint/scene.h"

namespace vovirido::picture_test {

using Colour = std::array<int, 3>;

inline Colour rgb_of(const Rgb& colour) {
  return {static_cast<int>(std::lround(colour[0] * 255)), static_cast<int>(std::lround(colour[1] * 255)),
          static_cast<int>(std::lround(colour[2] * 255))};
}

// The pixel that holds the continuous image position (column, row).
inline Colour pixel(const RgbImage& image, double column, double row) {
  const auto c = static_cast<std::size_t>(std::floor(column)), r = static_cast<std::size_t>(std::floor(row));
  const std::uint8_t* p = &image.pixels[(r * static_cast<std::size_t>(image.width) + c) * 3];
  return {p[0], p[1], p[2]};
}

inline RgbImage read_png(const std::filesystem::path& file) {
  const CairoSurface surface(cairo_image_surface_create_from_png(file.c_str()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("unreadable PNG");
  return image_surface_to_rgb(surface.get());
}

}  // namespace vovirido::picture_test
