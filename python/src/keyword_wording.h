#pragma once
// The package's words for the engine's messages that name the commands' options: a Python
// caller sets keywords, so "--smooth 20 spans ..." reads "smooth=20 spans ...".

#include <string>

namespace vovirido::python {

// Each option of the settings table in `message` as its keyword: followed by its value
// (a number, one of its choices, or a placeholder such as HZ) as keyword=value, alone as the
// bare keyword. Options without a keyword, and other text, stay as they are.
std::string keyword_wording(const std::string& message);

}  // namespace vovirido::python
