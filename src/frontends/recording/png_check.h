#pragma once
// Whether a file is a PNG image that can be shown, checked before a session starts.

#include <filesystem>
#include <optional>
#include <string>

namespace vovirido::recording {

// Why the file cannot be shown as a PNG image ("cannot be read: No such file or directory",
// "is not a PNG image"), or nothing when it can: the whole image is decoded.
std::optional<std::string> png_problem(const std::filesystem::path& path);

}  // namespace vovirido::recording
