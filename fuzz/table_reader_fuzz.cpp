// Delimited recordings: the first byte picks tablet export, TXYP or a mapped table (with its
// delimiter and pen values on the second line); the rest is the file.
#include <cstdint>

#include "base/csv_reader.h"
#include "fuzz_support.h"
#include "readers/recording_reader.h"
#include "recording_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vovirido;
  if (size < 2) return 0;
  static fuzzing::MemoryFile file;
  std::string_view text = fuzzing::as_text(data + 1, size - 1);
  const char* formats[] = {"tablet-csv", "txyp", "table"};
  const char* format = formats[data[0] % 3];
  ImportOptions options{.sample_rate = 50};
  if (format == std::string_view("table")) {
    // "<delimiter><pen value>" then the table.
    const std::string_view setup = fuzzing::take_line(text);
    options.delimiter = setup.empty() || setup[0] == '"' || setup[0] == '\r' ? ',' : setup[0];
    if (setup.size() > 1) options.pen_down = {std::string(setup.substr(1))};
    options.columns = ColumnMapping{.x = "x", .y = "y", .pressure = (data[0] & 8) ? "p" : "", .time = (data[0] & 16) ? "t" : "",
                                    .pen = "pen"};
  }
  const std::string& path = file.write(text);
  try {
    fuzzing::check_recording(read_recording(path, format, options));
  } catch (const RecordingError&) {
  } catch (const CsvFileError&) {
  }
  return 0;
}
