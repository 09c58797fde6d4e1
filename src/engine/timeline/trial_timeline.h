#pragma once
// The timeline of prepared trials, one after another or compared, with its errors naming the
// trial and its file.

#include "base/engine_errors.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/timeline/timeline.h"
#include "settings/movie_settings.h"

namespace vovirido {

// The timeline of the trials; a trial whose times need absurdly many frames fails with a
// MoviePlotterError that names it ("Trial #i") and its file.
// With a comparison (settings.comparing()), the groups' timeline (comparison_layout.h).
Timeline lay_out_timeline(const PreparedTrials& trials, const MovieSettings& settings);

// The error of a trial's timeline as the user reads it: "Trial #i (its file): ...".
MoviePlotterError naming_trial(const PreparedTrials& trials, const TrialTimelineError& error);

}  // namespace vovirido
