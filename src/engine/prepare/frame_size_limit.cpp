/*
 * Decides whether a frame fits the encoder's limits and, if not, words the message for a single
 * picture or for a grid of cells.
 */
#include "engine/prepare/frame_size_limit.h"

namespace vovirido {

namespace {

bool fits(long long width, long long height) {
  // Sides round up to whole macroblocks: 8192x4352 gives 512 * 272 = 139,264 and just fits, while
  // 8192x4353 needs 273 rows, 139,776 in all, and does not.
  const long long macroblocks = (width + 15) / 16 * ((height + 15) / 16);
  return macroblocks <= kMostMacroblocks && width <= kLongestFrameSide && height <= kLongestFrameSide;
}

// The numbers are written out here, so this text must change together with the two constants.
constexpr const char* kLimit =
    "H.264 carries at most 139,264 macroblocks of 16x16 pixels (about 35.6 megapixels) and no side above 8192 "
    "pixels.";

}  // namespace

std::optional<std::string> frame_size_problem(int width, int height) {
  if (fits(width, height)) return std::nullopt;
  return "Cannot write the movie: its frames would be " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels; " + kLimit + " Choose a smaller plot area.";
}

std::optional<std::string> grid_frame_size_problem(int cell_width, int cell_height, int columns, int rows) {
  // Widened before multiplying, because the product may exceed an int.
  const long long width = static_cast<long long>(cell_width) * columns;
  const long long height = static_cast<long long>(cell_height) * rows;
  if (fits(width, height)) return std::nullopt;
  return "Cannot write the movie: its frames would be " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels, " + std::to_string(columns) + "x" + std::to_string(rows) + " cells of " +
         std::to_string(cell_width) + "x" + std::to_string(cell_height) + "; " + kLimit +
         " Choose a smaller plot area or fewer cells side by side.";
}

}  // namespace vovirido
