#pragma once
// How a study's progress looks: on a terminal, one line per running movie and a line with
// the overall count, redrawn in place; elsewhere (a log file, a cluster job's output) plain
// lines as movies start and end.

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/cli/study_runner.h"

namespace vovirido::cli {

class StudyProgressView : public StudyProgress {
 public:
  // `total` movies to make; `quiet` shows only warnings; `width`: the terminal's columns (0: unknown).
  StudyProgressView(std::ostream& out, std::ostream& err, bool terminal, bool quiet, std::size_t total,
                    std::size_t width = 0);

  void started(const StudyRow& row) override;
  void advanced(const StudyRow& row, int percent) override;
  void finished(const StudyRow& row, const StudyFailure* failure, const std::vector<std::string>& warnings) override;

  // Takes the redrawn lines away before the closing lines, and prints each distinct warning
  // of the movies once.
  void close();

 private:
  struct RunningMovie {
    const StudyRow* row;
    int percent;
  };
  struct GivenWarning {
    std::string text;
    std::string first_output;  // the first movie that gave it
    std::size_t movies = 0;
  };
  std::string overall() const;
  std::string fitted(const std::string& line) const;
  void redraw();
  void erase();

  std::ostream& out_;
  std::ostream& err_;
  bool terminal_;
  bool quiet_;
  std::size_t total_;
  std::size_t width_;
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  std::vector<RunningMovie> running_;
  std::size_t lines_shown_ = 0;  // lines of the block on the terminal now
  std::vector<GivenWarning> warnings_;                  // in the order first given
  std::map<std::string, std::size_t> warning_index_;  // text -> its place in warnings_
};

}  // namespace vovirido::cli
