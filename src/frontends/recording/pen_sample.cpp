/*
 * Names the input devices and merges them sample by sample.
 */
#include "frontends/recording/pen_sample.h"

namespace vovirido::recording {

std::string to_string(InputDevice device) {
  switch (device) {
    case InputDevice::kNone: return "none";
    case InputDevice::kTablet: return "tablet";
    case InputDevice::kMouse: return "mouse";
    case InputDevice::kTabletAndMouse: return "tablet and mouse";
  }
  return "none";
}

InputDevice with_sample_from(InputDevice so_far, InputDevice from) {
  // The first sample replaces kNone; a differing one later gives kTabletAndMouse, which then stays
  // whatever follows.
  if (so_far == InputDevice::kNone || so_far == from) return from;
  return InputDevice::kTabletAndMouse;
}

}  // namespace vovirido::recording
