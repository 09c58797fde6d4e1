#pragma once
// Which file a path names, to tell when two paths are one file however they are written.

#include <compare>
#include <filesystem>
#include <string>

namespace vovirido {

// A file's device and inode when something exists at the path (links followed), else the
// path made absolute with every symbolic link of its existing part resolved: two names of
// one existing file, or two names of one file still to be written, give equal identities.
struct FileIdentity {
  std::string key;
  auto operator<=>(const FileIdentity&) const = default;
};

FileIdentity file_identity(const std::filesystem::path& path);

}  // namespace vovirido
