#pragma once
// Small edits of text shared by every part of the system.

#include <string>
#include <string_view>

namespace vovirido {

// White space as the "C" locale has it: space, tab, newline, carriage return, form feed and
// vertical tab. Inline: readers ask it of both ends of every field.
inline bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// `text` without the white space at its start and end.
std::string_view trimmed(std::string_view text);

// Replaces every occurrence of `from` in `text` by `to`, from left to right; replaced text is
// not searched again. An empty `from` changes nothing.
void replace_all(std::string& text, std::string_view from, std::string_view to);

// `text` with control bytes written as \xNN, so that a NUL byte cannot end a message early
// and a line break cannot split it.
std::string escaped_for_message(std::string_view text);

// A value shown in a message: in double quotes, cut short (with "…") after 40 bytes of whole
// characters, and escaped as above.
std::string quoted_for_message(std::string_view text);

// `text` with every control character (below 0x20, and DEL) written as an escape such as
// "\n" or "\x1b", so a name cannot break a line of output or drive the terminal.
std::string escaped_controls(std::string_view text);

}  // namespace vovirido
