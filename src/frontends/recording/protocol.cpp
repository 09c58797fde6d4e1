/*
 * Reads a protocol, a CSV table with one trial per row, and refuses it at the first problem with a
 * RecordingError that names the file and, where there is one, the line and column. The header is
 * checked before any row, so that the rows can rely on unique names and on trial_id being there.
 * Each row is then padded to the header's width, its id checked against those of earlier rows, and
 * its optional time limit and stimulus checked before the trial is added.
 */
#include "frontends/recording/protocol.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "base/text_edits.h"
#include "frontends/recording/png_check.h"
#include "frontends/recording/session_columns.h"

namespace vovirido::recording {
namespace {

// Holds the file name that starts each message. The members do not return, so code after a call
// can rely on the condition it ruled out.
class ProtocolProblem {
 public:
  explicit ProtocolProblem(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void at(std::size_t line, std::string_view column, const std::string& problem) const {
    throw RecordingError(file_ + ", line " + std::to_string(line) + ", column '" + std::string(column) + "': " + problem);
  }
  [[noreturn]] void at(std::size_t line, const std::string& problem) const {
    throw RecordingError(file_ + ", line " + std::to_string(line) + ": " + problem);
  }
  [[noreturn]] void whole(const std::string& problem) const { throw RecordingError(file_ + ": " + problem); }

 private:
  std::string file_;
};

std::string names_found(const std::vector<std::string>& names) {
  std::string found;
  for (const std::string& name : names) found += (found.empty() ? "" : ", ") + escaped_for_message(name);
  return found.empty() ? "no column names" : found;
}

// Nothing means the column is absent, which read_protocol() accepts for its optional columns.
std::optional<std::size_t> index_of(const std::vector<std::string>& names, std::string_view name) {
  const auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) return std::nullopt;
  return static_cast<std::size_t>(at - names.begin());
}

// Names are compared exactly, letter case included. Columns are counted from 0 in `seen` but from
// 1 in the messages.
void check_header(const std::vector<std::string>& names, const ProtocolProblem& fail) {
  std::map<std::string, std::size_t> seen;
  for (std::size_t column = 0; column < names.size(); ++column) {
    const std::string& name = names[column];
    if (name.empty()) fail.at(1, "column " + std::to_string(column + 1) + " has no name");
    if (seen.contains(name)) {
      fail.at(1, name, "named twice (columns " + std::to_string(seen[name] + 1) + " and " + std::to_string(column + 1) + ")");
    }
    seen[name] = column;
    // trial_id is exempt since the protocol has to supply it; the names in kSessionColumns are
    // refused so that no column comes up twice.
    if (name != "trial_id" && std::find(kSessionColumns.begin(), kSessionColumns.end(), name) != kSessionColumns.end()) {
      fail.at(1, name, "the session writes this column itself; rename it");
    }
  }
  if (!seen.contains("trial_id")) fail.at(1, "trial_id", "missing from the header (found: " + names_found(names) + ")");
}

// ASCII letters in lower case, as case-blind file systems compare names.
std::string folded_case(std::string text) {
  // Only A to Z change; the bytes of other UTF-8 letters stay, so ids differing in the case of an
  // accented letter are not caught as one file.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The ending of a redone attempt's file name: an id ending so would share its name.
const std::regex& attempt_suffix() {
  // Compiled once and kept. The end anchor matters: "a_attempt2" matches, "a_attempt2b" and
  // "a_attempt" do not.
  static const std::regex suffix("_attempt[0-9]+$");
  return suffix;
}

}  // namespace

// Returns the reason why the text cannot be used, or nothing when it can. Spaces and non-ASCII
// letters pass.
std::optional<std::string> file_name_part_problem(std::string_view text) {
  if (text.empty()) return "empty";
  if (text == "." || text == "..") return quoted_for_message(text) + " cannot be part of a file name";
  for (const char c : text) {
    // Where char is signed, the bytes of non-ASCII letters are negative and would count as control
    // characters below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
      return quoted_for_message(text) + " cannot be part of a file name (it holds " +
             (byte < 0x20 || byte == 0x7f ? std::string("a control character") : "'" + std::string(1, c) + "'") + ")";
    }
  }
  return std::nullopt;
}

Protocol read_protocol(const std::filesystem::path& path) {
  Protocol protocol;
  protocol.path = path;
  const ProtocolProblem fail(path.string());
  try {
    CsvTable table{CsvReader(path)};
    if (!table.has_header()) fail.whole("empty; its first line names the columns, trial_id among them");
    protocol.columns = table.column_names();
    check_header(protocol.columns, fail);
    // Dereferenced without a test because check_header() has thrown if trial_id is missing.
    const std::size_t id_column = *index_of(protocol.columns, "trial_id");
    const auto instruction_column = index_of(protocol.columns, "instruction");
    const auto stimulus_column = index_of(protocol.columns, "stimulus");
    const auto time_limit_column = index_of(protocol.columns, "time_limit");
    std::map<std::string, std::size_t, std::less<>> id_lines, file_lines;
    // Relative stimulus paths start from the protocol's own folder, not the working directory, so
    // a protocol and its images can be moved together.
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();

    while (table.next_row()) {
      const auto fields = table.row_fields();
      const std::size_t line = table.line_number();
      // Too many fields are an error, while a short row is accepted and filled up below.
      if (fields.size() > protocol.columns.size()) {
        fail.at(line, "the row has " + std::to_string(fields.size()) + " fields but the header names " +
                          std::to_string(protocol.columns.size()) + " columns");
      }
      ProtocolTrial trial;
      trial.line = line;
      // Gives each trial one value per column, so the column indexes found above are in range:
      // with three columns and two fields, the third value is empty.
      for (std::size_t column = 0; column < protocol.columns.size(); ++column) {
        trial.values.emplace_back(column < fields.size() ? fields[column] : std::string_view());
      }
      trial.trial_id = trial.values[id_column];
      if (const auto problem = file_name_part_problem(trial.trial_id)) fail.at(line, "trial_id", *problem);
      // Asked before the case-blind test, which an exact repeat would fail too, so that "t1" after
      // "t1" gets the plainer message and only "T1" after "t1" the one on letter case.
      if (const auto earlier = id_lines.find(trial.trial_id); earlier != id_lines.end()) {
        fail.at(line, "trial_id", quoted_for_message(trial.trial_id) + " is already the id of line " +
                                      std::to_string(earlier->second));
      }
      // File systems that ignore letter case (macOS, Windows) would give both ids one file.
      if (const auto same_file = file_lines.find(folded_case(trial.trial_id)); same_file != file_lines.end()) {
        fail.at(line, "trial_id", quoted_for_message(trial.trial_id) + " names the same file as the id of line " +
                                      std::to_string(same_file->second) + " where letter case is ignored");
      }
      if (std::regex_search(trial.trial_id, attempt_suffix())) {
        fail.at(line, "trial_id", quoted_for_message(trial.trial_id) +
                                      " ends like the file of a redone attempt (_attempt and a number)");
      }
      // Entered only after the id has passed its checks; the line numbers serve the messages for
      // later rows.
      id_lines.emplace(trial.trial_id, line);
      file_lines.emplace(folded_case(trial.trial_id), line);
      if (instruction_column) trial.instruction = trial.values[*instruction_column];
      // An empty cell leaves time_limit as ProtocolTrial starts it, as does a protocol without the
      // column.
      if (time_limit_column && !trial.values[*time_limit_column].empty()) {
        const std::string& text = trial.values[*time_limit_column];
        const std::optional<double> seconds = parse_real(text);
        // Infinity and NaN are refused as well as text, 0 and negative numbers.
        if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) {
          fail.at(line, "time_limit", quoted_for_message(text) + " is not a number of seconds above 0");
        }
        trial.time_limit = *seconds;
      }
      if (stimulus_column && !trial.values[*stimulus_column].empty()) {
        const std::filesystem::path named(trial.values[*stimulus_column]);
        trial.stimulus = named.is_absolute() ? named : folder / named;
        // Each named image is decoded while the protocol is read, so a damaged one stops the
        // reading with its line number.
        if (const auto problem = png_problem(trial.stimulus)) {
          fail.at(line, "stimulus", trial.stimulus.string() + " " + *problem);
        }
      }
      protocol.trials.push_back(std::move(trial));
    }
  } catch (const CsvFileError& error) {
    throw RecordingError(error.what());  // it names the file
  }
  // A header alone passes all checks above, since the loop then never runs.
  if (protocol.trials.empty()) fail.whole("no trials: the header is followed by no row");
  return protocol;
}

}  // namespace vovirido::recording
