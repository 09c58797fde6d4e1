#pragma once
// Title values that read as numbers are shown in the "%g" form.

#include <string>

namespace vovirido {

// printf's "%g" at six significant digits in the "C" locale, whatever the process locale
// (Qt applications switch to the user's locale at start-up). Not-a-number is "nan" with
// no sign; negative zero keeps its sign.
std::string format_title_number(double value);

}  // namespace vovirido
