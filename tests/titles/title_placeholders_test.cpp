#include <gtest/gtest.h>

#include "titles/title_number_format.h"
#include "titles/title_placeholders.h"
#include "titles/trial_titles.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace vovirido {
namespace {

struct NaCase {
  std::string title;
  std::string expected;
};

// gtest shows the case by its fields, not as bytes, in listings and failures.
void PrintTo(const NaCase& c, std::ostream* out) { *out << '"' << c.title << '"'; }

class ReplaceWithNa : public testing::TestWithParam<NaCase> {};

TEST_P(ReplaceWithNa, ReplacesExactlyThePlaceholders) {
  EXPECT_EQ(_replace_all_keywords_with_na(GetParam().title), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ReplaceWithNa,
    testing::Values(NaCase{"Trial #{trial_id}", "Trial #NA"},
                    NaCase{"{a}{b}", "NANA"},
                    NaCase{"{a}x{a}", "NAxNA"},
                    NaCase{"{{a}}", "{NA}"},
                    NaCase{"no braces", "no braces"},
                    // Not placeholders: blanks, a hyphen, an empty pair, an unclosed brace.
                    NaCase{"{a-b} { a } {} {a", "{a-b} { a } {} {a"},
                    // Letters and digits of any script, and "_".
                    NaCase{"{名前}/{élan_2}/{٣}/{Ⅷ}/{½}", "NA/NA/NA/NA/NA"},
                    // A combining mark is neither a letter nor a digit.
                    NaCase{"{e\u0301}", "{e\u0301}"},
                    // Bytes that are not UTF-8 stay as they are and break no placeholder.
                    NaCase{"\xff{a}\xfe{b\xff}", "\xffNA\xfe{b\xff}"}));

TEST(FindTitlePlaceholders, ScansLeftToRightWithRepeats) {
  std::vector<TitlePlaceholder> found = find_title_placeholders("{b} and {a}, {b}{ä}");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].keyword, "b");
  EXPECT_EQ(found[1].keyword, "a");
  EXPECT_EQ(found[2].keyword, "b");
  EXPECT_EQ(found[3].keyword, "ä");
  EXPECT_EQ(found[1].offset, 8u);
  EXPECT_EQ(found[1].length, 3u);
  EXPECT_EQ(found[3].length, 4u);  // "ä" takes two bytes
}

TEST(FormatTitleNumber, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(format_title_number(inf), "inf");
  EXPECT_EQ(format_title_number(-inf), "-inf");
  EXPECT_EQ(format_title_number(nan), "nan");
  EXPECT_EQ(format_title_number(std::copysign(nan, -1.0)), "nan");
  EXPECT_EQ(format_title_number(-0.0), "-0");
  EXPECT_EQ(format_title_number(0.0), "0");
  EXPECT_EQ(format_title_number(1e100), "1e+100");
  EXPECT_EQ(format_title_number(-1.5e-300), "-1.5e-300");
  EXPECT_EQ(format_title_number(0.000123456789), "0.000123457");
  EXPECT_EQ(format_title_number(100000), "100000");
  EXPECT_EQ(format_title_number(1000000), "1e+06");
}

struct ExtensionCase {
  std::string name;
  std::string stem;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const ExtensionCase& c, std::ostream* out) { *out << c.name; }

class StripExtension : public testing::TestWithParam<ExtensionCase> {};

TEST_P(StripExtension, DropsTheLastDotAndWhatFollows) {
  EXPECT_EQ(strip_extension(GetParam().name), GetParam().stem);
}

INSTANTIATE_TEST_SUITE_P(Titles, StripExtension,
                         testing::Values(ExtensionCase{"trial_3.csv", "trial_3"},
                                         ExtensionCase{"a.b.csv", "a.b"},
                                         ExtensionCase{".hidden", ".hidden"},
                                         ExtensionCase{"..hidden.csv", "..hidden"},
                                         ExtensionCase{"...", "..."},
                                         ExtensionCase{"noext", "noext"},
                                         ExtensionCase{"a.", "a"},
                                         ExtensionCase{"", ""}));

TEST(PathBaseName, LastComponent) {
  EXPECT_EQ(path_base_name("p01/trial_3.csv"), "trial_3.csv");
  EXPECT_EQ(path_base_name("/data/p 01/t.csv"), "t.csv");
  EXPECT_EQ(path_base_name("t.csv"), "t.csv");
  EXPECT_EQ(path_base_name("dir/"), "");
}

}  // namespace
}  // namespace vovirido
