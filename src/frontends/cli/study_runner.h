#pragma once
// Makes a study's movies, each in a child process of its own, a given number at once.
//
// A child per movie, rather than a thread: a movie's memory is returned to the system when
// its process ends, so N movies at once never hold more than N single runs do; and a movie
// that crashes or runs out of memory fails alone, while the others go on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/cli/study_plan.h"

namespace vovirido::cli {

struct StudyJob {
  const StudyRow* row = nullptr;
  std::vector<std::string> argv;  // the program making the movie (a path) and its arguments
};

struct StudyFailure {
  const StudyRow* row = nullptr;
  std::string message;
};

// What the runner tells while it works; the command shows it.
class StudyProgress {
 public:
  virtual ~StudyProgress() = default;
  virtual void started(const StudyRow& row) = 0;
  virtual void advanced(const StudyRow& row, int percent) = 0;
  // `failure` is null for a movie made; `warnings` holds the movie's warning lines, if any.
  virtual void finished(const StudyRow& row, const StudyFailure* failure, const std::vector<std::string>& warnings) = 0;
};

// Runs every job, at most `parallel` at once, in order; one failing never stops the others.
// A job fails when its program ends with a status other than 0, its message then the
// program's "Error: " lines or how it ended, or when it ends without having put a new file at
// the row's output. Gives the failures in job order.
std::vector<StudyFailure> run_study_jobs(const std::vector<StudyJob>& jobs, int parallel, StudyProgress& progress);

// The percentage of one line of a movie's --progress json output; none for another line.
std::optional<int> progress_line_percent(std::string_view line);

}  // namespace vovirido::cli
