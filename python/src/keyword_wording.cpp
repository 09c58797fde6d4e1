/*
 * Rewrites a message in one pass from left to right. keyword_wording finds each "--", measures the
 * name after it and looks it up through row_of_option; a match puts the keyword in its place, and
 * value_words decides whether the next word joins it as a value. Whatever matches nothing is
 * copied unchanged.
 */
#include "keyword_wording.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/number_text.h"
#include "settings/settings_table.h"

namespace vovirido::python {
namespace {

// The dash counts too, so --a-b is taken as one name. The casts matter because the cctype calls
// are undefined for negative chars.
bool option_char(char c) { return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-'; }

const SettingRow* row_of_option(std::string_view option) {
  for (const SettingRow& row : settings_table()) {
    if (row.option == option && !row.python_keyword().empty()) return &row;
  }
  return nullptr;
}

// The value after an option, as Python writes it; empty when the next word is no value.
std::string value_words(const SettingRow& row, std::string_view word) {
  if (word.empty()) return {};
  if (parse_real(word)) return std::string(word);
  if (std::find(row.choices.begin(), row.choices.end(), word) != row.choices.end()) return "\"" + std::string(word) + "\"";
  // A placeholder is upper-case letters alone: HZ passes, MAX_HZ does not.
  if (std::all_of(word.begin(), word.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
    return std::string(word);
  return {};
}

}  // namespace

std::string keyword_wording(const std::string& message) {
  std::string out;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t dashes = message.find("--", at);
    // Dashes right after an option character, as in a--b, start no option; they are copied too, so
    // the next search begins past them.
    if (dashes == std::string::npos || (dashes > 0 && option_char(message[dashes - 1]))) {
      const std::size_t copied = dashes == std::string::npos ? message.size() : dashes + 2;
      out.append(message, at, copied - at);
      at = copied;
      continue;
    }
    std::size_t end = dashes + 2;
    while (end < message.size() && option_char(message[end])) ++end;
    const SettingRow* row = row_of_option(std::string_view(message).substr(dashes, end - dashes));
    out.append(message, at, dashes - at);
    if (!row) {
      out.append(message, dashes, end - dashes);
      at = end;
      continue;
    }
    out += row->python_keyword();
    at = end;
    if (at < message.size() && message[at] == ' ') {
      std::size_t word_end = at + 1;
      while (word_end < message.size() && std::string_view(" ;),").find(message[word_end]) == std::string_view::npos) ++word_end;
      const std::string value = value_words(*row, std::string_view(message).substr(at + 1, word_end - at - 1));
      // Without a value, at stays on the space, and the word is copied later as plain text.
      if (!value.empty()) {
        out += "=" + value;
        at = word_end;
      }
    }
  }
  return out;
}

}  // namespace vovirido::python
