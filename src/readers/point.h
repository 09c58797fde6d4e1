#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vovirido {

// One pen sample: position, pressure (z) and time in seconds.
struct Point {
  double x = 0;
  double y = 0;
  double z = 0;
  double t = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The ordered points of one trial; never empty inside the engine.
using TrialPoints = std::vector<Point>;

// A trial's samples in the air as read, kept for the research view.
struct TrialSamplesInAir {
  TrialPoints in_air;                     // in-air samples whose positions are numbers, as read
  std::vector<std::size_t> lifts;     // indices of loaded points that follow a pen lift
  // Of a recording whose hover is told (hover.h), one per in-air sample; empty otherwise.
  std::vector<double> height;               // the pen's height; NaN: not recorded
  std::vector<std::uint8_t> out_of_range;   // 1: the stretch from the in-air sample before was out of range
};

}  // namespace vovirido
