#include "base/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vovirido {
namespace {

TEST(Utf8Text, ReplacesEachByteOutsideAWellFormedCharacter) {
  struct Case {
    std::string text;
    std::string replaced;  // "?" stands for U+FFFD
  };
  const Case cases[] = {
      {"", ""},
      {"Trial #3", "Trial #3"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x96\x8A", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x96\x8A"},  // é € 🖊
      {"caf\xE9", "caf?"},                        // Latin-1 é
      {"\xC3", "?"},                              // cut short at the end
      {"\xE2\x82x", "??x"},                       // cut short before an ASCII byte
      {"\x80 \xBF", "? ?"},                       // stray continuation bytes
      {"\xC0\xAF \xE0\x80\xAF", "?? ???"},        // overlong forms
      {"\xED\xA0\x80", "???"},                    // a surrogate
      {"\xF4\x90\x80\x80 \xF5", "???? ?"},        // above U+10FFFF
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF itself
  };
  for (const Case& c : cases) {
    std::string expected;
    for (char ch : c.replaced) expected += ch == '?' ? std::string("\xEF\xBF\xBD") : std::string(1, ch);
    EXPECT_EQ(with_invalid_utf8_replaced(c.text), expected) << c.text;
    EXPECT_EQ(is_valid_utf8(c.text), c.text == c.replaced) << c.text;
  }
}

}  // namespace
}  // namespace vovirido
