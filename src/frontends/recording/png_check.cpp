/*
 * Tests a path in steps from cheap to costly, folder, opening, signature, full decoding, and
 * returns the reason of the first that fails.
 */
#include "frontends/recording/png_check.h"

#include <cairo.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace vovirido::recording {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

}  // namespace

std::optional<std::string> png_problem(const std::filesystem::path& path) {
  std::error_code error;
  // Asked first because opening a folder for reading can succeed on Linux. A missing path sets
  // `error` instead of throwing, and the open below reports it.
  if (std::filesystem::is_directory(path, error)) return "is a folder, not a PNG image";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("cannot be read: ") + std::strerror(errno);
  unsigned char signature[sizeof kPngSignature] = {};
  in.read(reinterpret_cast<char*>(signature), sizeof signature);
  // A file shorter than the signature fails on the count.
  if (in.gcount() != sizeof signature || std::memcmp(signature, kPngSignature, sizeof signature) != 0) {
    return "is not a PNG image";
  }
  in.close();
  // The whole image is decoded, so a cut-short or damaged file is refused here, not mid-session.
  const std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(cairo_image_surface_create_from_png(path.c_str()));
  // Cairo returns an error surface rather than null, so the status tells whether decoding worked,
  // and the surface may be destroyed either way.
  if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
    return std::string("is not a readable PNG image (") + cairo_status_to_string(status) + ")";
  }
  return std::nullopt;
}

}  // namespace vovirido::recording
