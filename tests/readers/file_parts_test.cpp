// A large text file read in parts at once: the cuts, a reader of one byte range, and an SVC
// recording read in parts, which must give the trial and the messages of one whole reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/csv_reader.h"
#include "readers/file_parts.h"
#include "readers/format_registry.h"
#include "readers/recording_reader.h"
#include "readers/temp_file.h"

namespace vovirido::readers {
namespace {

TEST(LineAlignedParts, CoverTheFileAndStartLines) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += std::string(static_cast<std::size_t>(i % 37), 'x') + (i % 3 ? "\n" : "\r\n");
  const TempFile file("parts.svc", text);
  for (const std::size_t parts : {1, 2, 3, 7, 8}) {
    const std::vector<CsvReader::ByteRange> ranges = line_aligned_parts(file.path(), text.size(), parts);
    ASSERT_EQ(ranges.size(), parts);
    EXPECT_EQ(ranges.front().first, 0U);
    EXPECT_EQ(ranges.back().end, text.size());
    for (std::size_t i = 1; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].first, ranges[i - 1].end);
      EXPECT_GT(ranges[i].first, ranges[i - 1].first);
      EXPECT_EQ(text[ranges[i].first - 1], '\n') << parts << " parts, cut " << i;
    }
  }
  // No line feed to cut at (one line, or lines ended by CR alone): the file is one part.
  for (const std::string& one_part : {std::string(300, 'x'), std::string("1 2\r3 4\r5 6\r7 8\r")}) {
    const TempFile other("one_part.svc", one_part);
    EXPECT_EQ(line_aligned_parts(other.path(), one_part.size(), 4).size(), 1U);
  }
}

TEST(CsvReaderByteRange, ReadsItsBytesAsAnInputOfTheirOwn) {
  const std::string text = "a b\n\xEF\xBB\xBF" "c d\n\"e\" f\ng h\n";
  const TempFile file("parts.svc", text);
  CsvReader reader(file.path(), ' ', CsvReader::ByteRange{4, 16});
  ASSERT_TRUE(reader.next_record());
  // A byte-order mark is the file's start's alone: here it is text.
  EXPECT_EQ(reader.fields()[0], "\xEF\xBB\xBF" "c");
  EXPECT_EQ(reader.line_number(), 1U);
  EXPECT_FALSE(reader.had_quoted_field());
  ASSERT_TRUE(reader.next_record());
  EXPECT_EQ(reader.fields()[0], "e");
  EXPECT_TRUE(reader.had_quoted_field());
  EXPECT_FALSE(reader.next_record());  // "g h" lies after the range
}

// The outcome of a reading: the trial's samples, channels and warnings, or the message.
struct Outcome {
  std::string message;
  RecordedTrial trial;
};

Outcome read_with_parts(const std::filesystem::path& path, std::size_t parts) {
  try {
    return {"", read_svc_in_parts(path, {}, parts)};
  } catch (const std::exception& error) {
    return {error.what(), {}};
  }
}

// Lines of a 7-column recording; `line(i)` gives the sample line i (from 0).
std::string svc_lines(int count, const std::function<std::string(int)>& line = {}) {
  std::string text = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) {
    text += line ? line(i)
                 : std::to_string(1000 + i % 97) + " " + std::to_string(2000 + i % 89) + " " + std::to_string(5000 + 5 * i) +
                       (i % 11 ? " 1 " : " 0 ") + std::to_string(i % 360) + " 45 " + std::to_string(i % 1024) + "\n";
  }
  return text;
}

std::string plain_line(int i) {
  return std::to_string(i) + " " + std::to_string(2 * i) + " " + std::to_string(5000 + 5 * i) + " 1 10 20 30\n";
}

// 300 sample lines whose second of two parts starts with `changed` (padded with spaces to the
// lines' width, so that the cut stays): a change no part sees alone. With `to_the_end`, every
// line from there on is `changed`.
std::string changed_at_the_cut(std::string changed, bool to_the_end) {
  const auto line = [](int i) { return "100 200 " + std::to_string(500000 + 5 * i) + " 1 10 20 30\n"; };
  std::string text;
  for (int i = 0; i < 300; ++i) text += line(i);
  const TempFile file("parts.svc", text);
  const std::size_t cut = line_aligned_parts(file.path(), text.size(), 2).at(1).first;
  changed.insert(changed.size() - 1, line(0).size() - changed.size(), ' ');
  std::string after;
  for (std::size_t at = cut; at < text.size() && (to_the_end || after.empty()); at += line(0).size()) after += changed;
  return text.substr(0, cut) + after + (to_the_end ? "" : text.substr(cut + line(0).size()));
}

TEST(SvcInParts, GivesTheTrialAndMessagesOfOneWholeReading) {
  struct Case {
    std::string name, text;
  };
  const std::vector<Case> cases{
      {"plain", svc_lines(400)},
      {"crlf and blank lines", svc_lines(300, [](int i) { return plain_line(i) + (i % 7 ? "" : "\r\n\n  \n") + "\r\n"; })},
      {"four columns", svc_lines(300, [](int i) { return std::to_string(i) + " 4 " + std::to_string(10 * i) + " 1\n"; })},
      {"quoted field over a line break",
       svc_lines(300, [](int i) { return i == 150 ? "\"1\n2\" 2 3 1 0 0 5\n" : plain_line(i); })},
      {"quoted numbers", svc_lines(300, [](int i) { return "\"" + std::to_string(i) + "\" " + plain_line(i).substr(plain_line(i).find(' ') + 1); })},
      {"time goes back late", svc_lines(300, [](int i) { return i == 280 ? "1 2 3 1 0 0 5\n" : plain_line(i); })},
      {"bad value in the last part", svc_lines(300, [](int i) { return i == 290 ? "1 x 3 1 0 0 5\n" : plain_line(i); })},
      {"four values late", svc_lines(300, [](int i) { return i == 200 ? "1 2 3 1\n" : plain_line(i); })},
      {"mark of a file's start late",
       svc_lines(300, [](int i) { return i == 160 ? "\xEF\xBB\xBF" + plain_line(i) : plain_line(i); })},
      {"only a count and blank lines after it", "5\n" + std::string(2000, '\n') + "1 2 3 1 0 0 5\n"},
      {"four columns from where a part begins", changed_at_the_cut("100 200 600000 1\n", true)},
      {"time goes back just where a part begins", changed_at_the_cut("100 200 400000 1 10 20 30\n", false)},
  };
  for (const Case& c : cases) {
    const TempFile file("parts.svc", c.text);
    const Outcome whole = read_with_parts(file.path(), 1);
    for (const std::size_t parts : {2, 3, 5, 8}) {
      SCOPED_TRACE(c.name + ", " + std::to_string(parts) + " parts");
      const Outcome in_parts = read_with_parts(file.path(), parts);
      EXPECT_EQ(in_parts.message, whole.message);
      EXPECT_EQ(in_parts.trial.samples, whole.trial.samples);
      EXPECT_EQ(in_parts.trial.channels, whole.trial.channels);
      EXPECT_EQ(in_parts.trial.has_pressure, whole.trial.has_pressure);
      EXPECT_EQ(in_parts.trial.time_back_line, whole.trial.time_back_line);
    }
  }
}

}  // namespace
}  // namespace vovirido::readers
