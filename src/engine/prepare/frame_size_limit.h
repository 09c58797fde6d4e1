#pragma once
// The largest frames an H.264 movie carries at its top level: 139,264 macroblocks of 16x16
// pixels (about 35.6 megapixels), and no side above 8192 pixels, beyond which players fail.

#include <optional>
#include <string>

namespace vovirido {

inline constexpr long long kMostMacroblocks = 139'264;
inline constexpr int kLongestFrameSide = 8192;

// Why frames of this size cannot be encoded, or nothing when they can.
std::optional<std::string> frame_size_problem(int width, int height);

// The same for frames of compared trials: a grid of `columns` x `rows` cells of this size
// (which may be larger than any int holds).
std::optional<std::string> grid_frame_size_problem(int cell_width, int cell_height, int columns, int rows);

}  // namespace vovirido
