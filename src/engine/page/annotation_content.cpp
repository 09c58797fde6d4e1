/*
 * Copies the prepared segments and samples into a replay page, first what the whole page shares,
 * then each trial's own part. The page's trials must already be filled in, in the same order as
 * the prepared ones, because they are matched by index.
 */
#include "engine/page/annotation_content.h"

namespace vovirido {

void add_annotation(ReplayPage& page, const PreparedTrials& trials, const MovieSettings& settings) {
  // Throws when the trials were prepared without annotation.
  const AnnotationSegments& segments = trials.annotation.value();
  page.annotation = ReplayAnnotation{.levels = segments.levels,
                                     .segments_csv = segments.csv,
                                     .segments_name = segments.name,
                                     .cuts = measures::kSegmentationNames[static_cast<int>(settings.measuring.segment)]};
  for (std::size_t i = 0; i < trials.trials.size() && i < page.trials.size(); ++i) {
    const PreparedTrial& prepared = trials.trials[i];
    // A trial without samples to annotate keeps its place in the page, with no editor data, so
    // later indices still match.
    if (!prepared.annotation) continue;
    page.trials[i].annotation = ReplayTrialAnnotation{.file = segments.trial_names.at(i),
                                                      .start = prepared.placement.start,
                                                      .times = prepared.annotation->times,
                                                      .on_surface = prepared.annotation->on_surface,
                                                      .cuts = prepared.annotation->cuts};
  }
}

}  // namespace vovirido
