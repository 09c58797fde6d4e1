#include "plotter/mplotter/temp_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "plotter/mplotter/video_writer.h"

namespace vovirido {
namespace {

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

[[noreturn]] void fail_to_create(const std::filesystem::path& folder, int error) {
  const std::string prefix = "Cannot write the movie: ";
  if (error == ENOENT || error == ENOTDIR)
    throw VideoWriterError(prefix + "the folder " + quoted(folder) + " does not exist.");
  if (error == EACCES || error == EPERM || error == EROFS)
    throw VideoWriterError(prefix + "the folder " + quoted(folder) + " is not writable.");
  throw VideoWriterError(prefix + "cannot create a file in the folder " + quoted(folder) + " (" +
                         std::strerror(error) + ").");
}

// A short random tag; O_EXCL below makes the name unique even if two tags collide.
std::string random_tag() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (int i = 0; i < 10; ++i) tag += kDigits[engine() % 36];
  return tag;
}

}  // namespace

TempOutputFile::TempOutputFile(const std::filesystem::path& output_path)
    : output_path_(std::filesystem::absolute(output_path)) {
  if (!output_path_.has_filename())
    throw VideoWriterError("Cannot write the movie: the output path " + quoted(output_path) +
                           " names no file.");
  const std::filesystem::path folder = output_path_.parent_path();
  for (int attempt = 0;; ++attempt) {
    // Hidden and short, so it neither shows in a file manager nor exceeds the name limit.
    std::filesystem::path candidate = folder / (".vovirido-" + random_tag() + ".mp4.part");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temp_path_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST || attempt == 100) fail_to_create(folder, errno);
  }
}

TempOutputFile::~TempOutputFile() {
  if (!committed_) ::unlink(temp_path_.c_str());
}

void TempOutputFile::commit() {
  const int fd = ::open(temp_path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw VideoWriterError("Cannot write the movie: " + std::string(std::strerror(error)) + " in " +
                           quoted(temp_path_.parent_path()) + ".");
  }
  ::close(fd);
  if (std::rename(temp_path_.c_str(), output_path_.c_str()) != 0)
    throw VideoWriterError("Cannot write the movie: cannot replace " + quoted(output_path_) + " (" +
                           std::strerror(errno) + ").");
  committed_ = true;
}

}  // namespace vovirido
