/*
 * Lays prepared trials out as one timeline, or as the groups' timeline when the settings compare,
 * and turns an error that knows just a trial's index into one that also names its source.
 */
#include "engine/timeline/trial_timeline.h"

#include <string>

#include "engine/timeline/comparison_layout.h"

namespace vovirido {

MoviePlotterError naming_trial(const PreparedTrials& trials, const TrialTimelineError& error) {
  std::string where = "Trial #" + std::to_string(error.trial);
  // An index past the list or an empty source leaves just the number.
  if (error.trial < trials.trials.size() && !trials.trials[error.trial].source.empty()) {
    where += " (" + trials.trials[error.trial].source + ")";
  }
  return MoviePlotterError(where + ": " + error.what());
}

Timeline lay_out_timeline(const PreparedTrials& trials, const MovieSettings& settings) {
  if (settings.comparing()) return lay_out_comparison(trials, settings).timeline;
  try {
    return Timeline(trial_samples(trials), settings);
  } catch (const TrialTimelineError& error) {
    throw naming_trial(trials, error);
  }
}

}  // namespace vovirido
