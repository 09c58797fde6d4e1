#include "utils/parameter_parsers.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/number_text.h"
#include "base/text_edits.h"
#include "utils/message_pattern.h"
#include "utils/real_text.h"

namespace vovirido {
namespace {

constexpr std::string_view kWholeNumberPattern =
    "Invalid parameter {:} in {:}: expecting a whole number, got \"{:}\"";
constexpr std::string_view kRealNumberPattern =
    "Invalid parameter {:} in {:}: expecting a real number, got \"{:}\"";
constexpr std::string_view kYesNoPattern = "Invalid parameter {:} in {:}: expecting yes/no, got \"{:}\"";

bool equals_ignoring_case(std::string_view text, std::string_view lower_case_word) {
  if (text.size() != lower_case_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_case_word[i]) return false;
  }
  return true;
}

// The whole-number parser saturates at the 64-bit limits; a saturated result is only exact when
// the text spells the limit itself (leading zeros and a plus sign aside).
bool is_exact(std::int64_t value, std::string_view whole_text) {
  if (value != std::numeric_limits<std::int64_t>::max() && value != std::numeric_limits<std::int64_t>::min()) {
    return true;
  }
  std::string canonical;
  if (whole_text.front() == '-') canonical = "-";
  whole_text.remove_prefix(whole_text.front() == '-' || whole_text.front() == '+' ? 1 : 0);
  while (whole_text.size() > 1 && whole_text.front() == '0') whole_text.remove_prefix(1);
  canonical += whole_text;
  return canonical == std::to_string(value);
}

}  // namespace

namespace detail {
void fail_whole_number(std::string_view arg_name, std::string_view err_location, std::string_view shown_value) {
  throw ParameterError(fill_pattern(kWholeNumberPattern, {arg_name, err_location, shown_value}));
}
}  // namespace detail

std::optional<std::int64_t> parse_int(std::string_view arg_name, std::string_view arg_value,
                                      std::string_view err_location, bool allow_empty) {
  const auto text = trimmed(arg_value);
  if (text.empty() && allow_empty) return std::nullopt;
  if (const auto whole = parse_whole(text); whole && is_exact(*whole, text)) return *whole;
  detail::fail_whole_number(arg_name, err_location, text);
}

std::optional<std::int64_t> parse_int(std::string_view arg_name, double arg_value,
                                      std::string_view err_location, bool /*allow_empty*/) {
  // 2^63 is exactly representable; every whole double below it in magnitude fits in 64 bits.
  constexpr double two_to_63 = 9223372036854775808.0;
  const bool whole = std::isfinite(arg_value) && std::trunc(arg_value) == arg_value;
  if (whole && arg_value >= -two_to_63 && arg_value < two_to_63) {
    return static_cast<std::int64_t>(arg_value);
  }
  detail::fail_whole_number(arg_name, err_location, shortest_real_text(arg_value));
}

std::optional<double> parse_float(std::string_view arg_name, std::string_view arg_value,
                                  std::string_view err_location, bool allow_empty) {
  const auto text = trimmed(arg_value);
  if (text.empty() && allow_empty) return std::nullopt;
  if (const auto real = parse_real(text)) return *real;
  throw ParameterError(fill_pattern(kRealNumberPattern, {arg_name, err_location, text}));
}

std::optional<bool> parse_bool(std::string_view arg_name, std::string_view arg_value,
                               std::string_view err_location, bool allow_empty) {
  const auto text = trimmed(arg_value);
  if (text.empty() && allow_empty) return std::nullopt;
  if (text == "1" || equals_ignoring_case(text, "true") || equals_ignoring_case(text, "yes")) return true;
  if (text == "0" || equals_ignoring_case(text, "false") || equals_ignoring_case(text, "no")) return false;
  throw ParameterError(fill_pattern(kYesNoPattern, {arg_name, err_location, text}));
}

}  // namespace vovirido
