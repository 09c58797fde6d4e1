/*
 * Sorts a trial's loaded samples into drawn and in-air ones, then builds what the research view
 * shows beside the ink once the drawn samples are placed. split_loaded_trial works on coordinates
 * as read, and its SplitTrial goes to the second trial_view with the placement normalisation
 * chose. That overload sorts the in-air samples, leaves placing and filtering to the first, and
 * adds the hover values. Those are matched to the shown samples by position alone, so both
 * overloads must sort and filter alike.
 */
#include "engine/prepare/research_view.h"

#include <algorithm>
#include <cmath>

#include "readers/pen_state.h"

namespace vovirido {

// One pass with a cursor into `lifts`, which must be ascending. With lifts {3} and six pressing
// points the flags are 1, 0, 0, 1, 0, 0. A lift at a skipped point is remembered and marks the
// next pressing one.
SplitTrial split_loaded_trial(const TrialPoints& loaded, const std::vector<std::size_t>& lifts) {
  SplitTrial split;
  bool lifted = false;
  std::size_t next_lift = 0;
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    while (next_lift < lifts.size() && lifts[next_lift] <= i) {
      lifted = lifted || lifts[next_lift] == i;
      ++next_lift;
    }
    const Point& p = loaded[i];
    if (p.t < 0) continue;  // never drawn nor shown
    if (presses(p.z)) {
      split.stroke_starts.push_back(lifted || split.stroke_starts.empty() ? 1 : 0);
      lifted = false;
    } else {
      split.in_air.push_back(p);
      lifted = true;
    }
  }
  return split;
}

TrialView trial_view(const TrialPoints& drawn, std::vector<std::uint8_t> stroke_starts, const TrialPoints& in_air,
                     const TrialPlacement& placement, std::optional<double> pause_seconds) {
  TrialView view;
  view.stroke_starts = std::move(stroke_starts);
  // Keeps one flag per drawn sample: missing flags become 0, and the first drawn sample begins a
  // stroke whatever was passed.
  view.stroke_starts.resize(drawn.size(), 0);
  if (!view.stroke_starts.empty()) view.stroke_starts.front() = 1;
  double last = 0;
  for (const Point& p : drawn) last = std::max(last, p.t);
  for (const Point& p : in_air) {
    // The transform of the drawn samples: with factor 2 and centre_x 100, x 80 lands on 60.
    const Point placed{p.x * placement.factor - placement.centre_x, p.y * placement.factor - placement.centre_y, 0,
                       p.t - placement.start};
    if (placed.t >= 0 && placed.t <= last) view.in_air.push_back(placed);
  }
  // Stable, so samples of equal time keep their order, which the hover overload relies on.
  std::stable_sort(view.in_air.begin(), view.in_air.end(), [](const Point& a, const Point& b) { return a.t < b.t; });
  if (pause_seconds) {
    for (std::size_t i = 1; i < drawn.size(); ++i) {
      const double gap = drawn[i].t - drawn[i - 1].t;
      // A gap of exactly the limit is no pause; with 0.5, samples at 1.0 and 1.75 give a pause of
      // 0.75.
      if (gap > *pause_seconds) view.pauses.push_back({i, gap});
    }
  }
  return view;
}

namespace {

// The paleness of each height: 0 at the lowest, 255 at the highest; 0 where none is known or
// the heights do not differ.
std::vector<std::uint8_t> paleness_of(const std::vector<double>& heights) {
  double lowest = INFINITY, highest = -INFINITY;
  for (double h : heights) {
    if (!std::isfinite(h)) continue;
    lowest = std::min(lowest, h);
    highest = std::max(highest, h);
  }
  std::vector<std::uint8_t> paleness(heights.size(), 0);
  // Also true when no height is finite, as the bounds are then still infinite.
  if (!(highest > lowest)) return paleness;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    if (std::isfinite(heights[i])) {
      // Heights 2, 4 and 12 give 0, 51 and 255.
      paleness[i] = static_cast<std::uint8_t>(std::lround(255 * (heights[i] - lowest) / (highest - lowest)));
    }
  }
  return paleness;
}

}  // namespace

TrialView trial_view(const TrialPoints& drawn, const SplitTrial& split, const TrialPlacement& placement,
                     std::optional<double> pause_seconds) {
  if (split.out_of_range.empty()) return trial_view(drawn, split.stroke_starts, split.in_air, placement, pause_seconds);
  // The shown samples in time order, each with its hover: the same placement and order as above.
  std::vector<std::size_t> order(split.in_air.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return split.in_air[a].t < split.in_air[b].t; });
  TrialPoints sorted;
  std::vector<double> heights;
  std::vector<std::uint8_t> out_of_range;
  sorted.reserve(order.size());
  for (std::size_t i : order) {
    sorted.push_back(split.in_air[i]);
    heights.push_back(i < split.height.size() ? split.height[i] : NAN);
    out_of_range.push_back(i < split.out_of_range.size() ? split.out_of_range[i] : 0);
  }
  TrialView view = trial_view(drawn, split.stroke_starts, sorted, placement, pause_seconds);
  // trial_view keeps the samples of [0, last drawn time] in order: the same filter here.
  double last = 0;
  for (const Point& p : drawn) last = std::max(last, p.t);
  std::vector<double> shown_heights;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double t = sorted[i].t - placement.start;
    if (t < 0 || t > last) continue;
    shown_heights.push_back(heights[i]);
    view.in_air_out_of_range.push_back(out_of_range[i]);
  }
  // Scaled over the shown heights only, so samples filtered out do not shift the range.
  view.in_air_paleness = paleness_of(shown_heights);
  return view;
}

}  // namespace vovirido
