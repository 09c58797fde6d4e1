/*
 * Loads a PNG into a Cairo surface and works out how its pixels map onto a trial's picture. The
 * size limits are tested on the first 24 bytes, before the rest of the file is read or decoded.
 * Those bytes are then joined with the rest in memory, from where Cairo decodes the whole stream.
 * Placement needs only the decoded width and height, together with the trial's own reading options
 * and normalisation.
 */
#include "engine/prepare/stimulus_background.h"

#include <cairo.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "base/engine_errors.h"

namespace vovirido {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores its integers most significant byte first: 0, 0, 4, 0 is 1024. Each byte is widened
// before the shift so that the top one cannot reach an int's sign bit.
std::uint32_t big_endian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// The bytes still to be decoded, for Cairo's PNG stream reader.
struct PngBytes {
  // Borrowed: the vector must outlive the decoding.
  const std::vector<char>* bytes;
  std::size_t next = 0;
};

cairo_status_t read_png_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* source = static_cast<PngBytes*>(closure);
  // A request is met in full or refused. `next` never passes the size, so the subtraction cannot
  // wrap.
  if (source->bytes->size() - source->next < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, source->bytes->data() + source->next, length);
  source->next += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

StimulusImage::StimulusImage(const std::string& path) {
  const std::string named = "The background image " + path;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MoviePlotterError("Cannot read the background image " + path + ": " + std::strerror(errno) + ".");
  // The signature, then the IHDR chunk: its length, its type, then width and height.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // A file shorter than 24 bytes fails on the count. The chunk type sits at 12, after the 8-byte
  // signature and the 4-byte length.
  if (in.gcount() != sizeof header || std::memcmp(header, kPngSignature, sizeof kPngSignature) != 0 ||
      std::memcmp(header + 12, "IHDR", 4) != 0) {
    throw MoviePlotterError(named + " is not a PNG file.");
  }
  const std::uint32_t width = big_endian(header + 16), height = big_endian(header + 20);
  if (width == 0 || height == 0) throw MoviePlotterError(named + " has no pixels.");
  // Both limits apply: 16384 x 3000 is 49,152,000 pixels and passes, 16384 x 3100 is 50,790,400
  // and does not.
  if (width > kLargestBackgroundSide || height > kLargestBackgroundSide ||
      std::uint64_t{width} * height > kMostBackgroundPixels) {
    throw MoviePlotterError(named + " is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels (at most " + std::to_string(kLargestBackgroundSide) + " on a side and " +
                            std::to_string(kMostBackgroundPixels) + " in all).");
  }
  // The stream already stands past the header, so its bytes go in first; Cairo needs the file from
  // its signature on.
  std::vector<char> bytes(reinterpret_cast<char*>(header), reinterpret_cast<char*>(header) + sizeof header);
  bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  PngBytes source{&bytes};
  surface_.reset(cairo_image_surface_create_from_png_stream(read_png_bytes, &source));
  // Cairo reports a failed decode through the status of the surface it returns, not through a null
  // pointer.
  if (const cairo_status_t status = cairo_surface_status(surface_.get()); status != CAIRO_STATUS_SUCCESS) {
    throw MoviePlotterError("Cannot decode the background image " + path + ": " + cairo_status_to_string(status) + ".");
  }
  width_ = cairo_image_surface_get_width(surface_.get());
  height_ = cairo_image_surface_get_height(surface_.get());
}

// Three corners are enough, because turning and placing keep straight lines parallel; the fourth
// corner follows from them.
ImagePlacement stimulus_placement(const StimulusImage& image, const std::array<double, 4>& corners,
                                  const TrialPlacement& placement, const ImportOptions& reading) {
  const auto [x0, y0, x1, y1] = corners;
  // A corner as drawn: turned as the reader turns samples, then placed as normalisation did.
  const auto placed = [&](double x, double y) {
    turn_position(x, y, reading, reading.flip_y);
    return std::pair{x * placement.factor - placement.centre_x, y * placement.factor - placement.centre_y};
  };
  const auto [left, top] = placed(x0, y0);            // pixel (0, 0)
  const auto [right_x, right_y] = placed(x1, y0);     // pixel (width, 0)
  const auto [bottom_x, bottom_y] = placed(x0, y1);   // pixel (0, height)
  const double w = image.width(), h = image.height();
  // u is the step for one pixel to the right and v for one pixel down, so a turned image gets both
  // components. With width 200, left 10 and right_x 410, ux is 2.
  return {.x0 = left, .y0 = top, .ux = (right_x - left) / w, .uy = (right_y - top) / w,
          .vx = (bottom_x - left) / h, .vy = (bottom_y - top) / h};
}

}  // namespace vovirido
