#pragma once
// A large text file read in parts at once, one per usable core: the parts are byte ranges
// cut just after line feeds, so that each can be read by a CsvReader of its own.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/csv_reader.h"

namespace vovirido::readers {

// Files smaller than this many bytes per part are read whole: threads would not pay.
inline constexpr std::uintmax_t kLeastBytesPerPart = 4 * 1024 * 1024;
// Parts read at once, whatever the cores.
inline constexpr std::size_t kMostFileParts = 8;

// The parts in which to read a file of `file_bytes` bytes: one per usable core, each of at
// least kLeastBytesPerPart. 1 means: read it whole.
std::size_t file_parts_for(std::uintmax_t file_bytes);

// Cuts the file into at most `parts` ranges of about equal size, each but the first starting
// just after a line feed; fewer where no line feed lies near a cut (lines of megabytes). The
// ranges cover the file, in order.
std::vector<CsvReader::ByteRange> line_aligned_parts(const std::filesystem::path& path, std::uintmax_t file_bytes,
                                                     std::size_t parts);

// Runs read(i) for each part i: part 0 on the calling thread, each other on a thread of its
// own. Returns what each part threw (null where it succeeded).
std::vector<std::exception_ptr> read_parts_at_once(std::size_t parts, const std::function<void(std::size_t)>& read);

}  // namespace vovirido::readers
