#include "commonio/trajectory.h"

#include <array>
#include <string>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "utils/message_pattern.h"

namespace vovirido {
namespace {

constexpr std::array<std::string_view, 4> kColumns = {"x", "y", "pressure", "time"};

[[noreturn]] void fail_missing_column(std::string_view name, std::size_t line_num, std::string_view filename) {
  throw TrajectoryError(fill_pattern("Invalid format in line {:} in {:}: there is no column {:}",
                                     {std::to_string(line_num), filename, name}));
}

}  // namespace

double parse_traj_value(std::string_view field_text, std::string_view name, std::size_t line_num,
                        std::string_view filename) {
  if (const auto value = parse_real(field_text)) return *value;
  throw TrajectoryError(fill_pattern("Invalid value in line {:} in {:}: column {:} should be a number but its \"{:}\"",
                                     {std::to_string(line_num), filename, name, field_text}));
}

double parse_traj_value(const TrajectoryRecord& line, std::string_view name, std::size_t line_num,
                        std::string_view filename) {
  const auto field = line.find(name);
  if (field == line.end()) fail_missing_column(name, line_num, filename);
  return parse_traj_value(field->second, name, line_num, filename);
}

std::vector<TrajectoryPoint> load_trajectory(const std::filesystem::path& filename) {
  const std::string shown_name = filename.string();
  CsvTable table{CsvReader(filename)};

  std::array<std::optional<std::size_t>, kColumns.size()> column_of;
  for (std::size_t c = 0; c < kColumns.size(); ++c) column_of[c] = table.column_index(kColumns[c]);

  std::vector<TrajectoryPoint> points;
  while (table.next_row()) {
    // A record with a multi-line quoted field is numbered by its last line.
    const std::size_t line_num = table.last_line_number();
    std::array<double, kColumns.size()> values;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      if (!column_of[c]) fail_missing_column(kColumns[c], line_num, shown_name);
      const auto field = table.field(*column_of[c]);
      if (!field) {
        throw TrajectoryError(fill_pattern("Missing value in line {:} in {:}: column {:} is past the row's {:} fields",
                                           {std::to_string(line_num), shown_name, kColumns[c],
                                            std::to_string(table.row_fields().size())}));
      }
      values[c] = parse_traj_value(*field, kColumns[c], line_num, shown_name);
    }
    points.push_back({values[0], values[1], values[2], values[3]});
  }
  return points;
}

}  // namespace vovirido
