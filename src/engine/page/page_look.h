#pragma once
// The player's look from engine/look/look.h: the player's script (player/*.js) holds
// /*look:NAME*/ where a colour, radius factor, width or dash of the pictures goes, and the page
// gets the same value as text.

#include <string>
#include <string_view>

#include "engine/look/colour_scale.h"
#include "engine/look/look.h"

namespace vovirido {

// The shortest text that reads back as `value`, as JavaScript prints numbers: 1, 0.75, 1.5.
// Throws OutputFileError for a number that needs an exponent (or is not finite).
std::string js_number(double value);
// A colour's bytes as the player's rgb() takes them: "213,94,0".
std::string rgb_bytes(const Rgb& colour);

// `page_template` with every /*look:NAME*/ replaced by its look's text. Throws
// OutputFileError naming an unknown or unclosed place. `marks` are the pen tip's and the pause
// circles' colours, which follow the ink's colouring (look.h).
std::string fill_look(std::string_view page_template, const MarkColours& marks = {});

}  // namespace vovirido
