#include "measures/segment_measures.h"

#include <algorithm>
#include <vector>

namespace vovirido::measures {
namespace {

template <class T>
void copy_range(const std::vector<T>& from, std::size_t first, std::size_t end, std::vector<T>& to) {
  to.assign(from.begin() + static_cast<std::ptrdiff_t>(first), from.begin() + static_cast<std::ptrdiff_t>(end));
}

// The strokes (or pen runs) of a trial that share samples with [first, end), cut to it and
// counted from `first`.
void clip_strokes(const std::vector<Stroke>& from, std::size_t first, std::size_t end, std::vector<Stroke>& to) {
  to.clear();
  auto it = std::partition_point(from.begin(), from.end(), [first](const Stroke& s) { return s.end <= first; });
  for (; it != from.end() && it->begin < end; ++it) {
    to.push_back({std::max(it->begin, first) - first, std::min(it->end, end) - first, it->on_surface});
  }
}

}  // namespace

std::pair<std::size_t, std::size_t> samples_between(std::span<const double> time, bool in_order, double start,
                                                    double end) {
  if (in_order) {
    const auto first = std::lower_bound(time.begin(), time.end(), start);
    const auto last = std::upper_bound(first, time.end(), end);
    return {static_cast<std::size_t>(first - time.begin()), static_cast<std::size_t>(last - time.begin())};
  }
  // Times that go back somewhere: from the first sample within the segment to the last one.
  std::size_t first = time.size(), last = 0;
  for (std::size_t i = 0; i < time.size(); ++i) {
    if (time[i] < start || time[i] > end) continue;
    first = std::min(first, i);
    last = i + 1;
  }
  return first < last ? std::pair{first, last} : std::pair<std::size_t, std::size_t>{0, 0};
}

TrialMeasures SegmentMeasurer::measure(const TrialSignals& s, std::size_t first, std::size_t end) {
  TrialSignals& p = part_;
  copy_range(s.time, first, end, p.time);
  copy_range(s.x, first, end, p.x);
  copy_range(s.y, first, end, p.y);
  copy_range(s.pressure, first, end, p.pressure);
  copy_range(s.on_surface, first, end, p.on_surface);
  copy_range(s.speed, first, end, p.speed);
  copy_range(s.vx, first, end, p.vx);
  copy_range(s.vy, first, end, p.vy);
  copy_range(s.acceleration, first, end, p.acceleration);
  copy_range(s.jerk, first, end, p.jerk);
  p.has_pressure = s.has_pressure;
  p.smoothing_window = s.smoothing_window;
  clip_strokes(s.pen_runs, first, end, p.pen_runs);
  clip_strokes(s.strokes, first, end, p.strokes);
  p.stroke.resize(p.size());
  for (std::size_t k = 0; k < p.strokes.size(); ++k) {
    std::fill(p.stroke.begin() + static_cast<std::ptrdiff_t>(p.strokes[k].begin),
              p.stroke.begin() + static_cast<std::ptrdiff_t>(p.strokes[k].end), static_cast<std::uint32_t>(k));
  }
  // The first sample's speed, the first two accelerations and the first three jerks are
  // differences with samples before the segment.
  const std::size_t n = p.size();
  if (n > 0) p.speed[0] = p.vx[0] = p.vy[0] = kMissing;
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 2); ++i) p.acceleration[i] = kMissing;
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 3); ++i) p.jerk[i] = kMissing;
  return measure_trial(p, settings_);
}

}  // namespace vovirido::measures
