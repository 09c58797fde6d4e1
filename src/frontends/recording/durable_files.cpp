/*
 * Replaces and renames files so that the change outlasts a crash, and quotes text for CSV. New
 * content goes through a temporary file that is committed only once it was written in full; a
 * rename is followed by a sync of the folder that holds the new name. Failures of either come out
 * as RecordingError.
 */
#include "frontends/recording/durable_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "base/temp_output_file.h"
#include "frontends/recording/protocol.h"

namespace vovirido::recording {
namespace {

// Closes the descriptor on each way out, a throw included; copying is deleted because two owners
// would close it twice.
class FolderHandle {
 public:
  explicit FolderHandle(const std::filesystem::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {}
  ~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void write_file_durably(const std::filesystem::path& path, std::string_view text) {
  try {
    TempOutputFile output(path, WrittenFile::kTable);
    std::ofstream file(output.path(), std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk shows in the stream's state before commit() is
    // reached.
    file.close();
    if (!file) throw RecordingError("Cannot write " + path.string() + ": it could not be written in full.");
    output.commit();
  } catch (const RecordingError&) {
    // Passed on as it is, or the handler below would put "Cannot write" before the message a
    // second time.
    throw;
  } catch (const std::exception& error) {
    throw RecordingError("Cannot write " + path.string() + ": " + error.what());
  }
}

void rename_durably(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) throw RecordingError("Cannot rename " + from.string() + " to " + to.filename().string() + ": " + error.message());
  // A bare file name has an empty parent path, which open() would refuse; "." stands for the
  // current folder. When the sync fails the rename has already taken place.
  const FolderHandle folder(to.parent_path().empty() ? "." : to.parent_path());
  if (folder.fd() < 0 || ::fsync(folder.fd()) != 0) {
    throw RecordingError("Cannot sync the folder " + to.parent_path().string() + ": " + std::strerror(errno));
  }
}

// Inner quotes are doubled: say "hi" becomes "say ""hi""".
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace vovirido::recording
