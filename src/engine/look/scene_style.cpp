#include "engine/look/scene_style.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/engine_errors.h"

namespace vovirido {
namespace {

// Cairo's image surfaces are limited to this many pixels in each direction.
constexpr double kLargestSide = 32767;

// A side within a millionth of a pixel of a whole number is that whole number, so that a
// canvas of exactly 360 pixels computed as 360.00000000000006 does not gain a column.
int even_pixels(double inches) {
  const double pixels = std::ceil(inches * 72 - 1e-6);
  if (!(pixels >= 0 && pixels < kLargestSide)) {
    throw MoviePlotterError("The canvas is too large to draw: " + std::to_string(inches) + " inches.");
  }
  const int whole = static_cast<int>(pixels);
  return whole % 2 == 0 ? whole : whole + 1;
}

}  // namespace

int frame_pixels(int movie_pixels, double pixel_scale) {
  if (pixel_scale == 1) return movie_pixels;
  // Far beyond any frame an encoder or Cairo takes: the size checks name it and refuse it.
  constexpr double kBeyondEveryLimit = 1 << 30;
  const double pixels = std::min(std::ceil(movie_pixels * pixel_scale - 1e-6), kBeyondEveryLimit);
  const int whole = pixels > 0 ? static_cast<int>(pixels) : 0;
  return whole % 2 == 0 ? whole : whole + 1;
}

int PlotGeometry::width_pixels() const { return even_pixels(canvas_width); }
int PlotGeometry::height_pixels() const { return even_pixels(canvas_height); }

}  // namespace vovirido
