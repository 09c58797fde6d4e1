#include "utils/message_pattern.h"

namespace vovirido {

std::string fill_pattern(std::string_view pattern, std::initializer_list<std::string_view> values) {
  constexpr std::string_view field = "{:}";
  std::string text;
  auto value = values.begin();
  std::size_t from = 0;
  while (value != values.end()) {
    const auto at = pattern.find(field, from);
    if (at == std::string_view::npos) break;
    text.append(pattern.substr(from, at - from));
    text.append(*value++);
    from = at + field.size();
  }
  text.append(pattern.substr(from));
  return text;
}

}  // namespace vovirido
