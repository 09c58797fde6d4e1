/*
 * Turns a path's file type into words, or into an exception carrying them, by asking for its
 * status without opening it.
 */
#include "base/regular_file_check.h"

#include <system_error>

#include "base/csv_reader.h"

namespace vovirido {

std::optional<std::string> special_file_kind(const std::filesystem::path& path) {
  std::error_code error;
  // With an error_code, a failed lookup gives a type that falls to default instead of throwing.
  // Links are followed, so a link to a FIFO counts as a FIFO.
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::fifo: return "a FIFO or pipe";
    case std::filesystem::file_type::character: return "a character device";
    case std::filesystem::file_type::block: return "a block device";
    case std::filesystem::file_type::socket: return "a socket";
    default: return std::nullopt;
  }
}

void require_no_special_file(const std::filesystem::path& path) {
  if (const std::optional<std::string> kind = special_file_kind(path)) {
    throw CsvFileError("Cannot read '" + path.string() + "': it is " + *kind +
                       ", not a regular file; a trial file is read more than once (a stream such as <(...) "
                       "can be read only once): save it to a file first");
  }
}

}  // namespace vovirido
