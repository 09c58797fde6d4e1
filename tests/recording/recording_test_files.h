#pragma once
// Small files the recording tests write in their folder (cli/trial_folder.h): text and a PNG image.

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/trial_folder.h"

namespace vovirido::recording_test {

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 20 x 10 grey PNG image.
inline void write_png(const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 10);
  cairo_t* drawing = cairo_create(surface);
  cairo_set_source_rgb(drawing, 0.5, 0.5, 0.5);
  cairo_paint(drawing);
  cairo_destroy(drawing);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

}  // namespace vovirido::recording_test
