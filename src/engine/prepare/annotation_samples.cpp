/*
 * Builds lists that run parallel to the samples, so the begin and end indices of a measured stroke
 * can mark its cuts directly.
 */
#include "engine/prepare/annotation_samples.h"

#include "base/engine_errors.h"

namespace vovirido {

AnnotationSamples annotation_samples(std::span<const RecordedSample> samples, const measures::TrialSignals& measured) {
  if (measured.size() != samples.size())
    throw MoviePlotterError("Cannot annotate a trial: its strokes were measured on other samples than it holds.");
  AnnotationSamples annotation;
  annotation.times.reserve(samples.size());
  annotation.on_surface.reserve(samples.size());
  for (const RecordedSample& sample : samples) {
    annotation.times.push_back(sample.time);
    annotation.on_surface.push_back(sample.on_surface ? 1 : 0);
  }
  annotation.cuts.assign(samples.size(), 0);
  for (const measures::Stroke& stroke : measured.strokes) {
    if (!stroke.on_surface || stroke.size() == 0) continue;
    // The marks are or-ed in, as one sample can carry both: a stroke with begin 4 and end 5 sets
    // cuts[4] to 1 | 2 = 3.
    annotation.cuts[stroke.begin] |= AnnotationSamples::kCutBegins;
    annotation.cuts[stroke.end - 1] |= AnnotationSamples::kCutEnds;
  }
  return annotation;
}

}  // namespace vovirido
