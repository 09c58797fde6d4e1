#pragma once
// Number text shared by every table the system reads.
//
// Whole number: optional white space, optional sign, one or more decimal digits, optional
// white space ("1.0" is not whole).
// Real number: optional white space, optional sign, digits with an optional decimal point
// (digits on at least one side), optional exponent (e/E, optional sign, digits), optional
// white space; or inf, infinity, nan in any letter case after an optional sign.
// Too large for a double gives infinity, too small gives zero. No decimal comma, no
// underscores, no hex. Empty text and anything else is not a number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vovirido {

std::optional<double> parse_real(std::string_view text);

// Whether the text is a real number too large for a double (such as 1e400): it reads as
// infinity without spelling it.
bool is_out_of_range(std::string_view text);

// Whole numbers beyond the 64-bit range saturate at its limits, keeping their sign.
std::optional<std::int64_t> parse_whole(std::string_view text);

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round_half_even(double value);

// The shortest text that reads back to the same value ("0", "-1.5", "1e+300", "inf", "nan").
std::string shortest_text(double value);

// The value to at most 15 significant digits, without trailing zeros, as R writes numbers:
// "10.692" for 10.692000000000007, "1e-05", "1e+15". Tables of results are written so: the
// digits beyond carry only the arithmetic's rounding.
std::string table_number_text(double value);

// The same text written at `first`, which has room for kTableNumberChars characters; gives
// its end. For tables of many numbers, without a string each.
inline constexpr std::size_t kTableNumberChars = 32;
char* write_table_number(double value, char* first);

}  // namespace vovirido
