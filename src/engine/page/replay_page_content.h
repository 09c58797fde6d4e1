#pragma once
// The replay page's content, taken from the run's own layout: the timeline's segments in movie
// seconds and each prepared trial's dots where the scene paints them.

#include <string>
#include <vector>

#include "settings/movie_settings.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/page/replay_page_writer.h"
#include "engine/paint/scene.h"
#include "engine/timeline/timeline.h"

namespace vovirido {

// Frame n shows from n/fps until the next frame.
inline double frame_seconds(long long frame, double fps) { return static_cast<double>(frame) / fps; }

// The page's pictures without their timing: each trial's dots, marks and strip where the
// scene of `settings` paints them, and the page's style; the timeline is left to the caller.
ReplayPage replay_page_pictures(const PreparedTrials& trials, const Scene& scene, const MovieSettings& settings,
                                std::string provenance);

// The timeline's segments in movie seconds.
std::vector<ReplaySegment> replay_segments(const Timeline& timeline, double fps);

// The page of `trials` laid out by `timeline`, on the canvas of `scene` (the run's, with the
// style of `settings`); `provenance` records how it was made.
ReplayPage replay_page_content(const PreparedTrials& trials, const Timeline& timeline, const Scene& scene,
                               const MovieSettings& settings, std::string provenance);

}  // namespace vovirido
