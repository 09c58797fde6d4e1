// Delimited tables with a header: tablet exports (EventType;T;X;Y;P;...), tab-separated
// T X Y P files, and any table whose columns the caller maps.
#include <algorithm>
#include <cctype>
#include <optional>

#include "base/csv_reader.h"
#include "readers/reader_support.h"
#include "base/text_edits.h"

namespace vovirido::readers {
namespace {

struct TableLayout {
  char delimiter = ',';
  ColumnMapping columns;
  std::vector<std::string> pen_down;  // used with a pen column
  bool pen_from_pressure = false;     // no pen column: pressure 0 means hovering
  TimeUnit unit = TimeUnit::kSeconds;
  bool y_points_down = false;
  bool skips_bang_lines = false;  // lines starting with '!' carry labels of the trial, not samples
};

TableLayout layout_of(std::string_view format, const std::string& source, const ImportOptions& options) {
  if (format == "tablet-csv") {
    return {.delimiter = ';', .columns = {.x = "X", .y = "Y", .pressure = "P", .time = "T", .pen = "EventType"},
            .pen_down = {"1"}, .unit = TimeUnit::kMilliseconds, .y_points_down = true};
  }
  if (format == "txyp") {
    // Screen coordinates, as the tablet exports: y grows downwards.
    return {.delimiter = '\t', .columns = {.x = "X", .y = "Y", .pressure = "P", .time = "T"},
            .pen_from_pressure = true, .unit = TimeUnit::kMilliseconds, .y_points_down = true,
            .skips_bang_lines = true};
  }
  if (!options.columns) fail(source, "a mapped table needs its columns (--columns x=X,y=Y[,pressure=P,time=T,pen=COLUMN])");
  return {.delimiter = options.delimiter, .columns = *options.columns, .pen_down = options.pen_down};
}

bool same_name(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
    return std::tolower(static_cast<unsigned char>(l)) == std::tolower(static_cast<unsigned char>(r));
  });
}

struct Column {
  std::string name;
  std::size_t index = 0;
};

std::optional<Column> find_column(const CsvTable& table, const std::string& name, const std::string& source) {
  if (name.empty()) return std::nullopt;
  const auto& names = table.column_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (same_name(names[i], name)) return Column{name, i};
  }
  std::string known;
  for (const std::string& n : names) known += (known.empty() ? "" : ", ") + quote_value(n);
  fail_at_line(source, 1, "expected a column named " + quote_value(name) + " in the header (it has " +
                              (known.empty() ? std::string("no names") : known) + ")");
}

RecordedTrial read_tablet_table(const std::filesystem::path& path, std::string_view format, const ImportOptions& options) {
  const std::string source_path = path.string();
  const TableLayout layout = layout_of(format, source_path, options);
  CsvTable table{CsvReader(path, layout.delimiter)};
  const std::string& source = table.source_name();
  if (!table.has_header()) fail(source, "the table is empty: expected a header naming its columns");
  const Column x = *find_column(table, layout.columns.x, source);
  const Column y = *find_column(table, layout.columns.y, source);
  const std::optional<Column> pressure = find_column(table, layout.columns.pressure, source);
  const std::optional<Column> time = find_column(table, layout.columns.time, source);
  const std::optional<Column> pen = find_column(table, layout.columns.pen, source);

  RecordedTrial trial{.format = std::string(format), .has_pressure = pressure.has_value()};
  const std::uintmax_t file_bytes = file_size_or_zero(path);
  while (table.next_row()) {
    const auto fields = table.row_fields();
    if (layout.skips_bang_lines && !fields.empty() && fields[0].starts_with('!')) continue;
    auto text = [&](const Column& column) -> std::string_view {
      if (column.index >= fields.size()) {
        const std::size_t count = fields.size();
        fail_at_line(source, table.line_number(),
                     "column " + quote_value(column.name) + ": the value is missing (the row has only " +
                         std::to_string(count) + (count == 1 ? " field)" : " fields)"));
      }
      return fields[column.index];
    };
    auto number = [&](const Column& column) {
      const std::string_view value_text = text(column);
      const std::optional<double> value = finite_number(value_text);
      if (!value) {
        fail_at_line(source, table.line_number(),
                     "column " + quote_value(column.name) + ": " + quote_value(value_text) + " " + why_not_a_number(value_text));
      }
      return *value;
    };
    RecordedSample sample{.x = number(x), .y = number(y)};
    if (pressure) sample.pressure = number(*pressure);
    if (time) sample.time = number(*time);
    if (pen) {
      std::string_view state = text(*pen);
      while (!state.empty() && state.front() == ' ') state.remove_prefix(1);
      while (!state.empty() && state.back() == ' ') state.remove_suffix(1);
      sample.on_surface = std::find(layout.pen_down.begin(), layout.pen_down.end(), state) != layout.pen_down.end();
    } else if (layout.pen_from_pressure) {
      sample.on_surface = sample.pressure > 0;
    }
    if (time && trial.time_back_line == 0 && !trial.samples.empty() && sample.time < trial.samples.back().time) {
      trial.time_back_line = table.line_number();
    }
    trial.samples.push_back(sample);
    if (trial.samples.size() == kSamplesBeforeReserve) reserve_for_file(trial.samples, table.consumed_bytes(), file_bytes);
  }
  finish_recording(trial, source, {.recorded = time.has_value(), .unit = layout.unit}, layout.y_points_down, options);
  return trial;
}

}  // namespace

RecordedTrial read_tablet_csv(const std::filesystem::path& path, const ImportOptions& options) {
  return read_tablet_table(path, "tablet-csv", options);
}

RecordedTrial read_txyp(const std::filesystem::path& path, const ImportOptions& options) {
  return read_tablet_table(path, "txyp", options);
}

RecordedTrial read_mapped_table(const std::filesystem::path& path, const ImportOptions& options) {
  return read_tablet_table(path, "table", options);
}

}  // namespace vovirido::readers
