#include "engine/prepare/trial_strokes.h"

#include <algorithm>

namespace vovirido {

TrialStrokes trial_strokes(std::span<const RecordedSample> samples, bool has_pressure, const TrialPoints& drawn,
                           double start, const measures::MeasureSettings& measuring, const SampleChannels* channels) {
  TrialStrokes strokes;
  strokes.measured = measures::compute_signals(samples, has_pressure, measuring, channels);
  measures::TrialSignals& s = strokes.measured;
  for (double& t : s.time) t -= start;

  std::vector<double> begins;  // trial time of each on-surface stroke's first sample
  for (const measures::Stroke& stroke : s.strokes) {
    if (stroke.on_surface) begins.push_back(s.time[stroke.begin]);
  }
  strokes.on_surface_strokes = begins.size();
  if (begins.size() > 1) strokes.cut_times.assign(begins.begin() + 1, begins.end());

  // A drawn sample belongs to the last stroke that began by its time. Times written with
  // fewer digits than the sums above may differ in the last bits: a nanosecond's leeway.
  constexpr double kLeeway = 1e-9;
  strokes.drawn_stroke.reserve(drawn.size());
  for (const Point& p : drawn) {
    const auto after = std::upper_bound(begins.begin(), begins.end(), p.t + kLeeway);
    strokes.drawn_stroke.push_back(after == begins.begin() ? 0 : static_cast<std::uint32_t>(after - begins.begin() - 1));
  }
  return strokes;
}

}  // namespace vovirido
