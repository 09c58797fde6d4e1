#include "utils/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vovirido {
namespace {

// Decimal exponents from -4 up to (not including) 16 are shown as plain decimals.
constexpr int kLowestPlainExponent = -4;
constexpr int kFirstScientificExponent = 16;

}  // namespace

std::string shortest_real_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // The shortest round-trip digits, as d.ddde±x.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));

  const auto e_at = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e_at);
  const int exponent = std::atoi(std::string(scientific.substr(e_at + 1)).c_str());

  std::string sign;
  if (mantissa.front() == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }

  if (exponent < kLowestPlainExponent || exponent >= kFirstScientificExponent) {
    std::string text = sign + digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += exponent < 0 ? "e-" : "e+";
    const std::string exponent_digits = std::to_string(std::abs(exponent));
    if (exponent_digits.size() < 2) text += "0";
    return text + exponent_digits;
  }

  // Plain decimal: place the point after digit number (exponent + 1).
  const int point_at = exponent + 1;
  std::string integer_part;
  std::string fraction_part;
  if (point_at <= 0) {
    integer_part = "0";
    fraction_part = std::string(static_cast<std::size_t>(-point_at), '0') + digits;
  } else if (static_cast<std::size_t>(point_at) >= digits.size()) {
    integer_part = digits + std::string(static_cast<std::size_t>(point_at) - digits.size(), '0');
  } else {
    integer_part = digits.substr(0, static_cast<std::size_t>(point_at));
    fraction_part = digits.substr(static_cast<std::size_t>(point_at));
  }
  if (fraction_part.empty()) fraction_part = "0";
  return sign + integer_part + "." + fraction_part;
}

}  // namespace vovirido
