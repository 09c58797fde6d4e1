// Curious / MindLogger drawing exports: a comma-separated table with the columns line_number,
// x, y, UTC_Timestamp (ms since 1970) and seconds (from the start of the drawing), in any
// order. Each line_number is one pen-down run; the app records no pressure, so every sample
// is full ink. Canvas coordinates: y grows downwards.
#include <algorithm>
#include <cctype>
#include <optional>

#include "base/csv_reader.h"
#include "base/text_edits.h"
#include "readers/reader_support.h"

namespace vovirido::readers {
namespace {

// Only the header's name `a` is trimmed; `b` must come without surrounding blanks, as the literals
// passed here do. The four-iterator std::equal also compares lengths, so " Seconds " matches
// "seconds" while "second" does not. The casts to unsigned char keep std::tolower defined for
// bytes above 127.
bool same_name(std::string_view a, std::string_view b) {
  a = trimmed(a);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
    return std::tolower(static_cast<unsigned char>(l)) == std::tolower(static_cast<unsigned char>(r));
  });
}

// When a header repeats a name, the leftmost column wins.
std::optional<std::size_t> column(const CsvTable& table, std::string_view name) {
  const auto& names = table.column_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (same_name(names[i], name)) return i;
  }
  return std::nullopt;
}

}  // namespace

RecordedTrial read_curious(const std::filesystem::path& path, const ImportOptions& options) {
  CsvTable table{CsvReader(path, ',')};
  const std::string& source = table.source_name();
  if (!table.has_header()) fail(source, "the table is empty: expected a header with line_number, x, y and seconds");
  // Turns a missing column into an error placed at the header line. The dereference at its end
  // relies on fail_at_line not returning.
  const auto needed = [&](std::string_view name) {
    const std::optional<std::size_t> index = column(table, name);
    if (!index) {
      fail_at_line(source, 1, "expected a column named " + quote_value(name) +
                                  " in the header (a drawing export has line_number, x, y, UTC_Timestamp, seconds)");
    }
    return *index;
  };
  const std::size_t line = needed("line_number");
  const std::size_t x = needed("x");
  const std::size_t y = needed("y");
  // Times from the start of the drawing; the clock time when they are missing.
  const std::optional<std::size_t> seconds = column(table, "seconds");
  // UTC_Timestamp is required only without a seconds column, and is ignored when both are there.
  // The unit given to finish_recording below hangs on the same test, so the two must change
  // together.
  const std::size_t time = seconds ? *seconds : needed("UTC_Timestamp");

  RecordedTrial trial{.format = "curious", .has_pressure = false};
  const std::uintmax_t file_bytes = file_size_or_zero(path);
  // Being optional tells "no row yet" from an empty label, so the first row starts a run whatever
  // its line_number holds.
  std::optional<std::string> run;
  while (table.next_row()) {
    const auto fields = table.row_fields();
    // Column positions come from the header, so a shorter row has to be caught before it is
    // indexed: position 3 in a row of 3 fields fails here.
    const auto text = [&](std::size_t index, std::string_view name) {
      if (index >= fields.size()) {
        fail_at_line(source, table.line_number(),
                     "column " + quote_value(name) + ": the value is missing (the row has only " +
                         std::to_string(fields.size()) + (fields.size() == 1 ? " field)" : " fields)"));
      }
      return trimmed(fields[index]);
    };
    const auto number = [&](std::size_t index, std::string_view name) {
      const std::string_view value_text = text(index, name);
      const std::optional<double> value = finite_number(value_text);
      if (!value) {
        fail_at_line(source, table.line_number(),
                     "column " + quote_value(name) + ": " + quote_value(value_text) + " " + why_not_a_number(value_text));
      }
      return *value;
    };
    // The braces evaluate in order, so a row with several bad fields is reported for x first, then
    // y, then the time.
    const RecordedSample sample{.x = number(x, "x"), .y = number(y, "y"),
                                .time = number(time, seconds ? "seconds" : "UTC_Timestamp")};
    const std::string_view line_number = text(line, "line_number");
    // Labels are compared as text and only with the row before: 0, 0, 1, 1, 0 makes three runs,
    // the last one separate from the first.
    const bool starts_run = !run || *run != line_number;
    if (starts_run) run = std::string(line_number);
    add_run_sample(trial, sample, starts_run);
    // The equality keeps the reservation to the moment this count is reached, when the bytes
    // consumed so far can be set against the file's size.
    if (trial.samples.size() == kSamplesBeforeReserve) reserve_for_file(trial.samples, table.consumed_bytes(), file_bytes);
  }
  // A header without rows gets here too, with no samples in the trial.
  finish_recording(trial, source,
                   {.recorded = true, .unit = seconds ? TimeUnit::kSeconds : TimeUnit::kMilliseconds}, true, options);
  return trial;
}

}  // namespace vovirido::readers
