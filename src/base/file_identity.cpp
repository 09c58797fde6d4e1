/*
 * Makes a path comparable by device and inode when stat succeeds, by its resolved text otherwise.
 */
#include "base/file_identity.h"

#include <sys/stat.h>

#include <system_error>

namespace vovirido {

FileIdentity file_identity(const std::filesystem::path& path) {
  struct stat found {};
  if (::stat(path.c_str(), &found) == 0) {
    // The colon keeps device 1, inode 23 apart from device 12, inode 3.
    return {"inode " + std::to_string(found.st_dev) + ":" + std::to_string(found.st_ino)};
  }
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  // Folds "." and ".." by text alone, so links stay unresolved here.
  if (error) resolved = std::filesystem::absolute(path, error).lexically_normal();
  return {"path " + resolved.string()};
}

}  // namespace vovirido
