/*
 * Marks the stretches between in-air samples that the pen spent out of the tablet's range, in one
 * pass that combines the device's range events with a limit on the time gap.
 */
#include "readers/hover.h"

#include <limits>

#include "readers/recording_reader.h"

namespace vovirido {

bool tells_hover(const RecordedTrial& trial, std::optional<double> out_of_range_ms) {
  return out_of_range_ms.has_value() || trial.records_hover();
}

double out_of_range_seconds(const RecordedTrial& trial, std::optional<double> out_of_range_ms) {
  if (out_of_range_ms) return *out_of_range_ms / 1000;
  const double median = median_sample_interval(trial);
  return median > 0 ? 5 * median : std::numeric_limits<double>::infinity();
}

std::vector<std::uint8_t> out_of_range_steps(const RecordedTrial& trial, std::optional<double> out_of_range_ms) {
  const std::vector<RecordedSample>& samples = trial.samples;
  const std::vector<RangeEvent>& range = trial.channels.range;
  const double limit = out_of_range_seconds(trial, out_of_range_ms);
  std::vector<std::uint8_t> steps(samples.size(), 0);
  bool outside = false;  // the pen left the range and has not come back
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const RangeEvent event = range.empty() ? RangeEvent::kNone : range[i];
    if (i > 0 && !samples[i - 1].on_surface && !samples[i].on_surface) {
      // `outside` still holds the state after sample i - 1 here, so the step that ends at an
      // entering sample is marked. A gap equal to the limit is not.
      steps[i] = outside || samples[i].time - samples[i - 1].time > limit ? 1 : 0;
    }
    // Touching the surface brings the pen back into range too.
    if (event == RangeEvent::kEnters || samples[i].on_surface) outside = false;
    // Tested after the reset above, so a leaving event on a surface sample still marks the in-air
    // steps that follow.
    if (event == RangeEvent::kLeaves) outside = true;
  }
  return steps;
}

}  // namespace vovirido
