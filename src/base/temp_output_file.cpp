#include "base/temp_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "base/output_path_check.h"
#include "base/engine_errors.h"

namespace vovirido {
namespace {

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// A short random tag; O_EXCL below makes the name unique even if two tags collide.
std::string random_tag() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (int i = 0; i < 10; ++i) tag += kDigits[engine() % 36];
  return tag;
}

}  // namespace

int FileSystemCalls::openat(int folder_fd, const char* name, int flags) { return ::openat(folder_fd, name, flags); }
int FileSystemCalls::fsync(int fd) { return ::fsync(fd); }
int FileSystemCalls::close(int fd) { return ::close(fd); }
int FileSystemCalls::linkat(int from_folder_fd, const char* from, int to_folder_fd, const char* to, int flags) {
  return ::linkat(from_folder_fd, from, to_folder_fd, to, flags);
}
int FileSystemCalls::renameat(int from_folder_fd, const char* from, int to_folder_fd, const char* to) {
  return ::renameat(from_folder_fd, from, to_folder_fd, to);
}

FileSystemCalls& system_file_calls() {
  static FileSystemCalls calls;
  return calls;
}

void TempOutputFile::fail(const std::string& message) const {
  static const std::string kMovie = "Cannot write the movie";
  const auto worded = [&message](const std::string& what) {
    return message.starts_with(kMovie) ? "Cannot write the " + what + message.substr(kMovie.size()) : message;
  };
  switch (kind_) {
    case WrittenFile::kMovie: throw VideoWriterError(message);
    case WrittenFile::kFigure: throw FigureError(worded("figure"));
    case WrittenFile::kTable: throw OutputFileError(worded("table"));
    case WrittenFile::kReplayPage: break;
  }
  throw OutputFileError(message);
}

void TempOutputFile::fail_to_create(const std::filesystem::path& folder, int error) const {
  const std::string prefix = "Cannot write the movie: ";
  if (error == ENOENT || error == ENOTDIR) fail(prefix + "the folder " + quoted(folder) + " does not exist.");
  if (error == EACCES || error == EPERM || error == EROFS) fail(prefix + "the folder " + quoted(folder) + " is not writable.");
  fail(prefix + "cannot create a file in the folder " + quoted(folder) + " (" + std::strerror(error) + ").");
}

TempOutputFile::TempOutputFile(const std::filesystem::path& output_path, FileSystemCalls& calls, WrittenFile kind)
    : calls_(calls), kind_(kind), output_path_(std::filesystem::absolute(output_path)) {
  if (!output_path_.has_filename())
    fail("Cannot write the movie: the output path " + quoted(output_path) + " names no file.");
  struct stat existing {};
  if (::lstat(output_path_.c_str(), &existing) == 0) {
    if (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode)) {
      in_place_ = true;
      temp_path_ = output_path_;
      return;
    }
    if (S_ISBLK(existing.st_mode) || S_ISSOCK(existing.st_mode))
      fail("Cannot write the movie: the output " + quoted(output_path) + " is a " +
           (S_ISBLK(existing.st_mode) ? "block device" : "socket") + ", not a file.");
  }
  const std::filesystem::path folder = output_path_.parent_path();
  folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) fail_to_create(folder, errno);

  // Preferably a file without a name: should the run fail, it vanishes with its descriptor,
  // even from a folder made read-only meanwhile. Writers reach it through /proc.
  unnamed_fd_ = ::openat(folder_fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (unnamed_fd_ >= 0) {
    temp_path_ = "/proc/self/fd/" + std::to_string(unnamed_fd_);
    if (::access(temp_path_.c_str(), W_OK) == 0) return;
    ::close(unnamed_fd_);  // no /proc: fall back to a named file
    unnamed_fd_ = -1;
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    const int error = errno;
    ::close(folder_fd_);
    fail_to_create(folder, error);
  }
  for (int attempt = 0;; ++attempt) {
    std::string candidate = hidden_name();
    const int fd = ::openat(folder_fd_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temp_path_ = folder / candidate;
      temp_name_ = std::move(candidate);
      return;
    }
    const int error = errno;
    if (error != EEXIST || attempt == 100) {
      ::close(folder_fd_);
      fail_to_create(folder, error);
    }
  }
}

TempOutputFile::~TempOutputFile() {
  if (!committed_ && !temp_name_.empty()) ::unlinkat(folder_fd_, temp_name_.c_str(), 0);
  if (unnamed_fd_ >= 0) ::close(unnamed_fd_);
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

std::string TempOutputFile::hidden_name() {
  // Hidden and short, so it neither shows in a file manager nor exceeds the name limit.
  return ".vovirido-" + random_tag() + ".mp4.part";
}

void TempOutputFile::commit() {
  if (in_place_) {
    committed_ = true;  // written as it went: nothing to put in place
    return;
  }
  const std::filesystem::path folder = output_path_.parent_path();
  const int fd =
      unnamed_fd_ >= 0 ? unnamed_fd_ : calls_.openat(folder_fd_, temp_name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || calls_.fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0 && fd != unnamed_fd_) calls_.close(fd);
    fail("Cannot write the movie: " + std::string(std::strerror(error)) + " in " + quoted(folder) + ".");
  }
  if (fd != unnamed_fd_) calls_.close(fd);
  // The movie goes where the user asked for it, not into a folder moved away meanwhile.
  struct stat held {}, at_path {};
  if (::fstat(folder_fd_, &held) != 0 || ::stat(folder.c_str(), &at_path) != 0 || held.st_dev != at_path.st_dev ||
      held.st_ino != at_path.st_ino)
    fail("Cannot write the movie: the folder " + quoted(folder) + " was moved or removed during the run.");
  // rename() would replace a link made at the output during the run by the movie itself.
  struct stat at_output {};
  if (::fstatat(folder_fd_, output_path_.filename().c_str(), &at_output, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(at_output.st_mode))
    fail(symbolic_link_output_message(output_path_.string()));
  // A complete unnamed file gets a hidden name first: rename() then replaces the output at once.
  for (int attempt = 0; temp_name_.empty(); ++attempt) {
    std::string candidate = hidden_name();
    if (calls_.linkat(AT_FDCWD, temp_path_.c_str(), folder_fd_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_name_ = std::move(candidate);
    } else if (errno != EEXIST || attempt == 100) {
      fail_to_create(folder, errno);
    }
  }
  if (calls_.renameat(folder_fd_, temp_name_.c_str(), folder_fd_, output_path_.filename().c_str()) != 0)
    fail("Cannot write the movie: cannot replace " + quoted(output_path_) + " (" + std::strerror(errno) + ").");
  committed_ = true;
  // The new name lives in the folder: until the folder reaches the disk, a power loss can take
  // the movie away again. The held descriptor (O_PATH) cannot be flushed; a real one can.
  const int folder_fd = calls_.openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool flushed = folder_fd >= 0 && calls_.fsync(folder_fd) == 0;
  const int error = errno;
  if (folder_fd >= 0) calls_.close(folder_fd);
  if (!flushed)
    fail("Cannot write the movie: " + quoted(output_path_) + " is written, but its folder " + quoted(folder) +
         " could not be flushed to disk (" + std::strerror(error) + "): a power loss may still lose it.");
}

}  // namespace vovirido
