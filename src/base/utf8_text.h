#pragma once
// UTF-8 checks for text that comes from file names, tables and command lines, which may hold
// bytes of other encodings (a Latin-1 file name, for one).

#include <string>
#include <string_view>

namespace vovirido {

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The text with each byte that is not part of a well-formed character replaced by U+FFFD.
std::string with_invalid_utf8_replaced(std::string_view text);

}  // namespace vovirido
