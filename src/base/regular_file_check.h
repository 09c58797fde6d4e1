#pragma once
// Trial files are regular files. Each is opened more than once (its format is told from its
// first bytes, then it is read; the record of how a movie was made hashes it), which a pipe,
// a FIFO or a process substitution such as <(cat trial.csv) cannot give twice, and a device
// such as /dev/zero never ends. Such a file is refused by name before anything reads it.

#include <filesystem>
#include <optional>
#include <string>

namespace vovirido {

// What kind of special file `path` is ("a FIFO or pipe", "a character device", ...), or
// nothing for a regular file, a folder, or a path that cannot be looked at (opening it then
// says why).
std::optional<std::string> special_file_kind(const std::filesystem::path& path);

// Throws CsvFileError naming the file when it is a special file (special_file_kind).
void require_no_special_file(const std::filesystem::path& path);

}  // namespace vovirido
