// Segments files: any input gives segments with finite times in order, each of a known level
// and with a cell per other column, or fails with a segments file or CSV error.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/csv_reader.h"
#include "fuzz_support.h"
#include "readers/segments_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vovirido;
  try {
    const SegmentTable table =
        read_segments(CsvReader::from_string(std::string(fuzzing::as_text(data, size)), ',', 7), "", {"word"});
    FUZZ_CHECK(!table.levels.empty() && table.levels.front() == "word");
    for (const Segment& segment : table.segments) {
      FUZZ_CHECK(std::isfinite(segment.start) && std::isfinite(segment.end) && segment.start <= segment.end);
      FUZZ_CHECK(!segment.file.empty() && !segment.level.empty());
      FUZZ_CHECK(std::find(table.levels.begin(), table.levels.end(), segment.level) != table.levels.end());
      FUZZ_CHECK(segment.cells.size() == table.other_columns.size());
      FUZZ_CHECK(segment.line >= 2);
    }
  } catch (const SegmentsFileError&) {
  } catch (const CsvFileError&) {
  }
  return 0;
}
