#include "text_edits.h"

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

}  // namespace
}  // namespace vovirido
