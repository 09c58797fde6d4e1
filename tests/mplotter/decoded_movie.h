#pragma once
// Test helpers for movies: decode an MP4 file back into RGB frames, compare pictures, and
// generate dot pictures like the engine's.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/paint/rgb_image.h"

namespace vovirido::testing {

struct DecodedMovie {
  int video_streams = 0;
  int other_streams = 0;
  std::string codec;            // e.g. "h264"
  std::string pixel_format;     // e.g. "yuv420p"
  int rate_num = 0, rate_den = 0;  // the stream's average frame rate
  std::vector<double> frame_times;  // seconds, in presentation order
  std::vector<RgbImage> frames;     // decoded and converted back to RGB
  bool index_before_data = false;   // the moov box comes before mdat (faststart)
  std::string container;            // the demuxer's name, e.g. "matroska,webm"
  std::string comment;              // the container's "comment" tag, if any
  std::vector<double> packet_durations;  // seconds, in file order (a GIF's frame delays)
};

// Decodes every frame of the file's video stream; throws std::runtime_error on failure.
DecodedMovie decode_movie(const std::filesystem::path& path);

// Peak signal-to-noise ratio in dB over all samples; infinity for identical pictures.
double psnr(const RgbImage& a, const RgbImage& b);

// A white picture with grey anti-aliased discs of the given diameter, like the engine's dots.
struct Dot {
  double x, y;
  int shade;  // 0 background (white) .. 255 ink (black)
};
RgbImage draw_dots(int width, int height, const std::vector<Dot>& dots, double diameter = 2.24);

// The files in a folder, by name.
std::vector<std::string> file_names(const std::filesystem::path& folder);

std::string read_bytes(const std::filesystem::path& path);

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace vovirido::testing
