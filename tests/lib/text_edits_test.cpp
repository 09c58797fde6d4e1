#include "base/text_edits.h"

#include <gtest/gtest.h>

#include <string>

namespace vovirido {
namespace {

TEST(Trimmed, DropsWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trimmed(" \t\r\n\f\va b\v\f\n\r\t "), "a b");
  EXPECT_EQ(trimmed("   "), "");
  EXPECT_EQ(trimmed(""), "");
  EXPECT_EQ(trimmed("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is text, not white space
}

TEST(ReplaceAll, ReplacesFromLeftToRightWithoutSearchingTheReplacement) {
  struct Case {
    std::string text, from, to, expected;
  };
  const Case cases[] = {
      {"{n}-{n}", "{n}", "7", "7-7"},
      {"aaa", "a", "aa", "aaaaaa"},     // the replacement is not searched again
      {"aaaa", "aa", "b", "bb"},        // occurrences do not overlap
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},          // nothing to look for
      {"Cannot write the movie", "movie", "figure", "Cannot write the figure"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    replace_all(text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.from;
  }
}

// Values in messages: control bytes escaped (a NUL byte once ended the message), long values
// cut after whole characters.
TEST(QuotedForMessage, EscapesControlBytesAndCutsLongValues) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "\"abc\""},
      {std::string("1\0x", 3), "\"1\\x00x\""},
      {"tab\there\r\n", "\"tab\\x09here\\x0D\\x0A\""},
      {std::string(40, 'a'), "\"" + std::string(40, 'a') + "\""},
      {std::string(39, 'a') + "\u00e9z", "\"" + std::string(39, 'a') + "…\""},  // é is not split
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quoted_for_message(text), quoted) << text;
}

TEST(EscapedControlsTest, WritesControlCharactersAsEscapesAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain/name.mp4", "plain/name.mp4"},
      {"a\nb\r\tc", "a\\nb\\r\\tc"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \\", "caf\xc3\xa9 \\"},  // UTF-8 and backslashes stay
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(escaped_controls(text), shown);
}

}  // namespace
}  // namespace vovirido
