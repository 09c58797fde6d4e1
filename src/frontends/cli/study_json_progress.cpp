/*
 * Writes a study's events as JSON objects, one a line, each flushed so that a reading program gets
 * it at once. A start is reported as an advance to 0 percent, and each end adds to the counts that
 * the closing line gives, so close belongs after the last finished. Starts and ends also go to a
 * quiet text view, which keeps the warnings until then.
 */
#include "frontends/cli/study_json_progress.h"

#include <nlohmann/json.hpp>

namespace vovirido::cli {
namespace {

using Line = nlohmann::ordered_json;

// Paths and messages need not be UTF-8: such bytes become U+FFFD rather than fail the study.
std::string text(const Line& line) { return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

Line row_line(const StudyRow& row) { return {{"row", row.number}, {"output", row.output}}; }

}  // namespace

StudyJsonProgress::StudyJsonProgress(std::ostream& out, std::ostream& err, std::size_t total)
    : out_(out), warnings_(out, err, /*terminal=*/false, /*quiet=*/true, total) {}

void StudyJsonProgress::started(const StudyRow& row) {
  warnings_.started(row);
  advanced(row, 0);
}

void StudyJsonProgress::advanced(const StudyRow& row, int percent) {
  // A row's first figure is stored and written, even 0; after that only a change is, so 0, 0, 5
  // gives two lines. Rows are known by address, so a StudyRow must stay in place until it
  // finishes.
  const auto [shown, fresh] = percents_.try_emplace(&row, percent);
  if (!fresh && shown->second == percent) return;
  shown->second = percent;
  Line line = row_line(row);
  line["percent"] = percent;
  out_ << text(line) << '\n' << std::flush;
}

void StudyJsonProgress::finished(const StudyRow& row, const StudyFailure* failure,
                                 const std::vector<std::string>& warnings) {
  warnings_.finished(row, failure, warnings);
  percents_.erase(&row);
  Line line = row_line(row);
  if (failure) {
    ++failed_;
    line["error"] = failure->message;
  } else {
    ++made_;
    line["made"] = true;
  }
  out_ << text(line) << '\n' << std::flush;
}

void StudyJsonProgress::close(std::size_t up_to_date) {
  // The view closes first, so that the counts remain the last line on out_.
  warnings_.close();
  Line line{{"made", made_}, {"up_to_date", up_to_date}, {"failed", failed_}};
  if (failed_ > 0)
    line["error"] = std::to_string(failed_) + (failed_ == 1 ? " movie" : " movies") + " failed";
  out_ << text(line) << '\n' << std::flush;
}

}  // namespace vovirido::cli
