#pragma once
// A segments file: a CSV table in the system's dialect (base/csv_reader.h), header first, with
// the columns file, level, label, start and end, optionally annotator and note; other columns
// are kept and carried into the tables. `file` names a trial by its base name, or by its path
// as given or relative to the segments file's folder. Any per-stroke or per-segment table of
// vovirido-measure is one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/csv_reader.h"
#include "readers/segment.h"

namespace vovirido {

struct SegmentTable {
  std::string source;                      // the file, as messages name it
  std::filesystem::path folder;            // where relative `file` paths start
  std::vector<std::string> levels;         // top first
  std::vector<std::string> other_columns;  // the columns beside the five, in the file's order
  std::vector<Segment> segments;           // in the file's order
  std::vector<std::string> warnings;       // each naming the file and the line
};

// A segments file that cannot be read: the message names the file, the line and the column.
class SegmentsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kSegmentColumns[] = {"file", "level", "label", "start", "end"};

// Reads a segments file. The levels are ordered as `levels` gives them (--levels), else as
// they first appear; a level that `levels` leaves out goes below them, with a warning.
// Throws SegmentsFileError, or CsvFileError when the file cannot be opened.
SegmentTable read_segments_file(const std::filesystem::path& path, const std::vector<std::string>& levels = {});
// The same from a reader (text in memory); relative `file` paths start in `folder`.
SegmentTable read_segments(CsvReader reader, const std::filesystem::path& folder,
                           const std::vector<std::string>& levels = {});

// Which of the trials (paths as given) a segments file's `file` cell names: the same path,
// the path relative to the segments file's folder, or else the only trial of that base name.
class SegmentTrialMatcher {
 public:
  SegmentTrialMatcher(const std::vector<std::string>& trials, std::filesystem::path folder);
  // The trial's index; nullopt when none matches. `ambiguous` tells a base name two trials share.
  std::optional<std::size_t> match(const std::string& file, bool& ambiguous) const;

 private:
  std::vector<std::filesystem::path> absolute_;
  std::vector<std::string> base_names_;
  std::filesystem::path folder_;
};

// "segments.csv, line 7: trial a.csv, level word, label "ab", 0.5 to 1.25 s": how warnings
// about a segment begin.
std::string segment_place(const std::string& source, const Segment& segment, const std::string& trial);

}  // namespace vovirido
