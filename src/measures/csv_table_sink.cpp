#include "measures/csv_table_sink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/number_text.h"

namespace vovirido::measures {
namespace {

// Written to the stream in blocks of about this size.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// A part's block to begin with; it grows to hold the part's rows.
constexpr std::size_t kPartBytes = std::size_t{1} << 16;

// Whether a field must be quoted: it holds a comma, a quote or a line break.
bool needs_quotes(std::string_view cell) {
  for (const char c : cell) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

CsvTableSink::CsvTableSink(std::ostream& out, bool spreadsheet_safe)
    : out_(&out), spreadsheet_safe_(spreadsheet_safe), buffer_(kBlockBytes, '\0') {}

CsvTableSink::CsvTableSink(bool spreadsheet_safe)
    : out_(nullptr), spreadsheet_safe_(spreadsheet_safe), buffer_(kPartBytes, '\0') {}

CsvTableSink::~CsvTableSink() { flush(); }

void CsvTableSink::flush() {
  if (!out_) return;  // a part keeps its rows for append_part
  out_->write(buffer_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

char* CsvTableSink::room(std::size_t bytes) {
  if (used_ + bytes > buffer_.size()) {
    flush();
    if (used_ + bytes > buffer_.size()) buffer_.resize(std::max(used_ + bytes, buffer_.size() * 2));
  }
  return buffer_.data() + used_;
}

std::unique_ptr<TableSink> CsvTableSink::new_part() const {
  return std::unique_ptr<TableSink>(new CsvTableSink(spreadsheet_safe_));
}

void CsvTableSink::append_part(TableSink& part) {
  auto& rows = dynamic_cast<CsvTableSink&>(part);
  if (out_) {
    // A part is a block of its own: to the stream as it is, without a copy into this one.
    flush();
    out_->write(rows.buffer_.data(), static_cast<std::streamsize>(rows.used_));
  } else {
    std::memcpy(room(rows.used_), rows.buffer_.data(), rows.used_);
    used_ += rows.used_;
  }
  rows.used_ = 0;
  rows.row_started_ = false;
}

void CsvTableSink::separate() {
  if (row_started_) *room(1) = ',', ++used_;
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
  if (!needs_quotes(cell)) {
    std::memcpy(room(cell.size()), cell.data(), cell.size());
    used_ += cell.size();
    return;
  }
  char* out = room(cell.size() * 2 + 2);  // every character a quote, and the two around
  char* const first = out;
  *out++ = '"';
  for (char c : cell) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  used_ += static_cast<std::size_t>(out - first);
}

void CsvTableSink::number(double cell) {
  char* out = room(kTableNumberChars + 1);  // the separator and the number
  if (row_started_) *out++ = ',';
  row_started_ = true;
  if (std::isfinite(cell)) out = write_table_number(cell, out);
  used_ = static_cast<std::size_t>(out - buffer_.data());
}

void CsvTableSink::numbers(std::span<const double> cells) {
  char* out = room(cells.size() * (kTableNumberChars + 1));  // room for the whole run at once
  for (const double cell : cells) {
    if (row_started_) *out++ = ',';
    row_started_ = true;
    if (std::isfinite(cell)) out = write_table_number(cell, out);
  }
  used_ = static_cast<std::size_t>(out - buffer_.data());
}

void CsvTableSink::exact_number(double cell) {
  separate();
  if (std::isfinite(cell)) write_field(shortest_text(cell));
}

void CsvTableSink::missing_text() { separate(); }

void CsvTableSink::end_row() {
  *room(1) = '\n';
  ++used_;
  row_started_ = false;
}

}  // namespace vovirido::measures
