#include "engine/prepare/research_view.h"

#include <algorithm>

#include "readers/pen_state.h"

namespace vovirido {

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
  view.stroke_starts.resize(drawn.size(), 0);
  if (!view.stroke_starts.empty()) view.stroke_starts.front() = 1;
  double last = 0;
  for (const Point& p : drawn) last = std::max(last, p.t);
  for (const Point& p : in_air) {
    const Point placed{p.x * placement.factor - placement.centre_x, p.y * placement.factor - placement.centre_y, 0,
                       p.t - placement.start};
    if (placed.t >= 0 && placed.t <= last) view.in_air.push_back(placed);
  }
  std::stable_sort(view.in_air.begin(), view.in_air.end(), [](const Point& a, const Point& b) { return a.t < b.t; });
  if (pause_seconds) {
    for (std::size_t i = 1; i < drawn.size(); ++i) {
      const double gap = drawn[i].t - drawn[i - 1].t;
      if (gap > *pause_seconds) view.pauses.push_back({i, gap});
    }
  }
  return view;
}

}  // namespace vovirido
