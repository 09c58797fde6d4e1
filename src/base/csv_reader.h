#pragma once
// The one CSV reader of the system: point files, trials.csv and raw trajectory files.
//
// Dialect:
//  - a record ends at LF, CR or CRLF;
//  - fields are separated by commas (or another delimiter chosen when the reader is made); a field is quoted only when '"' is its very first
//    character; inside quotes commas and line breaks belong to the field and "" is one '"';
//    after the closing quote, characters up to the next comma are appended to the field;
//    outside a quoted field '"' is an ordinary character; a file ending inside quotes ends
//    the field and the record there;
//  - white space is never trimmed;
//  - a line without any character is skipped (it still counts as a physical line);
//  - a UTF-8 byte-order mark at the very start of the input is dropped;
//  - the text must be UTF-8: a record with other bytes raises CsvFileError naming its line;
//  - a record has at most kMostFields fields: a wider one raises CsvFileError naming its line.
//
// The input is read in chunks, so memory stays bounded by the longest record.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vovirido {

// Raised when a file cannot be opened or read; the message names the path and the reason.
class CsvFileError : public std::runtime_error {
 public:
  // error_number: the system's errno when the system refused, else 0 (the content is not text).
  explicit CsvFileError(const std::string& message, int error_number = 0)
      : std::runtime_error(message), error_number_(error_number) {}
  int error_number() const { return error_number_; }

 private:
  int error_number_;
};

class CsvReader {
 public:
  // Bytes read from a file at a time.
  static constexpr std::size_t kDefaultChunkSize = 256 * 1024;
  // Fields one record may have: wider records (a header or row of millions of delimiters)
  // are refused before they are held in memory.
  static constexpr std::size_t kMostFields = 100000;

  // Opens a file; throws CsvFileError naming the path and the reason when it cannot.
  // The delimiter may be any byte but '"', CR and LF (std::invalid_argument otherwise).
  // chunk_size: bytes read at a time (at least 1); records may be longer.
  explicit CsvReader(const std::filesystem::path& path, char delimiter = ',', std::size_t chunk_size = kDefaultChunkSize);
  // The bytes [first, end) of a file, read as an input of their own (a part of a large file
  // read on a thread of its own): its lines count from 1 at `first`, and a byte-order mark is
  // looked for only at the file's very start. Its records are the file's own when `first`
  // begins a line and no record of the file before it has a quoted field.
  struct ByteRange {
    std::uintmax_t first = 0, end = 0;
  };
  CsvReader(const std::filesystem::path& path, char delimiter, ByteRange range);
  // Reads from text already in memory (tests, fuzzing): all at once, or chunk_size bytes at a
  // time as from a file when chunk_size is not 0. `source_name` names the text in messages.
  static CsvReader from_string(std::string text, char delimiter = ',', std::size_t chunk_size = 0,
                               std::string source_name = "<string>");
  ~CsvReader();
  CsvReader(CsvReader&&) noexcept;
  CsvReader& operator=(CsvReader&&) noexcept;

  // Advances to the next record. Returns false at the end of the input.
  // Throws CsvFileError when reading the file fails.
  bool next_record();

  // Fields of the current record. Views stay valid until the next call to next_record.
  std::span<const std::string_view> fields() const;

  // Physical line (from 1) on which the current record starts. Skipped empty lines and
  // line breaks inside quoted fields count as lines.
  std::size_t line_number() const;
  // Physical line on which the current record ends: later than line_number() when a quoted
  // field holds line breaks.
  std::size_t last_line_number() const;

  // Bytes of the input up to the end of the current record (with its line break).
  std::uintmax_t consumed_bytes() const;

  // Name of the input, for messages (the path, or "<string>").
  const std::string& source_name() const;

  // Whether the input holds any byte besides a byte-order mark; known after the first
  // call to next_record. Tells an empty input from one of empty lines only.
  bool had_content() const;

  // Whether any record read so far had a quoted field (whose line breaks are its own).
  bool had_quoted_field() const;

 private:
  CsvReader();
  struct State;
  std::unique_ptr<State> state_;
};

// A table with a header: the first record names the columns.
class CsvTable {
 public:
  // Reads the header at once. An empty input has no header (has_header() false); an empty
  // first line is a header without names.
  explicit CsvTable(CsvReader reader);

  bool has_header() const;
  const std::vector<std::string>& column_names() const;
  // Index of the column of this name; when a name repeats, the last such column.
  std::optional<std::size_t> column_index(std::string_view name) const;

  // Advances to the next data row. False at the end of the input.
  bool next_row();
  // The row's field of a column index, or nullopt when the row is shorter.
  std::optional<std::string_view> field(std::size_t column) const;
  std::span<const std::string_view> row_fields() const;
  std::size_t line_number() const;
  std::size_t last_line_number() const;
  std::uintmax_t consumed_bytes() const;
  const std::string& source_name() const;

 private:
  CsvReader reader_;
  bool has_header_ = false;
  std::vector<std::string> names_;
  bool pending_row_ = false;  // the record read as header was already the first row
};

}  // namespace vovirido
