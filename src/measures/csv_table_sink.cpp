#include "measures/csv_table_sink.h"

#include <cmath>
#include <string>

#include "base/number_text.h"

namespace vovirido::measures {
namespace {

// Written to the stream in blocks of about this size.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

CsvTableSink::CsvTableSink(std::ostream& out, bool spreadsheet_safe) : out_(out), spreadsheet_safe_(spreadsheet_safe) {
  buffer_.reserve(kBlockBytes + 4096);
}

CsvTableSink::~CsvTableSink() { flush(); }

void CsvTableSink::flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void CsvTableSink::separate() {
  if (row_started_) buffer_.push_back(',');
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
    buffer_.append(cell);
    return;
  }
  buffer_.push_back('"');
  for (char c : cell) {
    if (c == '"') buffer_.push_back('"');
    buffer_.push_back(c);
  }
  buffer_.push_back('"');
}

void CsvTableSink::number(double cell) {
  separate();
  if (!std::isfinite(cell)) return;
  char digits[kTableNumberChars];
  buffer_.append(digits, write_table_number(cell, digits));
}

void CsvTableSink::exact_number(double cell) {
  separate();
  if (std::isfinite(cell)) buffer_.append(shortest_text(cell));
}

void CsvTableSink::missing_text() { separate(); }

void CsvTableSink::end_row() {
  buffer_.push_back('\n');
  row_started_ = false;
  if (buffer_.size() >= kBlockBytes) flush();
}

}  // namespace vovirido::measures
