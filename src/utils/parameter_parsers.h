#pragma once
// Parsers for named parameters (from a configuration file, a command line, a table).
// Each failure is a ParameterError whose message names the parameter, where its value came
// from and the offending value:
//   parse_int:   Invalid parameter {name} in {location}: expecting a whole number, got "{value}"
//   parse_float: Invalid parameter {name} in {location}: expecting a real number, got "{value}"
//   parse_bool:  Invalid parameter {name} in {location}: expecting yes/no, got "{value}"
//
// Text values are trimmed of surrounding white space first. When the trimmed text is empty and
// allow_empty is true the result is std::nullopt; otherwise empty text fails like any other.
// Numbers in text follow the number text of the point files (see number_text.h).

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vovirido {

class ParameterError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

inline constexpr std::string_view kDefaultErrLocation = "configuration file";

// Text: a whole number such as " 42 " or "007"; "4.0" is not whole. Whole numbers outside the
// 64-bit range fail.
std::optional<std::int64_t> parse_int(std::string_view arg_name, std::string_view arg_value,
                                      std::string_view err_location = kDefaultErrLocation,
                                      bool allow_empty = false);

// A real number: returned as the equal whole number when it has no fractional part and fits in
// 64 bits; any other real (4.5, inf, nan, 1e300) fails, the message showing its shortest text.
// allow_empty is accepted for a uniform call shape and has no effect: a number is never empty.
std::optional<std::int64_t> parse_int(std::string_view arg_name, double arg_value,
                                      std::string_view err_location = kDefaultErrLocation,
                                      bool allow_empty = false);

// The integer types that count as whole numbers: not bool, not the character types.
template <typename T>
concept WholeNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                      !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                      !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// A whole number: returned unchanged when it fits in 64 signed bits, otherwise it fails.
// allow_empty has no effect, as above.
template <WholeNumber Whole>
std::optional<std::int64_t> parse_int(std::string_view arg_name, Whole arg_value,
                                      std::string_view err_location = kDefaultErrLocation,
                                      bool allow_empty = false);

// Any other real type is handled as a double.
template <std::floating_point Real>
  requires(!std::same_as<Real, double>)
std::optional<std::int64_t> parse_int(std::string_view arg_name, Real arg_value,
                                      std::string_view err_location = kDefaultErrLocation,
                                      bool allow_empty = false) {
  return parse_int(arg_name, static_cast<double>(arg_value), err_location, allow_empty);
}

// Text: a real number such as " 1.5 ", "-2e3", "inf" or "nan"; no decimal comma.
std::optional<double> parse_float(std::string_view arg_name, std::string_view arg_value,
                                  std::string_view err_location = kDefaultErrLocation,
                                  bool allow_empty = false);

// Text: yes for "true"/"yes" in any letter case or exactly "1"; no for "false"/"no" in any
// letter case or exactly "0". Anything else ("01", "y", "on") fails.
std::optional<bool> parse_bool(std::string_view arg_name, std::string_view arg_value,
                               std::string_view err_location = kDefaultErrLocation,
                               bool allow_empty = false);

namespace detail {
[[noreturn]] void fail_whole_number(std::string_view arg_name, std::string_view err_location,
                                    std::string_view shown_value);
}  // namespace detail

template <WholeNumber Whole>
std::optional<std::int64_t> parse_int(std::string_view arg_name, Whole arg_value,
                                      std::string_view err_location, bool /*allow_empty*/) {
  if (!std::in_range<std::int64_t>(arg_value)) {
    detail::fail_whole_number(arg_name, err_location, std::to_string(arg_value));
  }
  return static_cast<std::int64_t>(arg_value);
}

}  // namespace vovirido
