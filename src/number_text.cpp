/*
 * Reads numbers from text and rounds them. Both parsers trim ASCII whitespace, take off one sign
 * themselves, since std::from_chars refuses a leading plus, and convert the bare digits. Text that
 * is not a number gives nullopt, while a number out of range is still a number and goes to the
 * nearest end: infinity or zero for reals, the limits of int64 for whole numbers.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vovirido {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_spaces(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && is_space(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && is_space(text[last - 1])) --last;
  return text.substr(first, last - first);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lowered, so `lower_word` must already be in lower case.
bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// Shape of a decimal real after its sign: where the digits are, for the range decision below.
struct DecimalShape {
  bool valid = false;
  bool all_zero_digits = true;
  // Decimal exponent of the first non-zero digit (value ~ 10^magnitude), saturated.
  long long magnitude = 0;
};

// Accepts digits with an optional point and exponent, up to the end of the text: "1." and ".5" are
// valid, "." and "1e+" are not.
DecimalShape check_decimal(std::string_view body) {
  DecimalShape shape;
  std::size_t i = 0;
  long long integer_digits = 0;
  long long leading_fraction_zeros = 0;
  std::size_t digits = 0;
  while (i < body.size() && is_digit(body[i])) {
    if (body[i] != '0') shape.all_zero_digits = false;
    // Leading zeros are not counted: "007" has one integer digit.
    if (!shape.all_zero_digits) ++integer_digits;
    ++i;
    ++digits;
  }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) {
      if (shape.all_zero_digits) {
        if (body[i] == '0') {
          ++leading_fraction_zeros;
        } else {
          shape.all_zero_digits = false;
        }
      }
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return shape;
  long long exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    if (i == body.size()) return shape;
    while (i < body.size() && is_digit(body[i])) {
      // Stops growing past a billion, so a very long exponent cannot overflow; its remaining
      // digits are still consumed.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
      ++i;
    }
    if (negative) exponent = -exponent;
  }
  if (i != body.size()) return shape;
  shape.valid = true;
  // "120e3" gives 3 - 1 + 3 = 5, and "0.004" gives -(2 + 1) = -3. For all-zero digits the result
  // means nothing, hence the separate flag.
  shape.magnitude = integer_digits > 0 ? integer_digits - 1 + exponent : -(leading_fraction_zeros + 1) + exponent;
  return shape;
}

}  // namespace

std::optional<double> parse_real(std::string_view text) {
  text = trim_spaces(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  // Words are settled here, whole and in any case. A second sign, as in "+-5", also ends here as
  // no number.
  if (!is_digit(body[0]) && body[0] != '.') {
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
      return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (equals_ignoring_case(body, "nan")) {
      return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
  }
  const DecimalShape shape = check_decimal(body);
  if (!shape.valid) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // The error is the same for too large and too small, and `value` is left unset by it, so the
  // shape decides: "1e400" has magnitude 400, "1e-400" has -400.
  if (error == std::errc::result_out_of_range) {
    // Out of range for a double: large numbers become infinity, tiny ones zero.
    value = (!shape.all_zero_digits && shape.magnitude > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  // The sign comes last, so "-0" keeps its negative zero and "-1e400" becomes negative infinity.
  return negative ? -value : value;
}

std::optional<std::int64_t> parse_whole(std::string_view text) {
  text = trim_spaces(text);
  bool negative = false;
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
  // The negative side reaches one further: 9223372036854775808 is held at the maximum, but with a
  // minus it fits exactly.
  if (error == std::errc::result_out_of_range || magnitude > largest + (negative ? 1 : 0)) {
    return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  // Negated while unsigned, because the magnitude of the smallest int64 has no positive int64.
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5, with floor -3, gives -2.
// Infinities and NaN come back unchanged.
double round_half_even(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace vovirido
