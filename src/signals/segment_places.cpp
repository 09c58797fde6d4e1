/*
 * Sorts one trial's segments into their levels, then makes two passes that fill the result and
 * append warnings. The first follows each level in time order for pauses and overlaps; the second
 * takes the segments in the order given and looks in the levels above for one that holds each.
 * Both work with indices into the result, and the second's searches rely on the sort.
 */
#include "signals/segment_places.h"

#include <algorithm>

#include "base/number_text.h"
#include "readers/segments_file.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {
namespace {

std::string quoted(const Segment& s) { return "\"" + s.label + "\""; }

}  // namespace

std::vector<PlacedSegment> place_segments(const std::vector<const Segment*>& segments,
                                          const std::vector<std::string>& levels, const std::string& source,
                                          const std::string& trial, std::vector<std::string>& warnings) {
  // Kept in the order of the input, so an index means the same segment in both. The entries hold
  // the caller's pointers, so the segments must outlive the result.
  std::vector<PlacedSegment> placed(segments.size());
  // Each level's segments by start (then end), as indices into `placed`.
  std::vector<std::vector<std::size_t>> by_level(levels.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    placed[i].segment = segments[i];
    // An unlisted level gets the index levels.size(): the segment stays out of by_level, so it has
    // no pause or overlap check, but the last loop still holds it against every listed level.
    placed[i].level = static_cast<std::size_t>(std::find(levels.begin(), levels.end(), segments[i]->level) - levels.begin());
    if (placed[i].level < levels.size()) by_level[placed[i].level].push_back(i);
  }
  const auto segment = [&](std::size_t i) -> const Segment& { return *placed[i].segment; };
  for (std::vector<std::size_t>& level : by_level) {
    std::stable_sort(level.begin(), level.end(), [&](std::size_t a, std::size_t b) {
      return segment(a).start < segment(b).start || (segment(a).start == segment(b).start && segment(a).end < segment(b).end);
    });
  }
  const auto warn = [&](std::size_t i, const std::string& problem) {
    warnings.push_back(segment_place(source, segment(i), trial) + ": " + problem);
  };

  for (const std::vector<std::size_t>& level : by_level) {
    // The previous segment alone would not do: with 0 to 10, 2 to 3 and 5 to 6, the third clears
    // the second but lies inside the first.
    std::optional<std::size_t> reaching;  // the one so far that ends latest
    for (std::size_t k = 0; k < level.size(); ++k) {
      const std::size_t i = level[k];
      if (k > 0) placed[i].pause_before = clock_step(segment(level[k - 1]).end, segment(i).start);
      // Segments that only touch (one's end the next one's start) do not overlap.
      if (reaching && segment(i).start < segment(*reaching).end) {
        const Segment& other = segment(*reaching);
        warn(i, "it overlaps " + quoted(other) + " of its level (" + shortest_text(other.start) + " to " +
                    shortest_text(other.end) + " s" + (other.line ? ", line " + std::to_string(other.line) : "") + ")");
      }
      if (!reaching || segment(i).end > segment(*reaching).end) reaching = i;
    }
  }

  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Segment& s = segment(i);
    for (std::size_t up = 0; up < placed[i].level; ++up) {
      const std::vector<std::size_t>& above = by_level[up];
      if (above.empty()) continue;  // a level this trial does not have
      // The segments of the level above that share time with this one.
      const auto first_after = std::partition_point(above.begin(), above.end(), [&](std::size_t j) {
        return segment(j).start <= s.start;
      });
      std::optional<std::size_t> holder;
      // Walks back from the latest start at or before this one's: with 0 to 2 and 2 to 5 above, a
      // segment from 2 to 3 finds the second at once.
      for (auto it = first_after; it != above.begin();) {
        --it;
        if (segment(*it).end >= s.end) {
          holder = *it;
          break;
        }
        if (segment(*it).end < s.start) break;  // nothing earlier reaches it, the level not overlapping
      }
      if (holder) {
        // Only the level directly above gives a parent; a holder further up just spares the
        // warning.
        if (up + 1 == placed[i].level) placed[i].parent = holder;
        continue;
      }
      std::vector<std::size_t> sharing;
      // Both bounds are strict, so touching is not sharing: 4 to 6 shares time with both 0 to 5
      // and 5 to 10, but not with 0 to 4.
      const auto ends = std::partition_point(above.begin(), above.end(), [&](std::size_t j) { return segment(j).start < s.end; });
      for (auto it = ends; it != above.begin();) {
        --it;
        if (segment(*it).end <= s.start) break;  // as above
        sharing.push_back(*it);
      }
      std::reverse(sharing.begin(), sharing.end());
      if (sharing.empty()) {
        warn(i, "it lies in no segment of level " + levels[up]);
      } else if (sharing.size() == 1) {
        warn(i, "it reaches outside the " + levels[up] + " " + quoted(segment(sharing[0])) + " (" +
                    shortest_text(segment(sharing[0]).start) + " to " + shortest_text(segment(sharing[0]).end) + " s)");
      } else {
        std::string names;
        for (std::size_t k = 0; k < sharing.size() && k < 3; ++k) names += (k ? " and " : "") + quoted(segment(sharing[k]));
        if (sharing.size() > 3) names += " and more";
        warn(i, "it straddles " + std::to_string(sharing.size()) + " segments of level " + levels[up] + " (" + names + ")");
      }
    }
  }
  return placed;
}

}  // namespace vovirido::measures
