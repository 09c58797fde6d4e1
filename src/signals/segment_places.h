#pragma once
// The segments of one trial in their hierarchy: which segment one level up holds each, the
// pause before it, and warnings for those that break the hierarchy (a segment should lie
// inside one segment of each level above it and overlap none of its own). The measures per
// segment and the pictures' segments both place them, so both warn alike.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "readers/segment.h"

namespace vovirido::measures {

struct PlacedSegment {
  const Segment* segment = nullptr;
  std::size_t level = 0;               // index into the levels, top first
  std::optional<std::size_t> parent;   // the segment one level up that holds it
  // Seconds from the end of the previous one of its level; NaN for the first.
  double pause_before = std::numeric_limits<double>::quiet_NaN();
};

// Places one trial's segments (in the order given) among `levels`; each warning names the
// segment by segment_place(source, ..., trial).
std::vector<PlacedSegment> place_segments(const std::vector<const Segment*>& segments,
                                          const std::vector<std::string>& levels, const std::string& source,
                                          const std::string& trial, std::vector<std::string>& warnings);

}  // namespace vovirido::measures
