#pragma once
// Shared by the fuzz targets: an in-memory file to hand readers that take a path, and a
// check that stops the run loudly when an invariant breaks.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Invariant checks stay on in every build type: a broken one is a finding.
#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)

namespace vovirido::fuzzing {

// A file that lives only in memory (memfd), reachable by a path under /proc/self/fd. Readers
// open it by that path like any file, so the reading code under test is the real one.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("vovirido-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the content; returns the path to open.
  const std::string& write(std::string_view content) {
    FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t wrote = ::pwrite(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
      FUZZ_CHECK(wrote > 0);
      done += static_cast<std::size_t>(wrote);
    }
    return path_;
  }

  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Splits off the first line (up to the first LF, which is dropped).
inline std::string_view take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace vovirido::fuzzing
