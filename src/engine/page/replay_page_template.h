#pragma once
// The replay page's HTML and player, read into the program when it is built from
// replay_page_template.html and the player's parts (player/*.js, in src/CMakeLists.txt's order).

#include <string_view>

namespace vovirido {

std::string_view replay_page_template();

}  // namespace vovirido
