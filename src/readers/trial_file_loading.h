#pragma once
// One trial file in whichever format it is, read into what the engine draws.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "readers/import_options.h"
#include "readers/ink_pressure_advice.h"
#include "readers/point.h"
#include "readers/recorded_trial.h"

namespace vovirido {

// What reading a trial file found: its format and its samples on the surface and in the air.
struct TrialReading {
  std::string format;
  std::size_t samples_on_surface = 0;
  std::size_t samples_in_air = 0;
};

struct LoadedTrialFile {
  TrialPoints points;                          // the samples on the surface, which are drawn
  TrialReading reading;
  std::optional<RecordedTrial> recording;  // every sample of a device recording; none for point files
  std::vector<std::string> warnings;       // what reading guessed: times probably milliseconds, order of traces
  TrialSamplesInAir in_air;                // when asked for: the in-air samples and pen lifts
  std::size_t time_back_line = 0;          // of a point file: RecordedTrial::time_back_line
  std::optional<InkPressureAdvice> ink_advice;  // its pressures against full ink, one of the warnings
};

// The warning for times that are probably milliseconds (a median interval over a second),
// naming the file; none otherwise.
std::optional<std::string> milliseconds_warning(const std::string& path, double median_interval);

// One element of the datasets argument: a point-file path or a point list.
using TrialSource = std::variant<std::string, TrialPoints>;

// Reads a point file or device recording. Samples of formats without pressure get
// `full_ink_pressure`. Throws the reader's error naming the file; nothing is kept on failure.
// `keep_in_air` fills LoadedTrialFile::in_air.
LoadedTrialFile load_trial_file(const std::string& path, const ImportOptions& options, double full_ink_pressure,
                                bool keep_in_air = false);

// A trial from its source: a file read as above, or a point list taken over (moved, not copied)
// once it is found to hold finite numbers. `trial` numbers it in messages, from 0.
LoadedTrialFile trial_from_source(TrialSource&& source, std::size_t trial, const ImportOptions& options,
                                  double full_ink_pressure);

}  // namespace vovirido
