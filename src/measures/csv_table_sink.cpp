#include "measures/csv_table_sink.h"

#include <cmath>
#include <string>

#include "base/number_text.h"

namespace vovirido::measures {

void CsvTableSink::separate() {
  if (row_started_) out_.put(',');
  row_started_ = true;
}

void CsvTableSink::columns(const std::vector<std::string>& names) {
  for (const std::string& name : names) text(name);
  end_row();
}

void CsvTableSink::text(std::string_view cell) {
  separate();
  if (spreadsheet_safe_ && !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) {
    write_field("'" + std::string(cell));
    return;
  }
  write_field(cell);
}

void CsvTableSink::write_field(std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out_ << cell;
    return;
  }
  out_.put('"');
  for (char c : cell) {
    if (c == '"') out_.put('"');
    out_.put(c);
  }
  out_.put('"');
}

void CsvTableSink::number(double cell) {
  separate();
  if (std::isfinite(cell)) out_ << table_number_text(cell);
}

void CsvTableSink::exact_number(double cell) {
  separate();
  if (std::isfinite(cell)) out_ << shortest_text(cell);
}

void CsvTableSink::missing_text() { separate(); }

void CsvTableSink::end_row() {
  out_.put('\n');
  row_started_ = false;
}

}  // namespace vovirido::measures
