#pragma once
// One sample of the pen or the mouse as a trial's point file holds it.

#include <string>
#include <vector>

namespace vovirido::recording {

// The pressure of a full press: point files carry pressures from 0 to this, as tablets' drivers
// report them.
inline constexpr int kFullPressure = 1023;

struct PenSample {
  double x = 0;         // screen pixels from the left edge
  double y = 0;         // screen pixels up from the bottom edge (point files count y upwards)
  int pressure = 0;     // 0 to kFullPressure
  double time = 0;      // seconds from the trial's start
  bool on_paper = false;
  int tilt_x = 0;       // degrees, -60 to 60 as the tablet reports them; 0 for the mouse
  int tilt_y = 0;
  double rotation = 0;  // degrees, for pens that report it; else 0
  bool in_range = true; // false for the sample that marks the pen leaving the tablet's range
};

// What made a trial's samples, as trials.csv's `device` says.
enum class InputDevice { kNone, kTablet, kMouse, kTabletAndMouse };
std::string to_string(InputDevice device);
// The device after one more sample from `from` (kTablet or kMouse).
InputDevice with_sample_from(InputDevice so_far, InputDevice from);

}  // namespace vovirido::recording
