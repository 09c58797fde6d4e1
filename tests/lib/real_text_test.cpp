#include "utils/real_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>
#include <utility>

namespace vovirido {
namespace {

class ShortestRealText : public testing::TestWithParam<std::pair<double, std::string>> {};

TEST_P(ShortestRealText, ShowsTheShortestDigitsInPlainOrScientificLayout) {
  EXPECT_EQ(shortest_real_text(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortestRealText,
    testing::Values(std::pair{4.5, "4.5"}, std::pair{0.0001, "0.0001"}, std::pair{1e-05, "1e-05"},
                    std::pair{0.00012345, "0.00012345"}, std::pair{1.5e-07, "1.5e-07"}, std::pair{0.1, "0.1"},
                    std::pair{0.1 + 0.2, "0.30000000000000004"}, std::pair{-2.25, "-2.25"}, std::pair{123.0, "123.0"},
                    std::pair{0.0, "0.0"}, std::pair{-0.0, "-0.0"}, std::pair{1e15, "1000000000000000.0"},
                    std::pair{1e16, "1e+16"}, std::pair{1.5e300, "1.5e+300"}, std::pair{5e-324, "5e-324"},
                    std::pair{123456.789, "123456.789"},
                    std::pair{std::numeric_limits<double>::infinity(), "inf"},
                    std::pair{-std::numeric_limits<double>::infinity(), "-inf"},
                    std::pair{std::numeric_limits<double>::quiet_NaN(), "nan"}));

TEST(ShortestRealText, ReadsBackToTheSameValue) {
  for (double value : {0.1, 1.0 / 3, 2.0 / 3 * 1e-7, 6.02214076e23, -1.7976931348623157e308, 2.2250738585072014e-308}) {
    const std::string text = shortest_real_text(value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
  }
}

}  // namespace
}  // namespace vovirido
