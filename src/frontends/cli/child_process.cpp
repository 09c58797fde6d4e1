/*
 * Starts a child program with its standard output and error on two pipes, and lets one poll loop
 * serve several children at once. The caller gathers entries with add_poll_entries, polls, and
 * passes each result to read_ready, which closes a pipe at its end. wait then reaps the child, and
 * ending_text puts the returned status into words.
 */
#include "frontends/cli/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

extern char** environ;

namespace vovirido::cli {
namespace {

// posix_spawn's file actions with one owner.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Both ends close on exec, so one child never holds another child's pipe open.
std::pair<FileDescriptor, FileDescriptor> make_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "Cannot make a pipe");
  return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor held so far, which would otherwise leak; the self-move test keeps this
    // from closing the one being moved.
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileDescriptor::reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  // The write ends stay local and close when the constructor returns. If the parent kept them, the
  // read ends would never report end of file.
  auto [output_read, output_write] = make_pipe();
  auto [errors_read, errors_write] = make_pipe();
  FileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicate does not inherit close-on-exec, so descriptors 1 and 2 survive into the program
  // while the pipe's own ends close.
  posix_spawn_file_actions_adddup2(actions.get(), output_write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), errors_write.get(), STDERR_FILENO);

  std::vector<char*> args;
  // Borrows argv's strings without copying, and argv needs at least the program's path: PATH is
  // not searched.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, args[0], actions.get(), nullptr, args.data(), environ);
  // posix_spawn returns its error number instead of setting errno.
  if (spawned != 0) throw std::system_error(spawned, std::generic_category(), "Cannot start " + argv[0]);
  output_ = std::move(output_read);
  errors_pipe_ = std::move(errors_read);
}

ChildProcess::~ChildProcess() {
  // After wait, pid_ is -1, and kill(-1) would signal every process it may reach.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void ChildProcess::add_poll_entries(std::vector<pollfd>& entries) const {
  if (output_) entries.push_back({output_.get(), POLLIN, 0});
  if (errors_pipe_) entries.push_back({errors_pipe_.get(), POLLIN, 0});
}

void ChildProcess::read_ready(const pollfd& entry, std::string& new_output) {
  // Entries of other children match neither pipe and are ignored.
  const bool is_output = output_ && entry.fd == output_.get();
  if (!is_output && !(errors_pipe_ && entry.fd == errors_pipe_.get())) return;
  // A hang-up can arrive without POLLIN; the read then returns 0 and closes the pipe.
  if (!(entry.revents & (POLLIN | POLLHUP | POLLERR))) return;
  char buffer[4096];
  const ssize_t got = read(entry.fd, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) {
    (is_output ? output_ : errors_pipe_).reset();
    return;
  }
  (is_output ? new_output : errors_).append(buffer, static_cast<std::size_t>(got));
}

int ChildProcess::wait() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  pid_ = -1;
  return status;
}

// Empty for exit status 0; a child that exits with 3 gives "exit status 3".
std::string ending_text(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  }
  return "ended with wait status " + std::to_string(status);
}

}  // namespace vovirido::cli
