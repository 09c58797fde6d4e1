#pragma once
// The replay page's HTML and player, read into the program when it is built from
// replay_page_template.html and the player's parts (player/*.js, in src/CMakeLists.txt's order).

#include <string_view>

namespace vovirido {

// The page with its player; the line kAnnotatorPlace after the player's controls is where the
// annotation page's segment editor goes, or the read-only tracks of a page with segments; a
// page without either drops it.
std::string_view replay_page_template();
inline constexpr std::string_view kAnnotatorPlace = "/*REPLAY_ANNOTATOR*/\n";

// The segment editor's script (the annotator's parts of player/*.js), in the player's scope.
std::string_view annotator_script();

// The segments' tracks read-only (the tracks' part of the editor and its view), in the player's scope.
std::string_view track_view_script();

}  // namespace vovirido
