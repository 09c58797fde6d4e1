#include "engine/prepare/frame_size_limit.h"

namespace vovirido {

std::optional<std::string> frame_size_problem(int width, int height) {
  const long long macroblocks = (static_cast<long long>(width) + 15) / 16 * ((static_cast<long long>(height) + 15) / 16);
  if (macroblocks <= kMostMacroblocks && width <= kLongestFrameSide && height <= kLongestFrameSide) return std::nullopt;
  return "Cannot write the movie: its frames would be " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels; H.264 carries at most 139,264 macroblocks of 16x16 pixels (about 35.6 megapixels) and no side "
         "above 8192 pixels. Choose a smaller plot area.";
}

}  // namespace vovirido
