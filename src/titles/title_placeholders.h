#pragma once
// Placeholders of a title format: "{keyword}", where the keyword is one or more word
// characters (letters and digits of any script, and "_").

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vovirido {

struct TitlePlaceholder {
  std::size_t offset = 0;  // byte offset of "{"
  std::size_t length = 0;  // bytes from "{" through "}"
  std::string keyword;     // the text between the braces
};

// Every placeholder of a UTF-8 title, left to right, without overlaps, repeats included.
// Bytes that are not valid UTF-8 never belong to a placeholder.
std::vector<TitlePlaceholder> find_title_placeholders(std::string_view title);

// The title with every placeholder, braces included, replaced by "NA".
std::string _replace_all_keywords_with_na(std::string_view title_str);

}  // namespace vovirido
