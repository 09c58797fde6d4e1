#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "readers/point.h"

namespace vovirido {

// The points that become visible in one frame: a run of consecutive points of the trial's
// normalised dataset, which the engine keeps unchanged for its whole life.
using FrameList = std::span<const Point>;

// What a stretch of the movie shows: a trial being drawn, the finished trial held, or a
// blank screen between trials.
enum class SegmentKind { kDraw, kHold, kBlank };

// The kind's text in the dry run's JSON and in messages: "draw", "hold" or "blank"; any other
// value (never made by a timeline) is "unknown".
std::string_view to_string(SegmentKind kind);

// One stretch of the movie's timeline.
struct MovieSegment {
  SegmentKind kind = SegmentKind::kDraw;
  int ds_num = 0;    // the trial; for a blank segment, the trial before it
  // draw: the drawing schedule, one frame list per frame;
  // hold: the draw segment's last frame list (or none); blank: empty.
  std::vector<FrameList> data;
  long long n_frames = 0;
  long long frame1 = 0;
};

}  // namespace vovirido
