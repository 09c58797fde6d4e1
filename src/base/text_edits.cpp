#include "base/text_edits.h"

#include <utility>

namespace vovirido {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string result;
  std::size_t copied_up_to = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + from.size())) {
    result.append(text, copied_up_to, at - copied_up_to);
    result.append(to);
    copied_up_to = at + from.size();
  }
  if (copied_up_to == 0) return;
  result.append(text, copied_up_to);
  text = std::move(result);
}

namespace {

// `text` with each control byte (below 0x20, and DEL) replaced by what `escape` makes of it.
template <class Escape>
std::string with_controls_escaped(std::string_view text, Escape escape) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      escape(escaped, byte);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void append_hex_escape(std::string& text, unsigned char byte, const char* digits) {
  text += "\\x";
  text += digits[byte >> 4];
  text += digits[byte & 0xF];
}

}  // namespace

std::string escaped_for_message(std::string_view text) {
  return with_controls_escaped(text, [](std::string& out, unsigned char byte) {
    append_hex_escape(out, byte, "0123456789ABCDEF");
  });
}

std::string quoted_for_message(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  if (text.size() <= kLongest) return "\"" + escaped_for_message(text) + "\"";
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return "\"" + escaped_for_message(text.substr(0, cut)) + "…\"";
}

std::string escaped_controls(std::string_view text) {
  return with_controls_escaped(text, [](std::string& out, unsigned char byte) {
    switch (byte) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: append_hex_escape(out, byte, "0123456789abcdef");
    }
  });
}

}  // namespace vovirido
