/*
 * Builds a trial's samples with their pen state by one of two routes. A device recording is read
 * directly, and its pen states are adjusted when the lift rule is asked for; a point file is
 * loaded with its in-air rows kept aside, then interleave merges the two lists. The same merge
 * serves interleaved_trial, which uses the places it reports to attach heights and range events.
 */
#include "readers/trial_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/regular_file_check.h"
#include "readers/pen_state.h"
#include "readers/trial_file_loading.h"
#include "readers/recording_reader.h"

namespace vovirido::measures {

namespace {

// Interleaves as below; `air_at`, when given, gets each in-air sample's place among the samples.
std::vector<RecordedSample> interleave(const TrialPoints& drawn, const TrialSamplesInAir& in_air,
                                       PenStateSource pen_state, std::vector<std::size_t>* air_at) {
  const bool lift_rule = pen_state == PenStateSource::kLiftRule;
  const TrialPoints& air = in_air.in_air;
  const std::vector<std::size_t>& lifts = in_air.lifts;
  std::vector<RecordedSample> samples;
  samples.reserve(drawn.size() + air.size());
  std::size_t next_air = 0;
  // Runs one step past the last drawn row, so that in-air samples left over are still added.
  for (std::size_t i = 0; i <= drawn.size(); ++i) {
    // The binary search needs lifts in ascending order. On equal times the drawn row goes first
    // unless it follows a lift: drawn times 0, 1, 2 with a lift at row 2 and in-air times 1 and 2
    // give 0, 1, air 1, air 2, 2.
    const bool after_lift = std::binary_search(lifts.begin(), lifts.end(), i);
    while (next_air < air.size() &&
           (i == drawn.size() || air[next_air].t < drawn[i].t || (after_lift && air[next_air].t == drawn[i].t))) {
      const Point& p = air[next_air++];
      if (air_at) air_at->push_back(samples.size());
      samples.push_back({p.x, p.y, 0, p.t, false});
    }
    if (i < drawn.size()) samples.push_back({drawn[i].x, drawn[i].y, drawn[i].z, drawn[i].t,
                                           !lift_rule || presses(drawn[i].z)});
  }
  return samples;
}

}  // namespace

std::vector<RecordedSample> interleaved_samples(const TrialPoints& drawn, const TrialSamplesInAir& in_air,
                                                PenStateSource pen_state) {
  return interleave(drawn, in_air, pen_state, nullptr);
}

RecordedTrial interleaved_trial(const TrialPoints& drawn, const TrialSamplesInAir& in_air) {
  RecordedTrial trial;
  std::vector<std::size_t> air_at;
  trial.samples = interleave(drawn, in_air, PenStateSource::kLiftRule, &air_at);
  // Hover is attached only when out_of_range has one entry for each in-air sample; otherwise the
  // trial is returned with its samples alone.
  if (in_air.out_of_range.size() != air_at.size()) return trial;
  SampleChannels& kept = trial.channels;
  const bool heights = std::any_of(in_air.height.begin(), in_air.height.end(), [](double h) { return !std::isnan(h); });
  // Drawn samples keep NaN, which stands for no height.
  if (heights) kept.height.assign(trial.samples.size(), std::numeric_limits<double>::quiet_NaN());
  kept.range.assign(trial.samples.size(), RangeEvent::kNone);
  for (std::size_t k = 0; k < air_at.size(); ++k) {
    if (heights && k < in_air.height.size()) kept.height[air_at[k]] = in_air.height[k];
    // A flag on the in-air sample at place 4 marks sample 3 as leaving and 4 as entering; at place
    // 0 no sample comes before it to leave.
    if (in_air.out_of_range[k] && air_at[k] > 0) {
      kept.range[air_at[k] - 1] = RangeEvent::kLeaves;
      kept.range[air_at[k]] = RangeEvent::kEnters;
    }
  }
  return trial;
}

TrialSamples load_trial_samples(const std::string& path, const ImportOptions& options, PenStateSource pen_state) {
  require_no_special_file(path);
  const std::string format = detect_format(path, options);
  if (format != "points") {
    // Read directly: a device recording holds every sample with its pen state already.
    TrialSamples result{.trial = read_recording(path, format, options)};
    result.warnings = std::move(result.trial.warnings);  // what the reader guessed, said as the movie says it
    if (pen_state == PenStateSource::kLiftRule) apply_lift_rule(result.trial);
    // Times the format gives in milliseconds were read as such already.
    if (result.trial.times_in_seconds) {
      if (auto warning = milliseconds_warning(path, median_sample_interval(result.trial))) {
        result.warnings.push_back(std::move(*warning));
      }
    }
    return result;
  }
  // Rows of formats without pressure get 0 here, so that the lift rule puts them in the air.
  LoadedTrialFile loaded = load_trial_file(path, options, /*full_ink_pressure=*/0, /*keep_in_air=*/true);
  TrialSamples result{.warnings = std::move(loaded.warnings)};
  result.trial.format = loaded.reading.format;
  result.trial.samples = interleaved_samples(loaded.points, loaded.in_air, pen_state);
  result.trial.time_back_line = loaded.time_back_line;
  return result;
}

}  // namespace vovirido::measures
