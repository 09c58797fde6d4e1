#include "frontends/cli/study_progress.h"

#include <algorithm>

#include "base/text_edits.h"

namespace vovirido::cli {

StudyProgressView::StudyProgressView(std::ostream& out, std::ostream& err, bool terminal, bool quiet,
                                     std::size_t total, std::size_t width)
    : out_(out), err_(err), terminal_(terminal), quiet_(quiet), total_(total), width_(width) {}

std::string StudyProgressView::overall() const {
  std::string text = std::to_string(done_) + " of " + std::to_string(total_) + " movies done";
  if (failed_ > 0) text += ", " + std::to_string(failed_) + " failed";
  return text;
}

// A line longer than the terminal would wrap, and the block would no longer be where it is
// redrawn: the start of the output's path goes.
std::string StudyProgressView::fitted(const std::string& line) const {
  if (width_ < 8 || line.size() < width_) return line;
  std::size_t cut = line.size() - (width_ - 9);
  while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) ++cut;  // whole UTF-8 characters
  return line.substr(0, 5) + "..." + line.substr(cut);
}

void StudyProgressView::erase() {
  if (!terminal_ || lines_shown_ == 0) return;
  // Up to the block's first line, then clear to the end of the screen.
  out_ << "\x1b[" << lines_shown_ << "A\r\x1b[J";
  lines_shown_ = 0;
}

void StudyProgressView::redraw() {
  if (quiet_ || !terminal_) return;
  erase();
  for (const RunningMovie& movie : running_) {
    const std::string percent = std::to_string(std::max(movie.percent, 0));
    out_ << fitted(std::string(3 - std::min<std::size_t>(percent.size(), 3), ' ') + percent + "% " +
                   escaped_controls(movie.row->output))
         << '\n';
  }
  out_ << overall() << '\n';
  lines_shown_ = running_.size() + 1;
  out_.flush();
}

void StudyProgressView::started(const StudyRow& row) {
  running_.push_back({&row, -1});
  if (quiet_) return;
  if (terminal_) {
    redraw();
  } else {
    out_ << "Making " << escaped_controls(row.output) << '\n' << std::flush;
  }
}

void StudyProgressView::advanced(const StudyRow& row, int percent) {
  for (RunningMovie& movie : running_) {
    if (movie.row == &row) movie.percent = percent;
  }
  redraw();  // plain lines leave out percentages: a log keeps only what happened
}

void StudyProgressView::finished(const StudyRow& row, const StudyFailure* failure,
                                 const std::vector<std::string>& warnings) {
  std::erase_if(running_, [&](const RunningMovie& movie) { return movie.row == &row; });
  ++done_;
  if (failure) ++failed_;
  for (const std::string& warning : warnings) {
    const auto [seen, fresh] = warning_index_.emplace(warning, warnings_.size());
    if (fresh) {
      warnings_.push_back({warning, row.output, 1});
    } else {
      ++warnings_[seen->second].movies;
    }
  }
  if (quiet_) return;
  if (terminal_) {
    redraw();
  } else {
    out_ << (failure ? "Failed " : "Made ") << escaped_controls(row.output) << " (" << overall() << ")\n"
         << std::flush;
  }
}

void StudyProgressView::close() {
  if (!quiet_) erase();
  out_.flush();
  // A warning about a shared file, such as a missing trials.csv, comes from every movie that
  // reads it: each is told once, with the number of movies that gave it.
  for (const GivenWarning& given : warnings_) {
    if (given.movies == 1) {
      err_ << escaped_controls(given.first_output) << ": " << escaped_controls(given.text) << '\n';
    } else {
      err_ << escaped_controls(given.text) << " (" << given.movies << " movies, the first "
           << escaped_controls(given.first_output) << ")\n";
    }
  }
  err_.flush();
}

}  // namespace vovirido::cli
