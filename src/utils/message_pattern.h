#pragma once
// Messages of the library are patterns whose "{:}" fields are filled in order, so the exact
// texts stay readable at the place that raises them.

#include <initializer_list>
#include <string>
#include <string_view>

namespace vovirido {

// Replaces the first "{:}" with the first value, the second with the second, and so on.
// Fields without a value stay as they are; values without a field are ignored.
std::string fill_pattern(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace vovirido
