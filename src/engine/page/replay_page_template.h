#pragma once
// The replay page's HTML and player, read from replay_page_template.html into the program when
// it is built.

#include <string_view>

namespace vovirido {

std::string_view replay_page_template();

}  // namespace vovirido
