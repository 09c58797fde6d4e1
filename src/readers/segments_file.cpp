/*
 * Reads a segments CSV into checked Segment rows and finds the trial that each row's file cell
 * means. read_segments first resolves the header to column positions, then turns rows into
 * segments one by one; the first bad cell throws, so a caller gets a whole table or none. Levels
 * and warnings grow during that same pass. SegmentTrialMatcher works apart from the reading and
 * compares paths as text.
 */
#include "readers/segments_file.h"

#include <algorithm>
#include <system_error>

#include "base/number_text.h"
#include "readers/reader_support.h"

namespace vovirido {
namespace {

[[noreturn]] void bad_cell(const std::string& source, std::size_t line, std::string_view column, const std::string& why) {
  throw SegmentsFileError(source + ", line " + std::to_string(line) + ", column " + std::string(column) + ": " + why);
}

// An absent field and an empty one both become empty text here, so both are reported as a missing
// time.
double time_cell(const CsvTable& table, std::size_t column, std::string_view name) {
  const std::string_view text = table.field(column).value_or("");
  const std::optional<double> value = readers::finite_number(text);
  if (!value) {
    bad_cell(table.source_name(), table.line_number(), name,
             text.empty() ? std::string("the time is missing")
                          : readers::quote_value(text) + " " + readers::why_not_a_number(text) + " (seconds expected)");
  }
  return *value;
}

}  // namespace

SegmentTable read_segments(CsvReader reader, const std::filesystem::path& folder, const std::vector<std::string>& levels) {
  CsvTable table(std::move(reader));
  SegmentTable result{.source = table.source_name(), .folder = folder, .levels = levels};
  // Filled in the order of kSegmentColumns, so places[3] is start and places[4] is end; reordering
  // that array would change what the row loop reads.
  std::size_t places[std::size(kSegmentColumns)];
  for (std::size_t k = 0; k < std::size(kSegmentColumns); ++k) {
    const std::optional<std::size_t> index = table.column_index(kSegmentColumns[k]);
    if (!index) {
      throw SegmentsFileError(result.source + ", line 1: no column " + kSegmentColumns[k] +
                              " (a segments file has the columns file, level, label, start and end)");
    }
    places[k] = *index;
  }
  // Runs parallel to other_columns. With the header file,note,level,label,start,end,note the name
  // note resolves to index 6, so index 1 is dropped and 6 kept.
  std::vector<std::size_t> others;
  const std::vector<std::string>& names = table.column_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (std::find(std::begin(places), std::end(places), i) != std::end(places)) continue;
    // A repeated name is read from its last column, as every table of the system reads it.
    if (table.column_index(names[i]) != i) continue;
    others.push_back(i);
    result.other_columns.push_back(names[i]);
  }
  // Taken before the rows add to result.levels. Given only word, the first stroke row warns and
  // appends stroke; the next one finds it there, so a level is warned of once.
  const std::size_t given_levels = levels.size();
  while (table.next_row()) {
    Segment segment{.line = table.line_number()};
    const auto text = [&](std::size_t k) { return std::string(table.field(places[k]).value_or("")); };
    segment.file = text(0);
    segment.level = text(1);
    segment.label = text(2);
    if (segment.file.empty()) bad_cell(result.source, segment.line, "file", "the trial file is missing");
    if (segment.level.empty()) bad_cell(result.source, segment.line, "level", "the level is missing");
    segment.start = time_cell(table, places[3], "start");
    segment.end = time_cell(table, places[4], "end");
    // Equal times pass: a segment may be a single instant.
    if (segment.end < segment.start) {
      bad_cell(result.source, segment.line, "end",
               "the end " + shortest_text(segment.end) + " is before the start " + shortest_text(segment.start));
    }
    // Adds a cell even where the row has none, which keeps cells aligned with other_columns.
    for (std::size_t i : others) segment.cells.emplace_back(table.field(i).value_or(""));
    if (std::find(result.levels.begin(), result.levels.end(), segment.level) == result.levels.end()) {
      if (given_levels > 0) {
        result.warnings.push_back(result.source + ", line " + std::to_string(segment.line) + ": the level " +
                                  segment.level + " is not among --levels: it goes below them");
      }
      result.levels.push_back(segment.level);
    }
    result.segments.push_back(std::move(segment));
  }
  return result;
}

// A bare file name has an empty parent path, so relative cells then resolve against the current
// directory.
SegmentTable read_segments_file(const std::filesystem::path& path, const std::vector<std::string>& levels) {
  return read_segments(CsvReader(path), path.parent_path(), levels);
}

namespace {

// Normalises by text alone: data/../a.csv equals a.csv, but symbolic links are not followed. If
// absolute() fails it returns an empty path, and the path as given is used instead.
std::filesystem::path absolute_path(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return (absolute.empty() ? path : absolute).lexically_normal();
}

}  // namespace

SegmentTrialMatcher::SegmentTrialMatcher(const std::vector<std::string>& trials, std::filesystem::path folder)
    : folder_(std::move(folder)) {
  for (const std::string& trial : trials) {
    absolute_.push_back(absolute_path(trial));
    base_names_.push_back(std::filesystem::path(trial).filename().string());
  }
}

std::optional<std::size_t> SegmentTrialMatcher::match(const std::string& file, bool& ambiguous) const {
  ambiguous = false;
  const std::filesystem::path as_given = absolute_path(file);
  const std::filesystem::path from_folder = absolute_path(folder_ / file);
  for (std::size_t i = 0; i < absolute_.size(); ++i) {
    // Paths are tried before base names, so an exact path wins even when several trials share its
    // file name.
    if (absolute_[i] == as_given || absolute_[i] == from_folder) return i;
  }
  // A base name: only when the cell is one, and only one trial has it.
  if (std::filesystem::path(file).filename() != file) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < base_names_.size(); ++i) {
    if (base_names_[i] != file) continue;
    // The same path listed twice is not ambiguous; only different paths are.
    if (found && absolute_[*found] != absolute_[i]) {
      ambiguous = true;
      return std::nullopt;
    }
    found = i;
  }
  return found;
}

std::string segment_place(const std::string& source, const Segment& segment, const std::string& trial) {
  std::string place = source;
  if (segment.line > 0) place += ", line " + std::to_string(segment.line);
  return place + ": trial " + trial + ", level " + segment.level + ", label " + readers::quote_value(segment.label) +
         ", " + shortest_text(segment.start) + " to " + shortest_text(segment.end) + " s";
}

}  // namespace vovirido
