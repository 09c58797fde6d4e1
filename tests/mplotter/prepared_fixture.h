#pragma once
// Trials prepared as a movie prepares them, for tests of the units that read them: the
// settings checked, the points loaded and normalised, and their timeline laid out.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/trial_timeline.h"
#include "readers/trial_file_loading.h"

namespace vovirido {

struct PreparedFixture {
  explicit PreparedFixture(std::vector<TrialSource> sources, MovieSettings asked = {},
                           const std::string& output = "out.mp4")
      : settings(checked_settings(std::move(asked))),
        trials(load_and_prepare_trials(std::move(sources), output, settings)) {}
  // Trial `i`'s normalised points.
  const TrialPoints& dataset(std::size_t i) const { return trials.trials.at(i).samples; }

  MovieSettings settings;
  PreparedTrials trials;
};

struct LaidOutTrials : PreparedFixture {
  explicit LaidOutTrials(std::vector<TrialSource> sources, MovieSettings asked = {})
      : PreparedFixture(std::move(sources), std::move(asked)), timeline(lay_out_timeline(trials, settings)) {}

  Timeline timeline;  // points into `trials`
};

}  // namespace vovirido
