// PsychoPy ioHub HDF5 files: any input gives a trial of finite samples, and trials of its
// condition rows that are each empty or finite, or fails with a reader error.
#include <cstdint>

#include "base/csv_reader.h"
#include "fuzz_support.h"
#include "readers/format_registry.h"
#include "readers/recording_reader.h"
#include "readers/trial_parts.h"
#include "recording_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vovirido::fuzzing::MemoryFile file;
  const std::string& path = file.write(vovirido::fuzzing::as_text(data, size));
  try {
    vovirido::fuzzing::check_recording(vovirido::read_recording(path, "iohub-hdf5", {.sample_rate = 100}));
    for (const vovirido::RecordedPart& part : vovirido::readers::read_iohub_hdf5_trials(path, {})) {
      if (!part.trial.samples.empty()) vovirido::fuzzing::check_recording(part.trial);
    }
  } catch (const vovirido::RecordingError&) {
  } catch (const vovirido::CsvFileError&) {
  }
  return 0;
}
