#pragma once
// What the annotation page needs of a trial beyond its picture: every sample, drawn or in the
// air, at its exact time on the trial's recorded clock (the times a segments file holds), its
// pen state, and where the strokes measured from it begin and end (the automatic cuts that a
// segment's edge snaps to).

#include <cstdint>
#include <span>
#include <vector>

#include "readers/recorded_trial.h"
#include "signals/trial_signals.h"

namespace vovirido {

struct AnnotationSamples {
  std::vector<double> times;            // seconds on the recorded clock, in recording order
  std::vector<std::uint8_t> on_surface;  // 1: on the surface, 0: in the air
  // Per sample: kCutBegins where an on-surface stroke begins, kCutEnds where one ends (its
  // last sample); both where speed-minima pieces share a sample.
  std::vector<std::uint8_t> cuts;
  static constexpr std::uint8_t kCutBegins = 1;
  static constexpr std::uint8_t kCutEnds = 2;
};

// The samples as read and the strokes measured from them (`measured`, the same samples in
// the same order). Throws MoviePlotterError when the two do not have the same samples.
AnnotationSamples annotation_samples(std::span<const RecordedSample> samples, const measures::TrialSignals& measured);

}  // namespace vovirido
