/*
 * Prepares a trial's out-of-range marks and scale once, then sums the in-air time, path and
 * heights of a range of its samples, so that several ranges can share that preparation.
 */
#include "measures/hover_measures.h"

#include <algorithm>
#include <cmath>

#include "readers/hover.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {

TrialHover trial_hover(const RecordedTrial& trial, std::optional<double> out_of_range_ms,
                       std::optional<double> units_per_mm) {
  // The result points at the trial, which must outlive it; 4 units per mm give a scale of 0.25.
  return {.trial = &trial,
          .out_of_range = out_of_range_steps(trial, out_of_range_ms),
          .scale = units_per_mm ? 1 / *units_per_mm : 1};
}

HoverMeasures measure_hover(const TrialHover& hover, std::size_t first, std::size_t end) {
  const std::vector<RecordedSample>& samples = hover.trial->samples;
  const std::vector<double>& heights = hover.trial->channels.height;
  end = std::min(end, samples.size());
  HoverTotals h;
  for (std::size_t i = first; i < end; ++i) {
    const RecordedSample& s = samples[i];
    if (s.on_surface) continue;
    ++h.in_air_samples;
    if (!heights.empty() && std::isfinite(heights[i])) {
      h.height.add(heights[i]);
      // NaN stands for no height yet; std::min alone would keep it.
      h.lowest = std::isnan(h.lowest) ? heights[i] : std::min(h.lowest, heights[i]);
    }
    // A step needs both samples in the air and within [first, end): samples 3, 4 and 5 give two
    // steps. Testing i == first also keeps i - 1 from wrapping at 0.
    if (i == first || samples[i - 1].on_surface) continue;
    const RecordedSample& before = samples[i - 1];
    const double step = clock_step(before.time, s.time);
    if (hover.out_of_range[i]) {
      h.out_of_range_time += step;
    } else {
      h.hover_time += step;
      h.hover_length += std::hypot(s.x - before.x, s.y - before.y) * hover.scale;
    }
  }
  return column_values(kHoverColumns, h);
}

}  // namespace vovirido::measures
