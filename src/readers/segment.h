#pragma once
// A segment: one of the researcher's units of analysis (a sentence, a word, a letter, a
// stroke), a span of one trial's recorded clock at a named level.

#include <cstddef>
#include <string>
#include <vector>

namespace vovirido {

struct Segment {
  std::string file;   // the trial, as a segments file names it (empty: the recording's own)
  std::string level;  // a free name: "word", "character", "stroke"
  std::string label;
  // Seconds on the trial's recorded clock (after the reading options, before any shift to 0):
  // the segment holds every sample, on the surface or in the air, with start <= t <= end.
  double start = 0;
  double end = 0;
  std::vector<std::string> cells;  // the segments file's other columns, in its order
  std::size_t line = 0;            // where it was read (a line of its file); 0: not known
};

}  // namespace vovirido
