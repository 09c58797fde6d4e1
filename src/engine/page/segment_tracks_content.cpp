/*
 * Turns the prepared trials' segments into the page's bars, trial by trial and level by level,
 * with colours from band_colours so that page and movie strip agree. Trials are matched by index,
 * so page.trials has to be filled, in the prepared trials' order, before this runs.
 */
#include "engine/page/segment_tracks_content.h"

#include <algorithm>
#include <cmath>

#include "engine/look/look.h"
#include "engine/paint/band_tracks.h"

namespace vovirido {

void add_segment_tracks(ReplayPage& page, const PreparedTrials& trials, const MovieSettings& settings) {
  const std::vector<std::string>& levels = trials.segment_levels;
  const auto shown = std::find(levels.begin(), levels.end(), trials.shown_level);
  // A shown_level that is not among the levels gives levels.size(), which equals no level's index,
  // so no track then takes the ink's colours.
  page.tracks = ReplayTracks{.levels = levels, .shown = static_cast<std::size_t>(shown - levels.begin())};
  for (std::size_t i = 0; i < trials.trials.size() && i < page.trials.size(); ++i) {
    const PreparedTrial& prepared = trials.trials[i];
    ReplayTrialTracks tracks{.start = prepared.placement.start};
    for (std::size_t level = 0; level < levels.size(); ++level) {
      std::vector<ReplayTrackBar>& bars = tracks.levels.emplace_back();
      // The empty entry is already in place, so later levels keep their index.
      if (level >= prepared.segment_tracks.size()) continue;
      const std::vector<ShownSegment>& segments = prepared.segment_tracks[level];
      const std::vector<Rgb> colours = band_colours(segments, level == page.tracks->shown, settings.invert);
      for (std::size_t k = 0; k < segments.size(); ++k) {
        ReplayTrackBar& bar = bars.emplace_back(ReplayTrackBar{.label = segments[k].label, .start = segments[k].start, .end = segments[k].end});
        const std::uint8_t label = band_luminance(colours[k]) < kBandDarkBar ? 255 : 0;
        for (std::size_t c = 0; c < 3; ++c) {
          bar.colour[c] = static_cast<std::uint8_t>(std::lround(colours[k][c] * 255));
          bar.label_colour[c] = label;
        }
      }
    }
    page.trials[i].tracks = std::move(tracks);
  }
}

}  // namespace vovirido
