// Raw trajectory reader: any file gives one point per data record or fails with the
// reader's own error naming a line that exists in the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "commonio/trajectory.h"
#include "base/csv_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vovirido::fuzzing::MemoryFile file;
  const std::string_view text = vovirido::fuzzing::as_text(data, size);
  const std::string& path = file.write(text);

  // Records and physical lines as the CSV reader sees them.
  std::size_t records = 0;
  std::size_t lines = 1;
  try {
    vovirido::CsvReader reader = vovirido::CsvReader::from_string(std::string(text));
    while (reader.next_record()) ++records;
  } catch (const vovirido::CsvFileError&) {
    records = 0;
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++lines;

  try {
    const auto points = vovirido::load_trajectory(path);
    FUZZ_CHECK(points.size() + 1 == records || (points.empty() && records == 0));
  } catch (const vovirido::TrajectoryError& error) {
    // "... in line N in <file>: ..." with N a line of the file.
    const std::string message = error.what();
    const std::size_t at = message.find(" in line ");
    FUZZ_CHECK(at != std::string::npos);
    const std::size_t line = std::stoul(message.substr(at + 9));
    FUZZ_CHECK(line >= 2 && line <= lines);
    FUZZ_CHECK(message.find(path) != std::string::npos);
  } catch (const vovirido::CsvFileError&) {
  }
  return 0;
}
