#pragma once
// Trial titles: one title per trial file from the title format and the trials.csv table
// beside each file. Qt-free, so the desktop preview, the movie worker and the command-line
// tool share it; it keeps no state, so any thread may call it.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/trial_columns.h"
#include "titles/title_placeholders.h"
#include "base/stop_request.h"

namespace vovirido {

// The title format a movie has unless the user gives another.
inline constexpr const char* kDefaultTitleFormat = "Trial #{trial_id}";

// A failure that stops title generation; what() is the message shown to the user.
class TitleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A placeholder of the title format that names no column of a trials.csv; what() is the
// message, and the table and its columns let a front end tell its own way out.
class TitleColumnMissing : public TitleError {
 public:
  TitleColumnMissing(const std::string& message, std::filesystem::path table, std::vector<std::string> columns)
      : TitleError(message), table(std::move(table)), columns(std::move(columns)) {}
  std::filesystem::path table;
  std::vector<std::string> columns;  // the table's own
};

struct GeneratedTitles {
  std::vector<std::string> titles;    // one per input file, in input order, valid UTF-8
  std::vector<std::string> warnings;  // at most two per input file, in input order
};

// Throws TitleError (or CsvFileError when a trials.csv cannot be read); a failure returns
// none of the titles or warnings gathered so far. A title that is not valid UTF-8 (from a
// Latin-1 file name, table or format) shows its invalid bytes as U+FFFD, with a warning.
// stop_requested is asked before each file; a stop throws PlotStopRequested.
// own_columns: empty, or one entry per file: the trial's own table columns (an ioHub
// condition row's, readers/trial_parts.h), which fill the placeholders that its trials.csv
// (where there is one) does not: the trials.csv value wins where both name a column.
GeneratedTitles generate_titles_for_files(const std::vector<std::string>& input_files,
                                          const std::string& title_format,
                                          const StopRequested& stop_requested = {},
                                          const std::vector<TrialColumns>& own_columns = {});

// The titles for a format as the user typed it: blanks at both ends are removed first, as
// the dialog does with its title field. An empty path among the files stands for a trial
// given as points: it has no trials.csv, so its placeholders show NA with a warning, and an
// empty format gives it "Trial #" and its number from 0.
GeneratedTitles titles_from_typed_format(const std::vector<std::string>& input_files,
                                         const std::string& typed_format,
                                         const std::vector<TrialColumns>& own_columns = {});

// Last component of a path: the file name with its extension.
std::string path_base_name(std::string_view path);

// A file name without its extension. Leading dots never start an extension.
std::string strip_extension(std::string_view name);

}  // namespace vovirido
