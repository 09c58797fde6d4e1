// CSV reader: the same text read from memory (at once or in small chunks) and from a file
// gives the same records, line numbers and failures as a plain, unbuffered reading of the
// dialect written out below.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/csv_reader.h"
#include "fuzz_support.h"

namespace {

using vovirido::CsvFileError;
using vovirido::CsvReader;
using vovirido::CsvTable;

struct Record {
  std::size_t line = 0;
  std::vector<std::string> fields;
  bool operator==(const Record&) const = default;
};

// What a reading gives: the records before any failure, and whether it failed.
struct Reading {
  std::vector<Record> records;
  bool failed = false;
  bool operator==(const Reading&) const = default;
};

// Decodes code point by code point, independently of the reader's own check.
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    std::uint32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The dialect, one character at a time over the whole text.
Reading reference_reading(std::string_view text) {
  Reading reading;
  std::size_t p = 0;
  std::size_t line = 1;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") p = 3;
  const auto at_break = [&](std::size_t i) { return text[i] == '\n' || text[i] == '\r'; };
  const auto skip_break = [&](std::size_t& i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
  };
  while (p < text.size()) {
    if (at_break(p)) {  // a line without any character
      skip_break(p);
      continue;
    }
    Record record;
    record.line = line;
    const std::size_t start = p;
    std::size_t breaks_inside = 0;
    for (;;) {
      std::string field;
      if (p < text.size() && text[p] == '"') {
        ++p;
        for (;;) {
          if (p == text.size()) break;
          if (text[p] == '"') {
            if (p + 1 < text.size() && text[p + 1] == '"') {
              field += '"';
              p += 2;
              continue;
            }
            ++p;
            while (p < text.size() && text[p] != ',' && !at_break(p)) field += text[p++];
            break;
          }
          if (text[p] == '\r' || (text[p] == '\n' && (p == 0 || text[p - 1] != '\r'))) ++breaks_inside;
          field += text[p++];
        }
      } else {
        while (p < text.size() && text[p] != ',' && !at_break(p)) field += text[p++];
      }
      record.fields.push_back(std::move(field));
      if (p < text.size() && text[p] == ',') {
        ++p;
        continue;
      }
      break;
    }
    const std::size_t line_after = line + breaks_inside;
    if (p < text.size()) {
      line = line_after;
      skip_break(p);
    } else {
      line = line_after;
    }
    if (!valid_utf8(text.substr(start, p - start))) {
      reading.failed = true;
      return reading;
    }
    reading.records.push_back(std::move(record));
  }
  return reading;
}

Reading read_all(CsvReader reader) {
  Reading reading;
  try {
    while (reader.next_record()) {
      const auto fields = reader.fields();
      FUZZ_CHECK(!fields.empty());
      reading.records.push_back({reader.line_number(), {fields.begin(), fields.end()}});
    }
  } catch (const CsvFileError&) {
    reading.failed = true;
  }
  return reading;
}

// The table view: header, then rows, each field as the reader gave it.
void check_table(std::string_view text, const Reading& expected) {
  try {
    CsvTable table(CsvReader::from_string(std::string(text)));
    std::size_t next = 0;
    if (!expected.records.empty() && expected.records[0].line == 1) {
      FUZZ_CHECK(table.has_header());
      FUZZ_CHECK(table.column_names() == expected.records[0].fields);
      next = 1;
    }
    while (table.next_row()) {
      FUZZ_CHECK(next < expected.records.size());
      const Record& record = expected.records[next++];
      FUZZ_CHECK(table.line_number() == record.line);
      FUZZ_CHECK(table.row_fields().size() == record.fields.size());
      for (std::size_t i = 0; i <= record.fields.size(); ++i) {
        const std::optional<std::string_view> field = table.field(i);
        FUZZ_CHECK(field.has_value() == (i < record.fields.size()));
        if (field) FUZZ_CHECK(*field == record.fields[i]);
      }
      for (const std::string& name : table.column_names()) {
        const auto index = table.column_index(name);
        FUZZ_CHECK(index && table.column_names()[*index] == name);
      }
    }
    FUZZ_CHECK(next == expected.records.size());
  } catch (const CsvFileError&) {
    FUZZ_CHECK(expected.failed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vovirido::fuzzing::MemoryFile file;
  const std::string_view text = vovirido::fuzzing::as_text(data, size);

  const Reading expected = reference_reading(text);
  const Reading from_memory = read_all(CsvReader::from_string(std::string(text)));
  FUZZ_CHECK(from_memory == expected);
  const Reading from_file = read_all(CsvReader(file.write(text)));
  FUZZ_CHECK(from_file == expected);
  // Small chunks put their edges anywhere in a record: the reader resumes where it stopped.
  const std::size_t chunk_size = 1 + size % 8;
  FUZZ_CHECK(read_all(CsvReader::from_string(std::string(text), ',', chunk_size)) == expected);
  FUZZ_CHECK(read_all(CsvReader(file.write(text), ',', chunk_size)) == expected);
  check_table(text, expected);
  return 0;
}
