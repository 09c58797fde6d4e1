#pragma once
// A named pipe made in a test folder, read on a thread of its own while a command writes
// into it: the command must see a reader, and must not block on a full pipe.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace vovirido::cli_test {

class PipeReader {
 public:
  explicit PipeReader(const std::filesystem::path& path) : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0600) == 0;
    // Opened without blocking: the command's open for writing then finds a reader.
    fd_ = made_ ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd_ >= 0) reading_ = std::thread([this] { read_until_stopped(); });
  }
  ~PipeReader() { stop(); }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  bool ready() const { return fd_ >= 0; }

  // What was written into the pipe, once the command has ended.
  const std::string& stop() {
    if (reading_.joinable()) {
      stopped_ = true;
      reading_.join();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return bytes_;
  }

 private:
  void read_until_stopped() {
    char buffer[1 << 14];
    for (;;) {
      const bool last_round = stopped_;
      pollfd wanted{fd_, POLLIN, 0};
      ::poll(&wanted, 1, 20);
      for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) bytes_.append(buffer, static_cast<std::size_t>(got));
      if (last_round) return;
    }
  }

  std::filesystem::path path_;
  bool made_ = false;
  int fd_ = -1;
  std::atomic<bool> stopped_{false};
  std::thread reading_;
  std::string bytes_;
};

}  // namespace vovirido::cli_test
