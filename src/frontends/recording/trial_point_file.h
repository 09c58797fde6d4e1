#pragma once
// A recorded trial's point file: the columns every command reads (x, y, pressure, time,
// on_paper) and the pen's tilt, rotation and range, one row per sample in the order sampled.

#include <span>
#include <string>

#include "frontends/recording/pen_sample.h"

namespace vovirido::recording {

inline constexpr const char* kPointFileHeader = "x,y,pressure,time,on_paper,tilt_x,tilt_y,rotation,in_range\n";

// The file's text, header included; numbers in their shortest exact text.
std::string point_file_text(std::span<const PenSample> samples);

}  // namespace vovirido::recording
