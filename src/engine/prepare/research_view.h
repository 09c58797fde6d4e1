#pragma once
// What the research view draws of each trial besides its ink, in engine positions: its in-air
// samples, where its strokes begin, its pauses and the colour level of each drawn sample.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/look/colour_scale.h"
#include "engine/prepare/normalisation.h"
#include "readers/point.h"

namespace vovirido {

// A pause: the drawn sample where writing resumes, after `seconds` without a drawn sample.
struct Pause {
  std::size_t point = 0;
  double seconds = 0;
};

struct TrialView {
  TrialPoints in_air;                           // shown in-air samples in time order, trial time
  // Of a trial whose hover is told (readers/hover.h), one per shown in-air sample; empty otherwise.
  std::vector<std::uint8_t> in_air_paleness;      // 0 at the trial's lowest hover height, 255 at its highest
  std::vector<std::uint8_t> in_air_out_of_range;  // 1: the stretch from the in-air sample before was out of range
  std::vector<std::uint8_t> stroke_starts;  // per drawn point: 1 where a stroke begins
  std::vector<Pause> pauses;                // in drawing order
  std::vector<std::uint8_t> levels;         // per drawn point: its colour level 0-255
  std::vector<std::size_t> cuts;            // with the strokes shown: drawn points that begin a stroke
};

// The loaded points of a trial (before normalisation) split into the drawn ones' stroke
// starts and the in-air samples: loaded samples that are not drawn (pressure 0 or less) are in
// the air. `drawn` tells, per loaded point, whether normalisation keeps it.
struct SplitTrial {
  std::vector<std::uint8_t> stroke_starts;  // per drawn point
  TrialPoints in_air;                           // as read, loaded order
  // Of a trial whose hover is told, one per in-air sample (TrialSamplesInAir's); empty otherwise.
  std::vector<double> height;
  std::vector<std::uint8_t> out_of_range;
};
SplitTrial split_loaded_trial(const TrialPoints& loaded, const std::vector<std::size_t>& lifts);

// The view of one normalised trial. `in_air` holds its in-air samples as read; those between
// the first and the last drawn sample are placed like the drawn ones and kept.
TrialView trial_view(const TrialPoints& drawn, std::vector<std::uint8_t> stroke_starts, const TrialPoints& in_air,
                     const TrialPlacement& placement, std::optional<double> pause_seconds);

// The same with the hover of the in-air samples (SplitTrial's height and out_of_range, or
// empty), kept beside the shown ones.
TrialView trial_view(const TrialPoints& drawn, const SplitTrial& split, const TrialPlacement& placement,
                     std::optional<double> pause_seconds);

}  // namespace vovirido
