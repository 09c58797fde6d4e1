#pragma once
// A program started as a child process without a shell, its standard output and errors read
// through pipes, so a parent can follow several at once with poll(2).

#include <poll.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vovirido::cli {

// A file descriptor with one owner.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

class ChildProcess {
 public:
  // Starts `argv[0]` (a path, not looked up) with `argv`, standard input from /dev/null.
  // Throws std::system_error when it cannot be started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  // A child still running is killed and waited for: no process outlives its owner.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Poll entries for the pipes still open.
  void add_poll_entries(std::vector<pollfd>& entries) const;
  // Reads what a ready pipe holds: output goes to `new_output`, errors are kept in errors().
  void read_ready(const pollfd& entry, std::string& new_output);
  bool pipes_closed() const { return !output_ && !errors_pipe_; }

  // Waits for the end; the waitpid status. Call once, after the pipes are closed.
  int wait();
  const std::string& errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  FileDescriptor output_;
  FileDescriptor errors_pipe_;
  std::string errors_;
};

// How a child ended, from its waitpid status: "" for status 0, else e.g. "exit status 3" or
// "killed by signal 9 (Killed)".
std::string ending_text(int wait_status);

}  // namespace vovirido::cli
