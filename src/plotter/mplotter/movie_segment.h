#pragma once

#include <span>
#include <string>
#include <vector>

#include "plotter/mplotter/point.h"

namespace vovirido {

// The points that become visible in one frame: a run of consecutive points of the trial's
// normalised dataset, which the engine keeps unchanged for its whole life.
using FrameList = std::span<const Point>;

// One stretch of the movie's timeline.
struct MovieSegment {
  std::string kind;  // "draw", "hold" or "blank"
  int ds_num = 0;    // the trial; for a blank segment, the trial before it
  // draw: the drawing schedule, one frame list per frame;
  // hold: the draw segment's last frame list (or none); blank: empty.
  std::vector<FrameList> data;
  long long n_frames = 0;
  long long frame1 = 0;
};

}  // namespace vovirido
