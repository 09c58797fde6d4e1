// UNIPEN recordings: any input gives a trial of finite samples (and segments in order, each of
// a known level) or fails with a reader error.
#include <algorithm>
#include <cstdint>

#include "base/csv_reader.h"
#include "fuzz_support.h"
#include "readers/recording_reader.h"
#include "recording_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vovirido::fuzzing::MemoryFile file;
  const std::string& path = file.write(vovirido::fuzzing::as_text(data, size));
  try {
    const vovirido::RecordedTrial trial = vovirido::read_recording(path, "unipen", {.sample_rate = 100});
    vovirido::fuzzing::check_recording(trial);
    for (const vovirido::Segment& segment : trial.segments) {
      FUZZ_CHECK(segment.start <= segment.end);
      FUZZ_CHECK(std::find(trial.segment_levels.begin(), trial.segment_levels.end(), segment.level) !=
                 trial.segment_levels.end());
    }
  } catch (const vovirido::RecordingError&) {
  } catch (const vovirido::CsvFileError&) {
  }
  return 0;
}
