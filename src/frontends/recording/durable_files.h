#pragma once
// Files of a session put in place so that a crash or a power loss leaves either the earlier
// file or the new one whole: written beside their final name, synced, renamed over it, and the
// folder synced (base/temp_output_file.h).

#include <filesystem>
#include <string>
#include <string_view>

namespace vovirido::recording {

// Replaces (or creates) `path` by `text`. Throws RecordingError naming the file.
void write_file_durably(const std::filesystem::path& path, std::string_view text);

// Renames `from` to `to` in the same folder and syncs the folder. Throws RecordingError.
void rename_durably(const std::filesystem::path& from, const std::filesystem::path& to);

// `text` as one CSV field: quoted only when it holds a comma, a quote or a line break, or
// starts with a quote (which the reader would take as quoting).
std::string csv_field(std::string_view text);

}  // namespace vovirido::recording
