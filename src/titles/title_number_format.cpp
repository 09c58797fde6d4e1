#include "titles/title_number_format.h"

#include <charconv>
#include <cmath>

namespace vovirido {

std::string format_title_number(double value) {
  if (std::isnan(value)) return "nan";
  // to_chars with a precision behaves as printf "%.6g" in the "C" locale: correctly
  // rounded, exact ties to even, trailing zeros dropped.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, 6);
  (void)error;  // 32 bytes hold any "%.6g" text of a double
  return std::string(buffer, end);
}

}  // namespace vovirido
