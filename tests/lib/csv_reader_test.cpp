#include "base/csv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace vovirido {
namespace {

struct Record {
  std::size_t line;
  std::vector<std::string> fields;
  std::size_t last_line = 0;  // 0: the same as line
  friend bool operator==(const Record&, const Record&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Record& r) {
    out << "line " << r.line;
    if (r.last_line != 0) out << "-" << r.last_line;
    out << ":";
    for (const auto& f : r.fields) out << " [" << testing::PrintToString(f) << "]";
    return out;
  }
};

std::vector<Record> read_all(CsvReader reader) {
  std::vector<Record> records;
  while (reader.next_record()) {
    const std::size_t last_line = reader.last_line_number() == reader.line_number() ? 0 : reader.last_line_number();
    records.push_back({reader.line_number(), {reader.fields().begin(), reader.fields().end()}, last_line});
  }
  return records;
}

std::vector<Record> read_text(const std::string& text, std::size_t chunk_size = 0) {
  return read_all(CsvReader::from_string(text, ',', chunk_size));
}

class TempDir : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps the folder apart from the same test run at the same time by
    // another build of the project (another build type, another checkout).
    dir_ = std::filesystem::temp_directory_path() / ("vovirido_csv_test_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write_file(const std::string& name, const std::string& content) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path dir_;
};

struct DialectCase {
  std::string name;
  std::string text;
  std::vector<Record> records;
};

void PrintTo(const DialectCase& c, std::ostream* out) { *out << c.name; }

// Each case is read whole, and in chunks of 1 to 8 bytes, so that every place in a record
// (inside quotes, after a quote, after a carriage return, in a byte-order mark) meets a chunk
// edge. Chunk size 0: the text in memory at once and the file in the reader's own chunks.
class CsvDialect : public TempDir, public testing::WithParamInterface<std::tuple<DialectCase, std::size_t>> {};

TEST_P(CsvDialect, ReadsRecordsAndLines) {
  const auto& [dialect, chunk_size] = GetParam();
  EXPECT_EQ(read_text(dialect.text, chunk_size), dialect.records);
  // A file gives the same records as text in memory.
  const auto path = write_file("input.csv", dialect.text);
  EXPECT_EQ(read_all(chunk_size == 0 ? CsvReader(path) : CsvReader(path, ',', chunk_size)), dialect.records);
}

const DialectCase kDialectCases[] = {
    {"LineFeeds", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
    {"CrLf", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
    {"CarriageReturns", "a,b\rc,d\r", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
    {"NoFinalLineBreak", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
    {"MixedLineEndingsAndEmptyLines", "a\r\n\r\nb\n\rc", {{1, {"a"}}, {3, {"b"}}, {5, {"c"}}}},
    {"EmptyInput", "", {}},
    {"OnlyEmptyLines", "\n\r\n\r", {}},
    {"EmptyLinesSkippedButCounted", "a\n\n\nb\n", {{1, {"a"}}, {4, {"b"}}}},
    {"SpacesLineIsARow", "a\n  \nb", {{1, {"a"}}, {2, {"  "}}, {3, {"b"}}}},
    {"CommasOnlyLineIsARow", "a\n,,\n", {{1, {"a"}}, {2, {"", "", ""}}}},
    {"TrailingComma", "a,\n", {{1, {"a", ""}}}},
    {"WhiteSpaceKept", " a , b \t\n", {{1, {" a ", " b \t"}}}},
    {"QuotedComma", "\"a,b\",c\n", {{1, {"a,b", "c"}}}},
    {"EmptyQuotedFieldIsARow", "\"\"\n", {{1, {""}}}},
    {"DoubledQuote", "\"a\"\"b\",c", {{1, {"a\"b", "c"}}}},
    {"DoubledQuoteAtEnd", "\"a\"\"\"", {{1, {"a\""}}}},
    {"OnlyDoubledQuotes", "\"\"\"\"\"\"", {{1, {"\"\""}}}},
    {"TextAfterClosingQuote", "\"ab\"cd,e", {{1, {"abcd", "e"}}}},
    {"QuotesAfterClosingQuoteAreOrdinary", "\"a\"b\"c\",d", {{1, {"ab\"c\"", "d"}}}},
    {"DoubledQuoteThenTextAfterClosingQuote", "\"a\"\"b\"c,d", {{1, {"a\"bc", "d"}}}},
    {"QuoteInsideUnquotedField", "a\"b,c\"\n", {{1, {"a\"b", "c\""}}}},
    {"SpaceBeforeQuoteMeansUnquoted", " \"a,b\"", {{1, {" \"a", "b\""}}}},
    {"EofInsideQuotes", "x,\"abc\nd", {{1, {"x", "abc\nd"}, 2}}},
    {"EofRightAfterOpeningQuote", "x,\"", {{1, {"x", ""}}}},
    {"MultiLineFieldCountsLines", "h\n\"a\nb\"\nc\n", {{1, {"h"}}, {2, {"a\nb"}, 3}, {4, {"c"}}}},
    {"CrLfInsideQuotesIsOneLine", "\"a\r\nb\",x\r\ny", {{1, {"a\r\nb", "x"}, 2}, {3, {"y"}}}},
    {"CrThenDoubledQuoteThenLf", "\"a\r\"\"\nb\"\nz", {{1, {"a\r\"\nb"}, 3}, {4, {"z"}}}},
    {"EmptyLinesInsideQuotes", "\"\n\n\"\nz", {{1, {"\n\n"}, 3}, {4, {"z"}}}},
    {"LineBreakAtEndOfQuotedFieldAtEof", "\"a\n", {{1, {"a\n"}, 2}}},
    {"QuotedFieldThenCr", "\"a\"\rb", {{1, {"a"}}, {2, {"b"}}}},
    {"ByteOrderMarkDropped", "\xEF\xBB\xBFx,y\n1,2", {{1, {"x", "y"}}, {2, {"1", "2"}}}},
    {"ByteOrderMarkThenQuote", "\xEF\xBB\xBF\"x\",y", {{1, {"x", "y"}}}},
    {"OnlyByteOrderMark", "\xEF\xBB\xBF", {}},
    {"ByteOrderMarkLaterIsText", "a\n\xEF\xBB\xBF" "b", {{1, {"a"}}, {2, {"\xEF\xBB\xBF" "b"}}}},
    {"Utf8TextKept", "\xC3\xA9t\xC3\xA9,\xE2\x80\xA6\n", {{1, {"\xC3\xA9t\xC3\xA9", "\xE2\x80\xA6"}}}},
};

INSTANTIATE_TEST_SUITE_P(Csv, CsvDialect,
                         testing::Combine(testing::ValuesIn(kDialectCases), testing::Range<std::size_t>(0, 9)),
                         [](const auto& info) {
                           const std::size_t chunk_size = std::get<1>(info.param);
                           return std::get<0>(info.param).name +
                                  (chunk_size == 0 ? std::string() : "_Chunks" + std::to_string(chunk_size));
                         });

// Records that cross the reader's chunk boundaries, and records longer than a chunk, read
// the same as the whole text in memory.
TEST_F(TempDir, RecordsAcrossChunkBoundariesReadAsInMemory) {
  const std::string tricky = "\"q,\r\n\"\"x\"\"\"tail,\r\n\r\n\"\",a\"b\r\"multi\rline\"\n";
  constexpr std::size_t kChunk = CsvReader::kDefaultChunkSize;
  for (std::size_t offset = kChunk - tricky.size() - 2; offset <= kChunk + 2; ++offset) {
    std::string text;
    while (text.size() + 8 < offset) text += "1,2,3,4\n";
    text.append(offset - text.size(), 'z');
    for (int i = 0; i < 3; ++i) text += tricky;
    text += "last";
    const auto expected = read_text(text);
    ASSERT_EQ(read_all(CsvReader(write_file("chunks.csv", text))), expected) << "offset " << offset;
  }
}

TEST_F(TempDir, RecordLongerThanManyChunks) {
  const std::string long_field(3 * 1024 * 1024 + 17, 'v');
  const std::string quoted_field = std::string(700 * 1024, 'w') + "\n\"\"" + std::string(900 * 1024, 'w');
  const std::string text = "h\n" + long_field + ",\"" + quoted_field + "\"\nend\n";
  std::string unescaped = quoted_field;
  unescaped.replace(unescaped.find("\"\""), 2, "\"");
  EXPECT_EQ(read_all(CsvReader(write_file("long.csv", text))),
            (std::vector<Record>{{1, {"h"}}, {2, {long_field, unescaped}, 3}, {4, {"end"}}}));
}

TEST_F(TempDir, CannotOpenNamesPathAndReason) {
  const auto missing = dir_ / "missing.csv";
  try {
    CsvReader reader(missing);
    FAIL() << "opened a missing file";
  } catch (const CsvFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open '" + missing.string() + "': No such file or directory");
  }
}

TEST_F(TempDir, DirectoryCannotBeRead) {
  try {
    CsvReader reader(dir_);
    reader.next_record();
    FAIL() << "read a directory";
  } catch (const CsvFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot read '" + dir_.string() + "': Is a directory");
  }
}

TEST(CsvReader, TextThatIsNotUtf8NamesItsLine) {
  for (const std::string bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "abcdefgh\xE9"}) {
    CsvReader reader = CsvReader::from_string("x\n\n\"a\nb\"\n1," + bad + "\n");
    ASSERT_TRUE(reader.next_record());
    ASSERT_TRUE(reader.next_record());
    try {
      reader.next_record();
      FAIL() << "accepted " << testing::PrintToString(bad);
    } catch (const CsvFileError& error) {
      EXPECT_EQ(std::string(error.what()), "<string>, line 5: the text is not valid UTF-8");
    }
  }
}

// A record of absurd width is refused before it is held: a header or row of millions of
// commas once took gigabytes. Read whole and in small chunks, as from a file.
TEST(CsvReader, RecordsWiderThanTheLimitNameTheirLine) {
  const std::string widest(CsvReader::kMostFields - 1, ',');
  for (const std::size_t chunk : {std::size_t{0}, std::size_t{4096}}) {
    CsvReader fits = CsvReader::from_string("a\n" + widest + "\n", ',', chunk);
    ASSERT_TRUE(fits.next_record());
    ASSERT_TRUE(fits.next_record());
    EXPECT_EQ(fits.fields().size(), CsvReader::kMostFields);
    for (const std::string& text : {"a\n\n" + widest + ",\n", "x\n\n" + widest + "," + widest + "\"q\"\n"}) {
      CsvReader reader = CsvReader::from_string(text, ',', chunk);
      try {
        while (reader.next_record()) {
        }
        ADD_FAILURE() << "no failure";
      } catch (const CsvFileError& error) {
        EXPECT_STREQ(error.what(), "<string>, line 3: the line has more than 100000 fields");
      }
    }
  }
}

TEST(CsvTable, HeaderNamesAndRowFields) {
  CsvTable table(CsvReader::from_string("a,b,a,c\n1,2,3,4,5\n6\n"));
  ASSERT_TRUE(table.has_header());
  EXPECT_THAT(table.column_names(), testing::ElementsAre("a", "b", "a", "c"));
  EXPECT_EQ(table.column_index("a"), 2u);  // a repeated name: the last column wins
  EXPECT_EQ(table.column_index("b"), 1u);
  EXPECT_EQ(table.column_index("A"), std::nullopt);
  ASSERT_TRUE(table.next_row());
  EXPECT_EQ(table.line_number(), 2u);
  EXPECT_EQ(table.field(3), "4");
  EXPECT_EQ(table.field(4), "5");  // beyond the header: still there for who wants it
  ASSERT_TRUE(table.next_row());
  EXPECT_EQ(table.field(0), "6");
  EXPECT_EQ(table.field(1), std::nullopt);  // a short row has no value in its last columns
  EXPECT_FALSE(table.next_row());
}

TEST(CsvTable, HeaderNamesMatchExactly) {
  CsvTable table(CsvReader::from_string("x, y,Pressure\n"));
  EXPECT_THAT(table.column_names(), testing::ElementsAre("x", " y", "Pressure"));
  EXPECT_EQ(table.column_index("y"), std::nullopt);
  EXPECT_EQ(table.column_index("pressure"), std::nullopt);
}

TEST(CsvTable, EmptyInputHasNoHeader) {
  CsvTable table(CsvReader::from_string(""));
  EXPECT_FALSE(table.has_header());
  EXPECT_TRUE(table.column_names().empty());
  EXPECT_FALSE(table.next_row());
}

TEST(CsvTable, EmptyFirstLineIsAHeaderWithoutNames) {
  CsvTable table(CsvReader::from_string("\nx,y\n1,2\n"));
  EXPECT_TRUE(table.has_header());
  EXPECT_TRUE(table.column_names().empty());
  EXPECT_EQ(table.column_index("x"), std::nullopt);
  ASSERT_TRUE(table.next_row());
  EXPECT_EQ(table.line_number(), 2u);
  EXPECT_THAT(table.row_fields(), testing::ElementsAre("x", "y"));
  ASSERT_TRUE(table.next_row());
  EXPECT_EQ(table.line_number(), 3u);
  EXPECT_FALSE(table.next_row());

  CsvTable only_empty_lines(CsvReader::from_string("\n\n"));
  EXPECT_TRUE(only_empty_lines.has_header());
  EXPECT_TRUE(only_empty_lines.column_names().empty());
  EXPECT_FALSE(only_empty_lines.next_row());
}

TEST(CsvTable, ByteOrderMarkIsNotPartOfTheFirstName) {
  CsvTable table(CsvReader::from_string("\xEF\xBB\xBFx,y\n"));
  EXPECT_EQ(table.column_index("x"), 0u);
}

}  // namespace
}  // namespace vovirido
