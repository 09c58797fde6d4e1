#pragma once
// The replay page's content, taken from the run's own layout: the timeline's segments in movie
// seconds and each prepared trial's dots where the scene paints them.

#include <string>

#include "plotter/mplotter/movie_settings.h"
#include "plotter/mplotter/prepared_trials.h"
#include "plotter/mplotter/replay_page_writer.h"
#include "plotter/mplotter/scene.h"
#include "plotter/mplotter/timeline.h"

namespace vovirido {

// The page of `trials` laid out by `timeline`, on the canvas of `scene` (the run's, with the
// style of `settings`); `provenance` records how it was made.
ReplayPage replay_page_content(const PreparedTrials& trials, const Timeline& timeline, const Scene& scene,
                               const MovieSettings& settings, std::string provenance);

}  // namespace vovirido
