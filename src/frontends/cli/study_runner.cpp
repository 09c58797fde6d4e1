/*
 * Drives all the child processes from one loop: fill the free slots with new children, wait in
 * poll for their pipes, then settle each child whose pipes are closed. A job's result rests on its
 * exit status and on whether the stamp of its output path changed between start and end. Failures
 * are collected as they happen, together with their job index, which restores the job order at the
 * end.
 */
#include "frontends/cli/study_runner.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "frontends/cli/child_process.h"

namespace vovirido::cli {
namespace {

// What was at a movie's path: a movie is made only when its process put a new file there.
struct OutputStamp {
  dev_t device = 0;
  ino_t inode = 0;
  // The change time tells a file rewritten in place, with device and inode unchanged, from one
  // left alone.
  timespec changed{};
  bool operator==(const OutputStamp& other) const {
    return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

std::optional<OutputStamp> output_stamp(const std::string& path) {
  struct stat found {};
  if (::stat(path.c_str(), &found) != 0) return std::nullopt;
  return OutputStamp{found.st_dev, found.st_ino, found.st_ctim};
}

struct Running {
  std::size_t job = 0;
  std::unique_ptr<ChildProcess> process;
  std::string partial_line;  // output after the last line feed
  std::optional<OutputStamp> output_before;
  int percent = -1;
};

std::vector<std::string> lines_starting(const std::string& text, std::string_view prefix) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  return lines;
}

// Joins the "Error: " lines without their prefix: "Error: a" and "Error: b" give "a; b". Without
// such lines, the last line that is neither empty nor a warning is used, followed by how the
// process ended.
std::string failure_message(const std::string& errors, int status) {
  std::string message;
  for (const std::string& line : lines_starting(errors, "Error: ")) {
    message += (message.empty() ? "" : "; ") + line.substr(7);
  }
  if (!message.empty()) return message;
  std::string last_line;
  std::istringstream stream(errors);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && !line.starts_with("Warning: ")) last_line = line;
  }
  const std::string ending = ending_text(status);
  return last_line.empty() ? "the movie's process ended with " + ending : last_line + " (" + ending + ")";
}

}  // namespace

std::optional<int> progress_line_percent(std::string_view line) {
  // With exceptions off, text that is not JSON gives a discarded value, which is no object and so
  // ends at the next check.
  const nlohmann::json record = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) return std::nullopt;
  const auto percent = record.find("percent");
  if (percent == record.end() || !percent->is_number_integer()) return std::nullopt;
  return percent->get<int>();
}

std::vector<StudyFailure> run_study_jobs(const std::vector<StudyJob>& jobs, int parallel, StudyProgress& progress) {
  std::vector<std::pair<std::size_t, StudyFailure>> failures;
  std::vector<Running> running;
  std::size_t next = 0;
  // At least one slot is needed: with none, no job would start and the outer loop would never end.
  const std::size_t at_once = static_cast<std::size_t>(std::max(parallel, 1));

  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < at_once) {
      const StudyJob& job = jobs[next];
      progress.started(*job.row);
      try {
        // The stamp has to be taken before the child starts, or a file it writes quickly would
        // pass for the old one.
        std::optional<OutputStamp> before = output_stamp(job.row->output);
        running.push_back({.job = next, .process = std::make_unique<ChildProcess>(job.argv), .output_before = before});
      } catch (const std::system_error& cannot_start) {
        failures.push_back({next, {job.row, cannot_start.what()}});
        // The pointer is good only during the call, since a later push_back may move the failures.
        // A job that could not start takes no slot, so the next one is tried at once.
        progress.finished(*job.row, &failures.back().second, {});
      }
      ++next;
    }
    // With no child left there is nothing to poll, and a wait without a timeout would never
    // return.
    if (running.empty()) continue;

    std::vector<pollfd> entries;
    for (const Running& movie : running) movie.process->add_poll_entries(entries);
    if (poll(entries.data(), entries.size(), -1) < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "Cannot wait for the movies");
    }
    for (Running& movie : running) {
      std::string output;
      for (const pollfd& entry : entries) {
        if (entry.revents) movie.process->read_ready(entry, output);
      }
      if (output.empty()) continue;
      movie.partial_line += output;
      int percent = movie.percent;
      std::size_t start = 0;
      // Only whole lines are parsed; the rest waits for the next read. Lines without a percentage
      // keep the last value, so a read holding 10 and then 11 leads to one advanced call, with 11.
      for (std::size_t end; (end = movie.partial_line.find('\n', start)) != std::string::npos; start = end + 1) {
        percent = progress_line_percent(std::string_view(movie.partial_line).substr(start, end - start)).value_or(percent);
      }
      movie.partial_line.erase(0, start);
      if (percent != movie.percent) {
        movie.percent = percent;
        progress.advanced(*jobs[movie.job].row, percent);
      }
    }
    for (auto movie = running.begin(); movie != running.end();) {
      // Closed pipes mean that all output and errors have been read, so the messages built below
      // are complete.
      if (!movie->process->pipes_closed()) {
        ++movie;
        continue;
      }
      const int status = movie->process->wait();
      const StudyJob& job = jobs[movie->job];
      const std::string& errors = movie->process->errors();
      const std::vector<std::string> warnings = lines_starting(errors, "Warning: ");
      const std::optional<OutputStamp> after = output_stamp(job.row->output);
      // Having no file before differs from any stamp, so a first movie at this path counts as new.
      if (status == 0 && after && after != movie->output_before) {
        progress.finished(*job.row, nullptr, warnings);
      } else {
        const std::string message = status == 0 ? "the movie's process ended without writing \"" + job.row->output + "\""
                                                : failure_message(errors, status);
        failures.push_back({movie->job, {job.row, message}});
        progress.finished(*job.row, &failures.back().second, warnings);
      }
      // Destroys the process and with it the text that errors refers to, so nothing above may be
      // used after this.
      movie = running.erase(movie);
    }
  }
  std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<StudyFailure> in_order;
  for (auto& [job, failure] : failures) in_order.push_back(std::move(failure));
  return in_order;
}

}  // namespace vovirido::cli
