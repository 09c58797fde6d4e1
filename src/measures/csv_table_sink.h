#pragma once
// A table written as CSV: comma-separated, numbers to 15 digits (table_number_text) but the
// times of segments in their shortest exact text, missing values as empty cells, fields
// quoted only when they hold a comma, quote or line break.
// Text is written as it is, for R and pandas; `spreadsheet_safe` writes a text cell that a
// spreadsheet would run as a formula (=, +, -, @, a tab or a carriage return first) after an
// apostrophe, which spreadsheets show it behind. The cells are written straight into a block
// of memory, numbers included, and the stream gets a whole block at a time (a table per
// sample holds millions of cells): flush() or the sink's end hands over the rest. A part
// (new_part) gathers its rows in memory, on another thread, until append_part writes them.

#include <ostream>
#include <string>

#include "measures/measure_table.h"

namespace vovirido::measures {

class CsvTableSink : public TableSink {
 public:
  explicit CsvTableSink(std::ostream& out, bool spreadsheet_safe = false);
  ~CsvTableSink() override;
  CsvTableSink(const CsvTableSink&) = delete;
  CsvTableSink& operator=(const CsvTableSink&) = delete;

  void columns(const std::vector<std::string>& names) override;
  void text(std::string_view cell) override;
  void number(double cell) override;
  void numbers(std::span<const double> cells) override;
  void exact_number(double cell) override;  // the shortest text that reads back to it
  void missing_text() override;
  void end_row() override;
  std::unique_ptr<TableSink> new_part() const override;
  void append_part(TableSink& part) override;  // `part` from new_part
  // Writes what is gathered to the stream.
  void flush();

 private:
  // Where `bytes` more can be written, flushing the block first when it has no room left.
  char* room(std::size_t bytes);
  void separate();
  void write_field(std::string_view cell);
  explicit CsvTableSink(bool spreadsheet_safe);  // a part: no stream, the block grows
  std::ostream* out_;
  bool spreadsheet_safe_ = false;
  std::string buffer_;   // the block, of its full size
  std::size_t used_ = 0;  // bytes of it written
  bool row_started_ = false;
};

}  // namespace vovirido::measures
