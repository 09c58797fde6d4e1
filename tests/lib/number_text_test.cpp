#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include <ostream>
#include <string>

namespace vovirido {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct RealCase {
  std::string text;
  double value;
};

// gtest shows the case by its fields, not as bytes, in listings and failures.
void PrintTo(const RealCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseRealAccepts : public testing::TestWithParam<RealCase> {};

TEST_P(ParseRealAccepts, GivesTheValue) {
  const std::optional<double> parsed = parse_real(GetParam().text);
  ASSERT_TRUE(parsed.has_value()) << '"' << GetParam().text << '"';
  EXPECT_EQ(*parsed, GetParam().value);
  EXPECT_EQ(std::signbit(*parsed), std::signbit(GetParam().value)) << "sign of " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, ParseRealAccepts,
    testing::Values(RealCase{"1", 1}, RealCase{" 1 ", 1}, RealCase{"\t-2.5\r\n", -2.5}, RealCase{"+3", 3},
                    RealCase{"1.", 1}, RealCase{".5", 0.5}, RealCase{"-.5", -0.5}, RealCase{"1e3", 1000},
                    RealCase{"1E-2", 0.01}, RealCase{"2.5e+2", 250}, RealCase{"007.50", 7.5},
                    RealCase{"-0", -0.0}, RealCase{"0.0", 0.0}, RealCase{"0.1", 0.1},
                    RealCase{"123456789012345678901234567890", 1.2345678901234568e29},
                    RealCase{"inf", kInf}, RealCase{"-Infinity", -kInf}, RealCase{"+INF", kInf},
                    RealCase{"  iNfInItY ", kInf},
                    // Out of the range of a double: infinity when too large, zero when too small.
                    RealCase{"1e400", kInf}, RealCase{"-1e400", -kInf}, RealCase{"1000e306", kInf},
                    RealCase{"1e-400", 0.0}, RealCase{"-1e-400", -0.0}, RealCase{"0.0001e-321", 0.0},
                    RealCase{"1e99999999999999999999", kInf}, RealCase{"1e-99999999999999999999", 0.0},
                    RealCase{"0e99999", 0.0}, RealCase{"1e-320", 1e-320}, RealCase{"1.7976931348623157e308", 1.7976931348623157e308}));

TEST(NumberText, NanInAnyCaseWithASign) {
  for (const char* text : {"nan", "NaN", "-nan", "+NAN", " nan "}) {
    const std::optional<double> parsed = parse_real(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_TRUE(std::isnan(*parsed)) << text;
  }
}

class ParseRealRejects : public testing::TestWithParam<std::string> {};

TEST_P(ParseRealRejects, IsNotANumber) { EXPECT_EQ(parse_real(GetParam()), std::nullopt) << '"' << GetParam() << '"'; }

INSTANTIATE_TEST_SUITE_P(NumberText, ParseRealRejects,
                         testing::Values("", " ", "abc", "1,5", "1_0", "0x10", "0x1p3", "nan(1)", "nan()", "1e", "1e+",
                                         "e5", ".", "+", "-", "+.", ".e1", "1.2.3", "1 2", "++1", "+-1", "--1", "infinit",
                                         "in", "infinityy", "1e5.5", "1d5", "1f", "\xD9\xA1", "- 1", "1e 5"));

struct WholeCase {
  std::string text;
  std::int64_t value;
};

// gtest shows the case by its fields, not as bytes, in listings and failures.
void PrintTo(const WholeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseWholeAccepts : public testing::TestWithParam<WholeCase> {};

TEST_P(ParseWholeAccepts, GivesTheValue) { EXPECT_EQ(parse_whole(GetParam().text), GetParam().value) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(
    NumberText, ParseWholeAccepts,
    testing::Values(WholeCase{"0", 0}, WholeCase{" 1 ", 1}, WholeCase{"-5", -5}, WholeCase{"+7", 7},
                    WholeCase{"007", 7}, WholeCase{"-0", 0}, WholeCase{"\t12\n", 12},
                    WholeCase{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                    WholeCase{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                    // Beyond 64 bits: saturated, sign kept.
                    WholeCase{"9223372036854775808", std::numeric_limits<std::int64_t>::max()},
                    WholeCase{"-9223372036854775809", std::numeric_limits<std::int64_t>::min()},
                    WholeCase{"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
                    WholeCase{"-99999999999999999999999", std::numeric_limits<std::int64_t>::min()}));

class ParseWholeRejects : public testing::TestWithParam<std::string> {};

TEST_P(ParseWholeRejects, IsNotAWholeNumber) { EXPECT_EQ(parse_whole(GetParam()), std::nullopt) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(NumberText, ParseWholeRejects,
                         testing::Values("", " ", "1.0", "1.", ".0", "1e3", "0x1", "1_0", "1,0", "inf", "nan", "+", "-",
                                         "--1", "+-1", "1 2", "abc", "- 1"));

TEST(NumberText, RoundHalfEven) {
  const std::pair<double, double> cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},   {-0.5, -0.0}, {-1.5, -2}, {-2.5, -2},
      {2.4, 2},   {2.6, 3},   {-2.6, -3}, {7, 7},     {0.49999999999999994, 0}, {1e300, 1e300},
      {4503599627370495.5, 4503599627370496}, {kInf, kInf}, {-kInf, -kInf}};
  for (const auto& [value, rounded] : cases) EXPECT_EQ(round_half_even(value), rounded) << value;
  EXPECT_TRUE(std::isnan(round_half_even(std::nan(""))));
}

// Tables of results: 15 significant digits at most, no trailing zeros, as R writes numbers.
TEST(NumberText, TableNumbersCarryNoRoundingNoise) {
  const std::pair<double, const char*> cases[] = {
      {10.692000000000007, "10.692"},      {354642.41000000003, "354642.41"}, {0.1 + 0.2, "0.3"},
      {0.2599999999999998, "0.26"},        {-7999.999999999999, "-8000"},      {2.0 / 3, "0.666666666666667"},
      {100, "100"},                        {354642410, "354642410"},          {1e-5, "1e-05"},
      {1.5e-7, "1.5e-07"},                 {1e15, "1e+15"},                   {123456789012345678.0, "1.23456789012346e+17"},
      {0, "0"},                            {-0.0, "0"},                       {-2.5, "-2.5"},
      {0.30000000000000004 * 1e300, "3e+299"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(table_number_text(value), text) << shortest_text(value);
}

// The quick paths for whole numbers and short decimals write what the C library's %.15g
// writes, at their edges (1e15, 15 and 16 digits, exponents) and over many values.
TEST(NumberText, TableNumbersAsTheCLibraryRoundsThem) {
  std::vector<double> values = {1e15 - 1,  1e15,    -1e15 + 1, 999999999999999.5, 123456789012345.6, 12345678901234.5,
                                0.0001,    0.00012, 0.000099999, 100000000,        1e14,              -4503599627370497.0,
                                354642.408, 0.5,    9.5,       99999.99999999999, 5e-324,            1.7976931348623157e308,
                                1.4166424313243229e-310, 2.2250738585072009e-308, 2.2250738585072014e-308, 0.1 + 0.2, 1e21 / 3};
  // Each side of every power of ten the 15-digit rounding passes through (its exponent changes there).
  for (int exponent = -12; exponent <= 17; ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (const double near : {std::nextafter(power, 0.0), power, std::nextafter(power, 1e300),
                              power * (1 - 5e-16), power * (1 - 4e-16), power * (1 - 6e-16)})
      values.push_back(near);
  }
  std::mt19937_64 random(11);
  for (int i = 0; i < 100000; ++i) {
    // A 16th digit of exactly 5: halves go to the even neighbour.
    values.push_back(static_cast<double>(100000000000000 + random() % 900000000000000) + 0.5);
    const std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
    values.push_back(static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<double>(random() % 12)));
  }
  for (const double value : values) {
    if (!std::isfinite(value) || value == 0) continue;
    for (const double signed_value : {value, -value}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.15g", signed_value);
      ASSERT_EQ(table_number_text(signed_value), expected) << shortest_text(signed_value);
    }
  }
}

}  // namespace
}  // namespace vovirido
