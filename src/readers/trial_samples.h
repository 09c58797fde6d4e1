#pragma once
// Every sample of one trial file with its pen state by the lift rule (pen_state.h), as the
// measurements take it: device recordings give theirs as read; point files give their loaded
// rows and, between them, the rows with on_paper or char_num 0 whose positions are numbers.

#include <optional>
#include <string>
#include <vector>

#include "readers/import_options.h"
#include "readers/point.h"
#include "readers/recorded_trial.h"

namespace vovirido::measures {

// Where a sample's pen state comes from.
enum class PenStateSource {
  kLiftRule,  // the recorded pen state, and in the air wherever the recorded pressure is 0 or less
  kRecorded,  // the recorded pen state alone (a pen-down sample of pressure 0 is on the surface)
};

struct TrialSamples {
  RecordedTrial trial;
  std::vector<std::string> warnings;  // what loading noticed, such as times that are probably milliseconds
};

// A point file's loaded rows with its in-air rows put back between them: each before the
// loaded row that follows a lift, in time order. Loaded rows without pressure are in the air by
// the lift rule, on the surface by the recorded pen state alone.
std::vector<RecordedSample> interleaved_samples(const TrialPoints& drawn, const TrialSamplesInAir& in_air,
                                                PenStateSource pen_state = PenStateSource::kLiftRule);

// The same as a trial, with the hover the in-air samples keep (TrialSamplesInAir's height and
// out_of_range) as its channels: heights, and a leave and an enter around each stretch out of range.
RecordedTrial interleaved_trial(const TrialPoints& drawn, const TrialSamplesInAir& in_air);

// Reads the file as the movie command does. Throws the reader's error naming the file.
TrialSamples load_trial_samples(const std::string& path, const ImportOptions& options,
                                PenStateSource pen_state = PenStateSource::kLiftRule);

}  // namespace vovirido::measures
