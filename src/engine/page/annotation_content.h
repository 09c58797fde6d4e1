#pragma once
// The annotation page's content (--annotate): each trial's samples at their recorded times,
// the levels' tracks and the segments the page opens with, as the trials were prepared.

#include "engine/page/replay_page_writer.h"
#include "engine/prepare/prepared_trials.h"
#include "settings/movie_settings.h"

namespace vovirido {

// Gives `page` (of `trials`, prepared with `settings.annotate`) its segment editor.
void add_annotation(ReplayPage& page, const PreparedTrials& trials, const MovieSettings& settings);

}  // namespace vovirido
