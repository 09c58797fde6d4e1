#pragma once
// A study's progress as JSON lines on standard output, for programs (--progress json): a line
// as each movie starts, advances and ends, then a closing line with the counts. The last line
// holds "error" exactly when the study failed. Warnings go to standard error as in the text view.

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/cli/study_progress.h"

namespace vovirido::cli {

class StudyJsonProgress : public StudyProgress {
 public:
  StudyJsonProgress(std::ostream& out, std::ostream& err, std::size_t total);

  // {"row":N,"output":"...","percent":P}, once per new percentage.
  void started(const StudyRow& row) override;
  void advanced(const StudyRow& row, int percent) override;
  // {"row":N,"output":"...","made":true}, or with "error" and the movie's message.
  void finished(const StudyRow& row, const StudyFailure* failure, const std::vector<std::string>& warnings) override;

  // Tells each distinct warning once, then the closing line:
  // {"made":M,"up_to_date":U,"failed":F}, with "error" when a movie failed.
  void close(std::size_t up_to_date);

 private:
  void line(const StudyRow& row, const char* key, int percent);

  std::ostream& out_;
  StudyProgressView warnings_;  // quiet: it gathers the warnings and tells them at the close
  std::map<const StudyRow*, int> percents_;
  std::size_t made_ = 0;
  std::size_t failed_ = 0;
};

}  // namespace vovirido::cli
