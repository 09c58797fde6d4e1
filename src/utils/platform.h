#pragma once
// The operating-system family, decided when the library is compiled.

#include <string_view>

namespace vovirido {

// True when built for Windows.
constexpr bool is_windows() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

// The platform's line end: CR LF on Windows, LF elsewhere.
constexpr std::string_view newline() { return is_windows() ? "\r\n" : "\n"; }

}  // namespace vovirido
