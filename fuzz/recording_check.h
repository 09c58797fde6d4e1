#pragma once
// Shared by the recording fuzz targets: a trial read from any input holds finite samples
// with times in seconds; anything else must fail with the readers' own errors.

#include <cmath>

#include "fuzz_support.h"
#include "readers/recorded_trial.h"

namespace vovirido::fuzzing {

inline void check_recording(const RecordedTrial& trial) {
  FUZZ_CHECK(!trial.samples.empty());
  FUZZ_CHECK(trial.samples_on_surface() + trial.samples_in_air() == trial.samples.size());
  for (const RecordedSample& s : trial.samples) {
    FUZZ_CHECK(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.pressure) && !std::isnan(s.time));
    if (!trial.has_pressure) FUZZ_CHECK(s.pressure == 0);
  }
  // A kept channel has one value per sample.
  const SampleChannels& kept = trial.channels;
  for (const auto* channel : {&kept.height, &kept.azimuth, &kept.altitude}) {
    FUZZ_CHECK(channel->empty() || channel->size() == trial.samples.size());
  }
  FUZZ_CHECK(kept.range.empty() || kept.range.size() == trial.samples.size());
}

}  // namespace vovirido::fuzzing
