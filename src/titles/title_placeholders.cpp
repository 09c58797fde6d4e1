#include "titles/title_placeholders.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace vovirido {
namespace {

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// An explicit class rather than \w: \w under PCRE2_UCP also takes marks and connector
// punctuation in newer PCRE2 releases, and the keyword set must not depend on the release.
constexpr char kPlaceholderPattern[] = R"(\{([\p{L}\p{N}_]+)\})";

CodePtr compile_placeholder_pattern() {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPlaceholderPattern),
                                   PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF,
                                   &error_code, &error_offset, nullptr);
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error_code, message, sizeof message);
    throw std::logic_error(std::string("title placeholder pattern: ") +
                           reinterpret_cast<const char*>(message));
  }
  return CodePtr(code);
}

// Compiled once; a compiled pattern may be shared between threads (PCRE2 only reads it).
const pcre2_code* placeholder_pattern() {
  static const CodePtr code = compile_placeholder_pattern();
  return code.get();
}

}  // namespace

std::vector<TitlePlaceholder> find_title_placeholders(std::string_view title) {
  const pcre2_code* code = placeholder_pattern();
  MatchDataPtr match(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!match) throw std::bad_alloc();

  std::vector<TitlePlaceholder> found;
  const auto subject = reinterpret_cast<PCRE2_SPTR>(title.data());
  PCRE2_SIZE start = 0;
  while (start <= title.size()) {
    int rc = pcre2_match(code, subject, title.size(), start, 0, match.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) throw std::runtime_error("title placeholder search failed");
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
    found.push_back({ovector[0], ovector[1] - ovector[0],
                     std::string(title.substr(ovector[2], ovector[3] - ovector[2]))});
    start = ovector[1];  // a match is never empty, so the search always moves on
  }
  return found;
}

std::string _replace_all_keywords_with_na(std::string_view title_str) {
  std::string result;
  std::size_t copied_up_to = 0;
  for (const TitlePlaceholder& placeholder : find_title_placeholders(title_str)) {
    result.append(title_str.substr(copied_up_to, placeholder.offset - copied_up_to));
    result.append("NA");
    copied_up_to = placeholder.offset + placeholder.length;
  }
  result.append(title_str.substr(copied_up_to));
  return result;
}

}  // namespace vovirido
