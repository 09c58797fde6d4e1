#pragma once
// The replay page's read-only tracks of the segments shown (--segments, --show-level): one per
// level of their file, each segment a bar at its recorded times in the colour the movie's strip
// gives it.

#include "engine/page/replay_page_writer.h"
#include "engine/prepare/prepared_trials.h"
#include "settings/movie_settings.h"

namespace vovirido {

// Gives `page` (of `trials`, prepared with the segments shown) their tracks.
void add_segment_tracks(ReplayPage& page, const PreparedTrials& trials, const MovieSettings& settings);

}  // namespace vovirido
