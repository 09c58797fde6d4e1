#pragma once
// Reader of raw trajectory files: CSV tables of pen samples with the columns x, y, pressure and
// time (in any order; other columns are ignored). Unlike the movie engine's point-file reader it
// filters nothing: every data row becomes one point, and the first bad cell is reported with
// its line, file and column.

#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/csv_reader.h"  // CsvFileError

namespace vovirido {

// One pen sample; the fields are free to change after construction.
struct TrajectoryPoint {
  double x;  // horizontal pen position, from column x
  double y;  // vertical pen position, from column y
  double z;  // pen pressure, from column pressure
  double t;  // time of the sample, from column time
  friend bool operator==(const TrajectoryPoint&, const TrajectoryPoint&) = default;
};

// A bad or missing value in a trajectory file. Messages:
//   Invalid value in line {line} in {file}: column {name} should be a number but its "{text}"
//   Invalid format in line {line} in {file}: there is no column {name}
//   Missing value in line {line} in {file}: column {name} is past the row's {count} fields
class TrajectoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the file's points in file order, one per data record. The line of a record is the
// number of physical lines read when the record is complete: the header is line 1, skipped
// empty lines count, and a record with a multi-line quoted field has the number of its last
// line. A header without data records (even one lacking columns) and an empty file give no
// points. Throws TrajectoryError for the first bad value (in the order x, y, pressure, time of
// the first bad record), and CsvFileError (csv_reader.h) when the file cannot be opened or
// read; nothing is returned then.
std::vector<TrajectoryPoint> load_trajectory(const std::filesystem::path& filename);

// One data record as a mapping from column name to field text.
using TrajectoryRecord = std::map<std::string, std::string, std::less<>>;

// Reads column `name` of the record as a real number (white space around it allowed, nan and
// inf accepted, no decimal comma, empty text is not a number). line_num and filename serve
// only the messages. A name missing from the record fails with the missing-column message.
double parse_traj_value(const TrajectoryRecord& line, std::string_view name, std::size_t line_num,
                        std::string_view filename);

// The same for the text of a field already looked up.
double parse_traj_value(std::string_view field_text, std::string_view name, std::size_t line_num,
                        std::string_view filename);

}  // namespace vovirido
