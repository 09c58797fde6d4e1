// Number text: whatever parse_real and parse_whole accept is exactly the grammar written out
// below, and the values agree with the C library's reading of the same text.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "base/number_text.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return result;
}

std::size_t skip_digits(std::string_view text, std::size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

bool is_real_text(std::string_view text) {
  text = trimmed(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::string word = lowered(text.substr(i));
  if (word == "inf" || word == "infinity" || word == "nan") return true;
  const std::size_t integer_end = skip_digits(text, i);
  bool digits = integer_end > i;
  i = integer_end;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction_end = skip_digits(text, i + 1);
    digits = digits || fraction_end > i + 1;
    i = fraction_end;
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_end = skip_digits(text, i);
    if (exponent_end == i) return false;
    i = exponent_end;
  }
  return i == text.size();
}

bool is_whole_text(std::string_view text) {
  text = trimmed(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && skip_digits(text, i) == text.size();
}

bool same_double(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

void check_real(std::string_view text) {
  const std::optional<double> value = vovirido::parse_real(text);
  FUZZ_CHECK(value.has_value() == is_real_text(text));
  if (!value) return;
  // strtod reads the same decimal text (and more, such as hex, which the grammar above has
  // already refused); out of range it gives infinity or a zero, as the number text does.
  const std::string copy(trimmed(text));
  char* end = nullptr;
  errno = 0;
  const double expected = std::strtod(copy.c_str(), &end);
  FUZZ_CHECK(end == copy.c_str() + copy.size());
  FUZZ_CHECK(same_double(*value, expected));
}

void check_whole(std::string_view text) {
  const std::optional<std::int64_t> value = vovirido::parse_whole(text);
  FUZZ_CHECK(value.has_value() == is_whole_text(text));
  if (!value) return;
  const std::string copy(trimmed(text));
  errno = 0;
  char* end = nullptr;
  const long long expected = std::strtoll(copy.c_str(), &end, 10);  // saturates like the number text
  FUZZ_CHECK(end == copy.c_str() + copy.size());
  FUZZ_CHECK(*value == expected);
  // A whole number is a real number too.
  FUZZ_CHECK(vovirido::parse_real(text).has_value());
}

void check_rounding(double value) {
  const double rounded = vovirido::round_half_even(value);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(same_double(rounded, value));
    return;
  }
  FUZZ_CHECK(rounded == std::nearbyint(value));  // the default rounding mode: halves to even
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = vovirido::fuzzing::as_text(data, size);
  check_real(text);
  check_whole(text);
  if (const auto value = vovirido::parse_real(text)) check_rounding(*value);
  if (size == sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    check_rounding(raw);
  }
  return 0;
}
