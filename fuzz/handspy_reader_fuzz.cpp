// HandSpy protocols: any input gives a trial of finite samples or fails with a reader error.
#include <cstdint>

#include "base/csv_reader.h"
#include "fuzz_support.h"
#include "readers/recording_reader.h"
#include "recording_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vovirido::fuzzing::MemoryFile file;
  const std::string& path = file.write(vovirido::fuzzing::as_text(data, size));
  try {
    vovirido::fuzzing::check_recording(vovirido::read_recording(path, "handspy", {.sample_rate = 100}));
  } catch (const vovirido::RecordingError&) {
  } catch (const vovirido::CsvFileError&) {
  }
  return 0;
}
