/*
 * Checks the output's folder in steps: a pipe or character device returns at once, a missing
 * folder is made with its parents, and the result is then tested for write access. Failures are
 * thrown with an opening chosen by the kind of output.
 */
#include "frontends/cli/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vovirido::cli {
namespace {

std::string cannot_write(OutputKind kind) {
  switch (kind) {
    case OutputKind::kFigure: return "Cannot write the figure: ";
    case OutputKind::kTable: return "Cannot write the table: ";
    case OutputKind::kMovie: break;
  }
  return "Cannot write the movie: ";
}

}  // namespace

void prepare_output_folder(const std::string& output, OutputKind kind) {
  struct stat existing {};
  // A stream (/dev/null, a named pipe) is written in place: its folder need not be writable.
  if (::stat(output.c_str(), &existing) == 0 && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))) return;
  std::filesystem::path folder = std::filesystem::path(output).parent_path();
  // A bare "m.mp4" has an empty parent path, which access() would reject as not found.
  if (folder.empty()) folder = ".";  // the working folder
  std::error_code error;
  if (folder != "." && !std::filesystem::is_directory(folder, error)) {
    // This call sets `error` afresh, so whatever is_directory left there does not count as a
    // failure.
    std::filesystem::create_directories(folder, error);
    if (error)
      throw std::runtime_error(cannot_write(kind) + "cannot make the folder \"" + folder.string() +
                               "\": " + error.message() + ".");
  }
  if (::access(folder.c_str(), W_OK) != 0)
    throw std::runtime_error(cannot_write(kind) + "the folder \"" + folder.string() + "\" is not writable.");
}

}  // namespace vovirido::cli
