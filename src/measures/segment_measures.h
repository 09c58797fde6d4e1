#pragma once
// The measures of the per-trial table worked out over one segment's samples: the trial's
// signals (smoothed and cut into strokes over the whole trial) taken over the samples the
// segment holds, the derivatives that would reach a sample before it left out, as at the
// start of a trial.

#include <cstddef>
#include <span>
#include <utility>

#include "measures/trial_measures.h"

namespace vovirido::measures {

// The samples [first, end) with start <= t <= end. `in_order`: no time goes back (else the
// samples from the first within the segment to the last, found by looking at every one).
std::pair<std::size_t, std::size_t> samples_between(std::span<const double> time, bool in_order, double start,
                                                    double end);

class SegmentMeasurer {
 public:
  explicit SegmentMeasurer(const MeasureSettings& settings) : settings_(settings) {}
  // The measures of the samples [first, end) of `trial`'s signals; first < end.
  TrialMeasures measure(const TrialSignals& trial, std::size_t first, std::size_t end);

 private:
  const MeasureSettings& settings_;
  TrialSignals part_;  // its storage reused from segment to segment
};

}  // namespace vovirido::measures
