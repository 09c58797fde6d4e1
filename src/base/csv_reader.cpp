#include "base/csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/c_file.h"

namespace vovirido {
namespace {

// Bytes that end an unquoted field: the delimiter and the line breaks.
struct FieldEndTable {
  bool ends[256] = {};
  explicit constexpr FieldEndTable(char delimiter) {
    ends[static_cast<unsigned char>(delimiter)] = true;
    ends[static_cast<unsigned char>('\r')] = true;
    ends[static_cast<unsigned char>('\n')] = true;
  }
  bool operator()(char c) const { return ends[static_cast<unsigned char>(c)]; }
};

// Line breaks in [first, last): CR, LF and CRLF each count once.
std::size_t count_line_breaks(const char* buffer, std::size_t first, std::size_t last) {
  std::size_t breaks = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (buffer[i] == '\r') {
      ++breaks;
    } else if (buffer[i] == '\n' && (i == 0 || buffer[i - 1] != '\r')) {
      ++breaks;
    }
  }
  return breaks;
}

// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // Plain ASCII is by far the most common: test eight bytes at a time.
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > size) return false;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

// Finds where a record ends in text that arrives in chunks: it remembers how far it looked
// and where it stood (inside quotes, after a quote, after a carriage return), so each byte is
// looked at once however the record is cut into chunks.
class RecordScanner {
 public:
  explicit RecordScanner(char delimiter) : delimiter_(delimiter), ends_field_(delimiter) {}

  enum class Result { kRecord, kNeedMore, kTooWide };

  // Where the record found last ends, relative to the start of the text given to scan().
  struct Record {
    std::size_t text_end = 0;       // end of its fields, before its line break
    std::size_t consumed = 0;       // end of its line break (or of the input)
    std::size_t inner_breaks = 0;   // line breaks inside its quoted fields
    bool ended_by_line_break = false;
  };

  // Scans a record that starts at text[0] (not a line break). `final`: no bytes follow these.
  // After kNeedMore, call again with the same start and more bytes after it. kTooWide: the
  // record has more fields than a reader takes, found before the rest of it is read.
  Result scan(const char* text, std::size_t size, bool final);
  const Record& record() const { return record_; }
  // Of the record found last: whether a field of it is quoted, and else where its delimiters
  // are, which splits it without a second look at its bytes.
  bool has_quoted_field() const { return has_quoted_field_; }
  const std::vector<std::size_t>& delimiters() const { return delimiters_; }

 private:
  enum class Place { kFieldStart, kUnquoted, kQuoted, kAfterQuote, kAfterCr };

  Result finish(std::size_t text_end, std::size_t consumed, bool ended_by_line_break) {
    record_ = {text_end, consumed, inner_breaks_, ended_by_line_break};
    place_ = Place::kFieldStart;
    scanned_ = 0;
    inner_breaks_ = 0;
    return Result::kRecord;
  }

  char delimiter_;
  FieldEndTable ends_field_;
  Place place_ = Place::kFieldStart;
  std::size_t scanned_ = 0;       // bytes looked at so far
  std::size_t inner_breaks_ = 0;
  std::size_t text_end_ = 0;      // where the fields ended, once a carriage return was seen
  bool has_quoted_field_ = false;
  std::vector<std::size_t> delimiters_;
  Record record_;
};

RecordScanner::Result RecordScanner::scan(const char* text, std::size_t size, bool final) {
  std::size_t p = scanned_;
  if (p == 0) {
    has_quoted_field_ = false;
    delimiters_.clear();
  }
  for (;;) {
    switch (place_) {
      case Place::kFieldStart:
        if (p == size) break;
        if (text[p] == '"') {
          ++p;
          has_quoted_field_ = true;
          place_ = Place::kQuoted;
          continue;
        }
        place_ = Place::kUnquoted;
        continue;
      case Place::kUnquoted:
        while (p < size && !ends_field_(text[p])) ++p;
        if (p == size) break;
        if (text[p] == delimiter_) {
          if (delimiters_.size() + 1 >= CsvReader::kMostFields) return Result::kTooWide;
          delimiters_.push_back(p++);
          place_ = Place::kFieldStart;
          continue;
        }
        if (text[p] == '\n') return finish(p, p + 1, true);
        text_end_ = p++;
        place_ = Place::kAfterCr;
        continue;
      case Place::kAfterCr:  // a CR ends the record; a LF right after it belongs to it
        if (p == size) break;
        return finish(text_end_, text[p] == '\n' ? p + 1 : p, true);
      case Place::kQuoted: {
        const void* found = std::memchr(text + p, '"', size - p);
        const std::size_t quote = found ? static_cast<const char*>(found) - text : size;
        inner_breaks_ += count_line_breaks(text, p, quote);
        p = quote;
        if (p == size) break;
        ++p;
        place_ = Place::kAfterQuote;
        continue;
      }
      case Place::kAfterQuote:  // closing the field, or the first of a doubled quote
        if (p == size) break;
        if (text[p] == '"') {
          ++p;
          place_ = Place::kQuoted;
        } else {
          place_ = Place::kUnquoted;  // text after the closing quote joins the field
        }
        continue;
    }
    // Out of bytes.
    if (!final) {
      scanned_ = p;
      return Result::kNeedMore;
    }
    if (place_ == Place::kAfterCr) return finish(text_end_, size, true);
    return finish(size, size, false);  // the input ends without a line break, or inside quotes
  }
}

// Splits one complete record (without its line break) into fields. Quoted fields with a
// doubled quote or text after the closing quote are unescaped into `scratch`, whose room was
// made beforehand, so that views into it stay valid.
void split_fields(std::string_view record, char delimiter, std::vector<std::string_view>& fields, std::string& scratch) {
  const char* const text = record.data();
  const std::size_t size = record.size();
  std::size_t p = 0;
  for (;;) {
    if (p < size && text[p] == '"') {
      ++p;
      std::size_t segment = p;  // start of text not yet copied to scratch
      std::size_t content_end = size;
      bool in_scratch = false;
      const std::size_t scratch_start = scratch.size();
      for (;;) {
        const void* found = std::memchr(text + p, '"', size - p);
        if (found == nullptr) {
          p = size;  // the input ended inside quotes: so do the field and the record
          break;
        }
        const std::size_t quote = static_cast<const char*>(found) - text;
        if (quote + 1 < size && text[quote + 1] == '"') {
          // "" stands for one quote: keep the text up to and including the first of them.
          scratch.append(text + segment, quote + 1 - segment);
          in_scratch = true;
          segment = quote + 2;
          p = quote + 2;
          continue;
        }
        content_end = quote;
        p = quote + 1;
        break;
      }
      // Characters after the closing quote, up to the next delimiter, join the field.
      const std::size_t tail_start = p;
      while (p < size && text[p] != delimiter) ++p;
      if (in_scratch || p != tail_start) {
        scratch.append(text + segment, content_end - segment);
        scratch.append(text + tail_start, p - tail_start);
        fields.emplace_back(scratch.data() + scratch_start, scratch.size() - scratch_start);
      } else {
        fields.emplace_back(text + segment, content_end - segment);
      }
    } else {
      // Fields are short: a plain loop costs less than a call to memchr for each.
      const std::size_t field_start = p;
      while (p < size && text[p] != delimiter) ++p;
      fields.emplace_back(text + field_start, p - field_start);
    }
    if (p == size) return;
    ++p;  // the delimiter
  }
}

}  // namespace

struct CsvReader::State {
  CFile file;  // null when reading from memory
  std::string source_name;
  std::string buffer;
  std::size_t chunk_size = CsvReader::kDefaultChunkSize;
  std::string unread_text;  // text in memory not yet handed to the buffer (chunked reading)
  std::size_t unread_from = 0;
  std::uintmax_t file_bytes_left = UINTMAX_MAX;  // of a file's byte range; the rest of the file else
  std::size_t begin = 0;  // first byte not yet consumed
  std::size_t end = 0;    // end of the bytes read so far
  std::uintmax_t buffer_offset = 0;  // offset in the input of buffer[0]
  bool eof = false;
  bool at_start = true;   // the byte-order mark is looked for once
  bool had_content = false;
  bool had_quoted_field = false;
  std::size_t line = 1;   // physical line of buffer[begin]
  std::size_t record_line = 0;
  std::size_t record_last_line = 0;
  std::vector<std::string_view> fields;
  std::string scratch;    // unescaped quoted fields of the current record
  char delimiter = ',';
  RecordScanner scanner{','};

  void set_delimiter(char c) {
    if (c == '"' || c == '\r' || c == '\n') throw std::invalid_argument("A CSV delimiter cannot be a quote or a line break");
    delimiter = c;
    scanner = RecordScanner(c);
  }

  enum class Parse { kRecord, kNeedMore, kEnd };

  void refill();
  Parse parse_record();
};

void CsvReader::State::refill() {
  if (!file && unread_from == unread_text.size()) {
    eof = true;
    return;
  }
  // Keep the unfinished record; grow when it leaves no room for a chunk.
  const std::size_t kept = end - begin;
  if (begin > 0 && kept > 0) std::memmove(buffer.data(), buffer.data() + begin, kept);
  buffer_offset += begin;
  begin = 0;
  end = kept;
  if (buffer.size() < end + chunk_size) buffer.resize(std::max(end + chunk_size, 2 * buffer.size()));
  if (!file) {
    const std::size_t got = std::min(chunk_size, unread_text.size() - unread_from);
    std::memcpy(buffer.data() + end, unread_text.data() + unread_from, got);
    unread_from += got;
    end += got;
    return;
  }
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(chunk_size, file_bytes_left));
  const std::size_t got = wanted == 0 ? 0 : std::fread(buffer.data() + end, 1, wanted, file.get());
  end += got;
  file_bytes_left -= got;
  if (got == 0) {
    if (std::ferror(file.get())) {
      const int error = errno;
      throw CsvFileError("Cannot read '" + source_name + "': " + std::strerror(error), error);
    }
    eof = true;
  }
}

CsvReader::State::Parse CsvReader::State::parse_record() {
  if (at_start) {
    if (end - begin < 3 && !eof) return Parse::kNeedMore;
    // A byte-order mark is an encoding marker, not text of the first field.
    if (end - begin >= 3 && std::memcmp(buffer.data() + begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
    at_start = false;
    had_content = end > begin;
  }
  const char* buf = buffer.data();

  // Lines without any character are skipped; they are committed at once.
  for (;;) {
    if (begin == end) return eof ? Parse::kEnd : Parse::kNeedMore;
    const char c = buf[begin];
    if (c == '\n') {
      ++begin;
      ++line;
    } else if (c == '\r') {
      if (begin + 1 == end && !eof) return Parse::kNeedMore;
      ++begin;
      ++line;
      if (begin < end && buf[begin] == '\n') ++begin;
    } else {
      break;
    }
  }

  const RecordScanner::Result scanned = scanner.scan(buf + begin, end - begin, eof);
  if (scanned == RecordScanner::Result::kNeedMore) return Parse::kNeedMore;
  if (scanned == RecordScanner::Result::kTooWide) {
    throw CsvFileError(source_name + ", line " + std::to_string(line) + ": the line has more than " +
                       std::to_string(CsvReader::kMostFields) + " fields");
  }
  const RecordScanner::Record& found = scanner.record();
  const std::string_view whole(buf + begin, found.consumed);
  record_line = line;
  record_last_line = line + found.inner_breaks;
  if (!is_valid_utf8(whole)) {
    throw CsvFileError(source_name + ", line " + std::to_string(record_line) + ": the text is not valid UTF-8");
  }
  fields.clear();
  scratch.clear();
  if (scanner.has_quoted_field()) {
    had_quoted_field = true;
    // Unescaped text is never longer than its raw text, so views into scratch stay valid.
    scratch.reserve(found.text_end);
    split_fields(whole.substr(0, found.text_end), delimiter, fields, scratch);
  } else {
    std::size_t field_start = 0;
    for (const std::size_t at : scanner.delimiters()) {
      fields.emplace_back(whole.data() + field_start, at - field_start);
      field_start = at + 1;
    }
    fields.emplace_back(whole.data() + field_start, found.text_end - field_start);
  }
  line += found.inner_breaks + (found.ended_by_line_break ? 1 : 0);
  begin += found.consumed;
  return Parse::kRecord;
}

CsvReader::CsvReader() : state_(std::make_unique<State>()) {}

CsvReader::CsvReader(const std::filesystem::path& path, char delimiter, std::size_t chunk_size) : CsvReader() {
  state_->set_delimiter(delimiter);
  state_->chunk_size = std::max<std::size_t>(chunk_size, 1);
  state_->source_name = path.string();
  errno = 0;
  state_->file.reset(std::fopen(path.c_str(), "rb"));
  if (!state_->file) {
    const int error = errno;
    throw CsvFileError("Cannot open '" + state_->source_name + "': " +
                       (error != 0 ? std::strerror(error) : "unknown reason"), error);
  }
  // The reader keeps its own buffer; a second one inside stdio would only copy.
  std::setvbuf(state_->file.get(), nullptr, _IONBF, 0);
}

CsvReader::CsvReader(const std::filesystem::path& path, char delimiter, ByteRange range)
    : CsvReader(path, delimiter, kDefaultChunkSize) {
  State& state = *state_;
  if (range.end < range.first) throw std::invalid_argument("A byte range cannot end before it begins");
  if (range.first > 0) {
    if (fseeko(state.file.get(), static_cast<off_t>(range.first), SEEK_SET) != 0) {
      const int error = errno;
      throw CsvFileError("Cannot read '" + state.source_name + "': " + std::strerror(error), error);
    }
    state.at_start = false;  // the mark belongs to the file's start only
    state.had_content = true;
  }
  state.file_bytes_left = range.end - range.first;
}

CsvReader CsvReader::from_string(std::string text, char delimiter, std::size_t chunk_size, std::string source_name) {
  CsvReader reader;
  State& state = *reader.state_;
  state.set_delimiter(delimiter);
  state.source_name = std::move(source_name);
  if (chunk_size == 0) {
    state.buffer = std::move(text);
    state.end = state.buffer.size();
    state.eof = true;
  } else {
    state.chunk_size = chunk_size;
    state.unread_text = std::move(text);
  }
  return reader;
}

CsvReader::~CsvReader() = default;
CsvReader::CsvReader(CsvReader&&) noexcept = default;
CsvReader& CsvReader::operator=(CsvReader&&) noexcept = default;

bool CsvReader::next_record() {
  for (;;) {
    switch (state_->parse_record()) {
      case State::Parse::kRecord:
        return true;
      case State::Parse::kEnd:
        state_->fields.clear();
        state_->file.reset();  // closed as soon as everything is read
        return false;
      case State::Parse::kNeedMore:
        state_->refill();
        break;
    }
  }
}

std::span<const std::string_view> CsvReader::fields() const { return state_->fields; }

std::size_t CsvReader::line_number() const { return state_->record_line; }

std::size_t CsvReader::last_line_number() const { return state_->record_last_line; }

std::uintmax_t CsvReader::consumed_bytes() const { return state_->buffer_offset + state_->begin; }

const std::string& CsvReader::source_name() const { return state_->source_name; }

bool CsvReader::had_content() const { return state_->had_content; }

bool CsvReader::had_quoted_field() const { return state_->had_quoted_field; }

CsvTable::CsvTable(CsvReader reader) : reader_(std::move(reader)) {
  if (!reader_.next_record()) {
    // Only empty lines: the first of them is a header without names.
    has_header_ = reader_.had_content();
    return;
  }
  has_header_ = true;
  if (reader_.line_number() > 1) {
    // The first line was empty: a header without names; this record is the first row.
    pending_row_ = true;
    return;
  }
  names_.assign(reader_.fields().begin(), reader_.fields().end());
}

bool CsvTable::has_header() const { return has_header_; }

const std::vector<std::string>& CsvTable::column_names() const { return names_; }

std::optional<std::size_t> CsvTable::column_index(std::string_view name) const {
  for (std::size_t i = names_.size(); i-- > 0;) {
    if (names_[i] == name) return i;
  }
  return std::nullopt;
}

bool CsvTable::next_row() {
  if (pending_row_) {
    pending_row_ = false;
    return true;
  }
  if (!has_header_) return false;
  return reader_.next_record();
}

std::optional<std::string_view> CsvTable::field(std::size_t column) const {
  const auto fields = reader_.fields();
  if (column >= fields.size()) return std::nullopt;
  return fields[column];
}

std::span<const std::string_view> CsvTable::row_fields() const { return reader_.fields(); }

std::size_t CsvTable::line_number() const { return reader_.line_number(); }

std::size_t CsvTable::last_line_number() const { return reader_.last_line_number(); }

std::uintmax_t CsvTable::consumed_bytes() const { return reader_.consumed_bytes(); }

const std::string& CsvTable::source_name() const { return reader_.source_name(); }

}  // namespace vovirido
