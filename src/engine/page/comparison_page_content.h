#pragma once
// The replay page of trials compared side by side or overlaid, taken from the comparison
// movie's own layout: its groups and their timeline, each cell's scene (the contact sheet's
// cell) or each overlaid layer's painter with its ink colour, and the overlay's legend.

#include <string>

#include "settings/movie_settings.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/page/replay_page_writer.h"

namespace vovirido {

// The page of `trials` compared as `settings` ask (settings.comparing()); `provenance` records
// how it was made. A trial whose times need absurdly many frames fails as the movie does.
ReplayPage comparison_page_content(const PreparedTrials& trials, const MovieSettings& settings, std::string provenance);

}  // namespace vovirido
