#pragma once
// A prepared trial's strokes and the kinematic signals along them, for the pictures that show
// them (the kinematics strip): measured as the measure command measures, from every recorded
// sample with its pen state, on the trial's time axis (from its first drawn sample).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "signals/trial_signals.h"
#include "readers/point.h"
#include "readers/recorded_trial.h"

namespace vovirido {

struct TrialStrokes {
  // Every sample of the trial, drawn or in the air; positions in trajectory units, times in
  // trial time (negative before the first drawn sample).
  measures::TrialSignals measured;
  // Per drawn sample: the number (from 0) of its on-surface stroke.
  std::vector<std::uint32_t> drawn_stroke;
  // Trial times where an on-surface stroke after the first begins: the cuts.
  std::vector<double> cut_times;
  std::size_t on_surface_strokes = 0;
};

// Measures `samples` (not empty) as the measure command does with `measuring` (so the strokes
// are cut where its stroke table cuts them) and maps `drawn` (the prepared samples, trial time
// from 0 = read time `start`) onto the on-surface strokes. `channels`: the recording's, when
// `samples` are its samples.
TrialStrokes trial_strokes(std::span<const RecordedSample> samples, bool has_pressure, const TrialPoints& drawn,
                           double start, const measures::MeasureSettings& measuring,
                           const SampleChannels* channels = nullptr);

}  // namespace vovirido
