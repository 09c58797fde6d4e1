/*
 * Encodes a packed RGB image as PNG in memory: its pixels are copied into a Cairo surface, whose
 * PNG writer appends its output to a string.
 */
#include "engine/paint/png_image.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "base/engine_errors.h"
#include "engine/paint/scene.h"

namespace vovirido {

std::string png_bytes(const RgbImage& image) {
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw MoviePlotterError("Cannot create a " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " picture for the PNG file.");
  }
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // Runs on across rows without a gap, so `pixels` must hold 3 * width * height bytes; the
  // surface's rows start `stride` bytes apart instead.
  const std::uint8_t* rgb = image.pixels.data();
  for (int row = 0; row < image.height; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    for (int column = 0; column < image.width; ++column, rgb += 3) {
      // Red 255, green 128, blue 0 give 0x00FF8000, a whole word in the machine's own byte order,
      // as Cairo expects.
      out[column] = (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
    }
  }
  cairo_surface_mark_dirty(surface.get());

  std::string png;
  // Captures nothing, so it converts to the plain function pointer Cairo takes; `png` arrives as
  // `closure`.
  auto append = [](void* closure, const unsigned char* bytes, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS) {
    throw MoviePlotterError("Cannot encode the picture as PNG.");
  }
  return png;
}

}  // namespace vovirido
