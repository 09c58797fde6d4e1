// Reading one trial from its point file.
#include "readers/points_reader.h"

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "base/engine_errors.h"
#include "readers/reader_support.h"
#include "base/text_edits.h"

namespace vovirido {
namespace {

// Reads the values of the current row of a point file; failures name the file, the line,
// the column and the text.
class RowValues {
 public:
  explicit RowValues(const CsvTable& table) : table_(table) {}

  // Call after each advance of the table.
  void start_row() { fields_ = table_.row_fields(); }

  std::int64_t whole(std::size_t column, std::string_view name) const {
    const std::string_view text = value_text(column, name);
    const std::optional<std::int64_t> value = parse_whole(text);
    if (!value) fail(name, quoted_for_message(text) + " is not a whole number");
    return *value;
  }

  // The finite number in the column, or none.
  std::optional<double> optional_real(std::size_t column) const {
    if (column >= fields_.size()) return std::nullopt;
    const std::optional<double> value = parse_real(fields_[column]);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
  }

  double real(std::size_t column, std::string_view name) const {
    const std::string_view text = value_text(column, name);
    const std::optional<double> value = parse_real(text);
    if (!value) fail(name, quoted_for_message(text) + " is not a number");
    // inf and nan are number text, but no position, pressure or time can be drawn from them.
    if (!std::isfinite(*value)) {
      fail(name, quoted_for_message(text) + (is_out_of_range(text) ? " is out of range" : " is not a finite number"));
    }
    return *value;
  }

 private:
  std::string_view value_text(std::size_t column, std::string_view name) const {
    if (column >= fields_.size()) {
      const std::size_t count = fields_.size();
      fail(name, "the value is missing (the row has only " + std::to_string(count) + (count == 1 ? " field)" : " fields)"));
    }
    return fields_[column];
  }

  [[noreturn]] void fail(std::string_view name, const std::string& problem) const {
    throw MoviePlotterError(table_.source_name() + ", line " + std::to_string(table_.line_number()) +
                            ", column '" + std::string(name) + "': " + problem);
  }

  const CsvTable& table_;
  std::span<const std::string_view> fields_;
};

// What a table without the point columns holds instead, and where other tables go.
std::string header_hint(const std::vector<std::string>& names) {
  constexpr std::size_t kNamesShown = 12;
  std::string found;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    found += (i ? ", " : "") + escaped_for_message(names[i].size() > 40 ? names[i].substr(0, 40) + "…" : names[i]);
  }
  if (names.size() > kNamesShown) found += ", …";
  if (names.empty()) found = "no column names";
  return "(found: " + found + "; for other tables use --format or --columns)";
}

}  // namespace

TrialPoints read_point_file(const std::string& csv_path, const ImportOptions& options, std::size_t* pen_up_rows,
                        TrialSamplesInAir* in_air, std::size_t* time_back_line) {
  TrialPoints points;
  std::optional<double> previous_time;
  const auto note_time = [&](double time, std::size_t line) {
    if (time_back_line != nullptr && *time_back_line == 0 && previous_time && time < *previous_time) *time_back_line = line;
    previous_time = time;
  };
  {
    // The file is open only within this block and closed on every path.
    CsvTable table{CsvReader(csv_path)};
    const auto x_column = table.column_index("x");
    const auto y_column = table.column_index("y");
    const auto pressure_column = table.column_index("pressure");
    const auto time_column = table.column_index("time");
    if (!x_column || !y_column || !pressure_column || !time_column) {
      throw UnusablePointFileError("CSV file must contain 'x', 'y', 'pressure', and 'time' columns. " +
                                   header_hint(table.column_names()));
    }
    const auto on_paper_column = table.column_index("on_paper");
    const auto char_num_column = table.column_index("char_num");

    RowValues values(table);
    while (table.next_row()) {
      values.start_row();
      // Pen-up rows and rows outside any character are lifts, taken before anything else is read.
      const bool lifted = (on_paper_column && values.whole(*on_paper_column, "on_paper") == 0) ||
                          (char_num_column && values.whole(*char_num_column, "char_num") == 0);
      if (lifted) {
        if (pen_up_rows != nullptr) ++*pen_up_rows;
        if (in_air != nullptr) {
          if (in_air->lifts.empty() || in_air->lifts.back() != points.size()) in_air->lifts.push_back(points.size());
          // A lifted row is shown only when its position and time are numbers; it never fails.
          const std::optional<double> x = values.optional_real(*x_column);
          const std::optional<double> y = values.optional_real(*y_column);
          const std::optional<double> time = values.optional_real(*time_column);
          if (x && y && time) in_air->in_air.push_back({*x, *y, 0, *time});
          if (time) note_time(*time, table.line_number());
        }
        continue;
      }
      const double x = values.real(*x_column, "x");
      const double y = values.real(*y_column, "y");
      const double pressure = values.real(*pressure_column, "pressure");
      const double time = values.real(*time_column, "time");
      if (x == 0 && y == 0 && pressure == 0 && time == 0) continue;  // an all-zero filler row
      note_time(time, table.line_number());
      points.push_back({x, y, pressure, time});
    }
  }
  if (points.empty()) throw UnusablePointFileError("No valid points loaded from CSV.");
  if (options.changes_points()) {
    const readers::SampleTurn turn = readers::sample_turn(options, TimeUnit::kSeconds, false);
    for (TrialPoints* list : {&points, in_air != nullptr ? &in_air->in_air : nullptr}) {
      if (list == nullptr) continue;
      for (Point& p : *list) turn.apply(p.x, p.y, p.t);
    }
  }
  return points;
}

}  // namespace vovirido
