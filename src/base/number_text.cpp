#include "base/number_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/text_edits.h"

namespace vovirido {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// For a decimal text out of the range of a double: whether it is too large (rather than too
// small). The text has the shape of a decimal real after its sign.
bool is_too_large(std::string_view body) {
  std::size_t i = 0;
  long long integer_digits = 0;  // counted from the first non-zero digit
  long long leading_fraction_zeros = 0;
  bool seen_non_zero = false;
  for (; i < body.size() && is_digit(body[i]); ++i) {
    seen_non_zero = seen_non_zero || body[i] != '0';
    if (seen_non_zero) ++integer_digits;
  }
  if (i < body.size() && body[i] == '.') {
    for (++i; i < body.size() && is_digit(body[i]); ++i) {
      if (seen_non_zero) continue;
      if (body[i] == '0') {
        ++leading_fraction_zeros;
      } else {
        seen_non_zero = true;
      }
    }
  }
  if (!seen_non_zero) return false;
  long long exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    for (; i < body.size() && is_digit(body[i]); ++i) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // Decimal exponent of the first non-zero digit.
  const long long magnitude = integer_digits > 0 ? integer_digits - 1 + exponent : exponent - leading_fraction_zeros - 1;
  return magnitude > 0;
}

// Short plain decimals ("123", "-4.5", "0.0625"), the bulk of every recording, without the
// general conversion: at most 15 digits make a whole number a double holds exactly, and one
// division by an exact power of ten rounds correctly, so the value is the one from_chars gives.
// False when the text is anything else (exponent, more digits, no digits, other characters).
bool read_short_plain_decimal(std::string_view body, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (body.size() > 16) return false;
  std::uint64_t digits = 0;
  std::size_t digit_count = 0;
  std::size_t point = body.size();  // index of the decimal point, if any
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (is_digit(c)) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++digit_count;
    } else if (c == '.' && point == body.size()) {
      point = i;
    } else {
      return false;
    }
  }
  if (digit_count == 0 || digit_count > 15) return false;
  const std::size_t fraction_digits = point == body.size() ? 0 : body.size() - point - 1;
  value = static_cast<double>(digits) / kPowersOfTen[fraction_digits];
  return true;
}

// "00" to "99".
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The 8 digits of n (below 10^8), leading zeros included, two at a time.
void write_eight_digits(std::uint32_t n, char* out) {
  for (int i = 6; i >= 0; i -= 2) {
    std::memcpy(out + i, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
}

// The 15 digits of n (from 10^14 to below 10^15): two halves of 32-bit arithmetic.
void write_fifteen_digit_number(std::uint64_t n, char* out) {
  constexpr std::uint64_t kHalf = 100'000'000;
  auto high = static_cast<std::uint32_t>(n / kHalf);  // 7 digits
  write_eight_digits(static_cast<std::uint32_t>(n % kHalf), out + 7);
  for (int i = 5; i >= 1; i -= 2) {
    std::memcpy(out + i, &kDigitPairs[2 * (high % 100)], 2);
    high /= 100;
  }
  out[0] = static_cast<char>('0' + high);
}

// The 15 significant digits of n times 10^(exponent - 14) as %g lays them out, written where
// they go: digits are read back one byte at a time only (wider reads of bytes just written
// wait for the stores).
char* lay_out_fifteen_digits(std::uint64_t n, int exponent, bool negative, char* out) {
  if (negative) *out++ = '-';
  char* end = nullptr;
  if (exponent >= 0 && exponent < 15) {
    // Plain: the whole part's digits moved one place left to make room for the point.
    const int whole = exponent + 1;
    write_fifteen_digit_number(n, out + 1);
    for (int i = 0; i < whole; ++i) out[i] = out[i + 1];
    out[whole] = '.';
    end = out + 16;
  } else if (exponent < 0 && exponent >= -4) {
    const int zeros = -exponent - 1;
    out[0] = '0';
    out[1] = '.';
    for (int i = 0; i < zeros; ++i) out[2 + i] = '0';
    write_fifteen_digit_number(n, out + 2 + zeros);
    end = out + 2 + zeros + 15;
  } else {
    write_fifteen_digit_number(n, out + 1);
    out[0] = out[1];
    out[1] = '.';
    end = out + 16;
  }
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  if (exponent >= -4 && exponent < 15) return end;
  *end++ = 'e';
  *end++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) *end++ = '0';
  return std::to_chars(end, end + 4, magnitude).ptr;
}

// Writes significant digits (digits[0] not 0) times 10^exponent as %g lays them out: without
// trailing zeros, in plain decimals for exponents from -4 to 14, else as d.ddde+XX.
char* write_general(const char* digits, int count, int exponent, bool negative, char* out) {
  while (count > 1 && digits[count - 1] == '0') --count;
  if (negative) *out++ = '-';
  if (exponent < -4 || exponent >= 15) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      for (int i = 1; i < count; ++i) *out++ = digits[i];
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 4, magnitude).ptr;
  }
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -exponent - 1; ++i) *out++ = '0';
    for (int i = 0; i < count; ++i) *out++ = digits[i];
    return out;
  }
  for (int i = 0; i <= exponent; ++i) *out++ = i < count ? digits[i] : '0';
  if (count > exponent + 1) {
    *out++ = '.';
    for (int i = exponent + 1; i < count; ++i) *out++ = digits[i];
  }
  return out;
}

__extension__ using Wide = unsigned __int128;  // GCC's and Clang's 128-bit integers

// Powers of ten up to 10^22, exact in 128 bits.
constexpr auto kPowersOfTen128 = [] {
  std::array<Wide, 23> powers{};
  powers[0] = 1;
  for (std::size_t p = 1; p < powers.size(); ++p) powers[p] = powers[p - 1] * 10;
  return powers;
}();

// The value to 15 significant digits as %.15g writes it, computed exactly: a double is m·2^k
// with m below 2^53, so for the decimal exponent e of the value, m·10^(14-e)/2^k is a 128-bit
// quotient whose remainder tells the rounding (to nearest, halves to even) without error.
// Null outside 1e-8 to 1e15 (the powers of ten would overflow), for normal doubles only.
char* write_fifteen_digits(double value, char* out) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int k = biased - 1075;  // |value| = m * 2^k, with 2^52 <= m < 2^53
  // floor(log10(2^(k+52))): the exponent of the value or one below it, which the nearest
  // double of the next power of ten tells apart (the loop below mends a value on the edge).
  int exponent = ((k + 52) * 78913) >> 18;
  static constexpr double kPowers[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,
                                       1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (exponent >= -9 && exponent <= 14 && std::abs(value) >= kPowers[exponent + 9]) ++exponent;
  constexpr std::uint64_t kLowest = 100'000'000'000'000, kBeyond = 1'000'000'000'000'000;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int power = 14 - exponent;
    const int shift = -k;
    if (power < 0 || power > 22 || shift <= 0 || shift >= 128) return nullptr;
    const Wide product = static_cast<Wide>(m) * kPowersOfTen128[static_cast<std::size_t>(power)];
    Wide rounded = product >> shift;
    const Wide rest = product - (rounded << shift);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    // 10^15 when the exponent was one too low or the rounding carried into a 16th digit: one
    // power of ten less then rounds to exactly 10^14.
    if (rounded >= kBeyond) {
      ++exponent;
      continue;
    }
    if (rounded < kLowest) {
      --exponent;
      continue;
    }
    return lay_out_fifteen_digits(static_cast<std::uint64_t>(rounded), exponent, negative, out);
  }
  return nullptr;
}

// The value to 15 significant digits as %.15g writes it, from its shortest text (much
// quicker to find). With at most 15 digits that text is the rounding: the value lies closer to
// it than half a unit of the 15th digit. With 16 or 17 the value lies within 0.111 units of
// the 15th digit of it (half the spacing of doubles is below 2^-53 of the value), so digits
// beyond the 15th clear of the half by more (below 39 or above 61 hundredths) round the value
// the same way. Null when they do not. For normal doubles only.
char* write_rounded_from_shortest(double value, char* out) {
  char text[kTableNumberChars];
  const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  const char* c = text;
  const bool negative = *c == '-';
  if (negative) ++c;
  char digits[20];
  int count = 0;
  for (; c != end && *c != 'e'; ++c) {
    if (*c != '.' && count < 20) digits[count++] = *c;
  }
  if (c == end || count > 17) return nullptr;
  int exponent = 0;
  std::from_chars(c + (c[1] == '+' ? 2 : 1), end, exponent);
  if (count > 15) {
    const int tail = (digits[15] - '0') * 10 + (count == 17 ? digits[16] - '0' : 0);
    if (tail >= 39 && tail <= 61) return nullptr;
    count = 15;
    if (tail > 61) {
      int i = 14;
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i < 0) {
        digits[0] = '1';
        ++exponent;
      } else {
        ++digits[i];
      }
    }
  }
  return write_general(digits, count, exponent, negative, out);
}

}  // namespace

std::optional<double> parse_real(std::string_view text) {
  if (!text.empty() && (is_blank(text.front()) || is_blank(text.back()))) text = trimmed(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  if (!is_digit(body[0]) && body[0] != '.') {
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
      return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (equals_ignoring_case(body, "nan")) {
      return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
  }
  // From a digit or a point on, from_chars reads exactly the decimal grammar (digits with an
  // optional point, digits on at least one side, optional exponent); it must use every
  // character. Signs, spaces and words were dealt with above, and it reads no hex here.
  double value = 0;
  if (read_short_plain_decimal(body, value)) return negative ? -value : value;
  const char* const last = body.data() + body.size();
  const auto [end, error] = std::from_chars(body.data(), last, value);
  if (end != last) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    value = is_too_large(body) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int64_t> parse_whole(std::string_view text) {
  if (!text.empty() && (is_blank(text.front()) || is_blank(text.back()))) text = trimmed(text);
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
  if (error == std::errc::result_out_of_range || magnitude > largest + (negative ? 1 : 0)) {
    return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

double round_half_even(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::string shortest_text(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string table_number_text(double value) {
  char text[kTableNumberChars];
  return std::string(text, write_table_number(value, text));
}

char* write_table_number(double value, char* first) {
  char* const last = first + kTableNumberChars;
  if (value == 0) value = 0;  // -0 is written 0, as R writes it
  // Whole numbers below 1e15 are their digits.
  if (std::abs(value) < 1e15) {
    const auto whole = static_cast<std::int64_t>(value);  // toward zero
    if (static_cast<double>(whole) == value) return std::to_chars(first, last, whole).ptr;
  }
  // Below the normal range doubles are spaced more widely than the shortest text assumes.
  if (std::abs(value) >= std::numeric_limits<double>::min()) {
    if (char* const end = write_fifteen_digits(value, first)) return end;
    if (char* const end = write_rounded_from_shortest(value, first)) return end;
  }
  return std::to_chars(first, last, value, std::chars_format::general, 15).ptr;
}

bool is_out_of_range(std::string_view text) {
  const std::optional<double> value = parse_real(text);
  if (!value || !std::isinf(*value)) return false;
  for (const char c : text) {
    if (c == 'i' || c == 'I') return false;  // "inf" or "infinity" spelled out
  }
  return true;
}

}  // namespace vovirido
