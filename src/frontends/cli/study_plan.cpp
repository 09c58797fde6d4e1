/*
 * Turns a plan table or a set of folders into rows, gathering problems and notes instead of
 * stopping at the first one. A table passes a size check, then its header is read, then its rows;
 * a problem in one of the first two steps ends the reading before the next begins. Each row is
 * built whole and joins the plan only if building it added no problem. Both readers finish by
 * comparing outputs with inputs, which needs all the kept rows at hand. A plan file that cannot be
 * opened or read throws instead of adding a problem.
 */
#include "frontends/cli/study_plan.h"

#include <glob.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>

#include "base/csv_reader.h"
#include "readers/format_registry.h"
#include "readers/trials_table_name.h"
#include "base/file_identity.h"

namespace vovirido::cli {
namespace {

// glob(3)'s result as an owner.
class GlobResult {
 public:
  // glob runs in the body, once result_ is zeroed, so the destructor's globfree gets a defined
  // structure even after a glob that failed.
  GlobResult(const std::string& pattern, int flags) { status_ = glob(pattern.c_str(), flags, nullptr, &result_); }
  ~GlobResult() { globfree(&result_); }
  // A copy would share gl_pathv, and both destructors would free it.
  GlobResult(const GlobResult&) = delete;
  GlobResult& operator=(const GlobResult&) = delete;
  std::vector<std::string> paths() const {
    // Any status but 0 gives an empty list, so callers see a failed search and a search without
    // matches alike.
    if (status_ != 0) return {};
    return {result_.gl_pathv, result_.gl_pathv + result_.gl_pathc};
  }

 private:
  glob_t result_{};
  int status_ = 0;
};

std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// A path of the plan, relative to the plan's folder unless absolute.
std::string in_folder(const std::filesystem::path& folder, std::string_view path) {
  const std::filesystem::path given(path);
  return given.is_absolute() || folder.empty() ? given.string() : (folder / given).string();
}

// A plan is a table a person or a script writes, far smaller than these; anything larger is
// the wrong file (a device such as /dev/zero never ends).
constexpr std::size_t kMostPlanBytes = std::size_t{16} << 20;
constexpr std::size_t kMostPlanLineBytes = std::size_t{64} << 10;

// The plan's text, or nothing after a problem saying why it is not read.
std::optional<std::string> plan_text(const std::filesystem::path& plan_path, StudyPlan& plan) {
  const std::string name = plan_path.string();
  std::ifstream in(plan_path, std::ios::binary);
  if (!in) {
    const int error = errno;
    throw CsvFileError("Cannot open '" + name + "': " + std::strerror(error), error);
  }
  // The one byte beyond the limit tells a file of exactly the limit from a larger one without
  // reading the rest.
  std::string text(kMostPlanBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw CsvFileError("Cannot read '" + name + "'");
  if (text.size() > kMostPlanBytes) {
    plan.add_problem(0, name + ": the plan is larger than " + std::to_string(kMostPlanBytes >> 20) +
                            " MB, more than any plan holds; is it the right file?");
    return std::nullopt;
  }
  std::size_t line = 1;
  std::size_t line_start = 0;
  // The index runs one past the text so that a last line without a line end is measured too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size() || text[i] == '\n' || text[i] == '\r';
    if (!end) continue;
    if (i - line_start > kMostPlanLineBytes) {
      plan.add_problem(line, name + ", line " + std::to_string(line) + ": the line is longer than " +
                                 std::to_string(kMostPlanLineBytes >> 10) + " KB, more than any row needs; is it the right file?");
      return std::nullopt;
    }
    // "\r\n" counts as one line end: in "a\r\nb" the '\r' leaves the number at 1 and the '\n'
    // raises it to 2. A '\r' alone also ends a line.
    if (i < text.size() && !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ++line;
    line_start = i + 1;
  }
  return text;
}

// Outputs that would overwrite what a row reads (a trial file or the trials.csv its titles
// come from), the plan itself, or another row's output. Files are compared by identity, so
// a second name through a symbolic link is the same file.
void report_outputs_hitting_files(StudyPlan& plan, const std::filesystem::path* plan_path) {
  // emplace keeps the first description of a file, so a file met under several roles is reported
  // by the earliest, the plan itself before the others.
  std::map<FileIdentity, std::string> inputs;  // -> what it is, for the message
  if (plan_path) inputs.emplace(file_identity(*plan_path), "the plan itself");
  for (const StudyRow& row : plan.rows) {
    for (const std::string& trial : row.trial_files) {
      inputs.emplace(file_identity(trial), "the trial file \"" + trial + "\" of " + row.origin);
      const std::filesystem::path table = std::filesystem::path(trial).parent_path() / "trials.csv";
      inputs.emplace(file_identity(table), "the trials.csv \"" + table.string() + "\" of " + row.origin);
    }
  }
  // The pointers into plan.rows hold because this loop adds problems but no rows.
  std::map<FileIdentity, const StudyRow*> first_row;
  for (StudyRow& row : plan.rows) {
    const FileIdentity output = file_identity(row.output);
    if (const auto input = inputs.find(output); input != inputs.end()) {
      plan.add_problem(row.place, row.origin + ": the output \"" + row.output + "\" is " + input->second);
      // An output that is also an input is not entered in first_row, so a later row with the same
      // output gets this message too.
      continue;
    }
    const auto [place, fresh] = first_row.emplace(output, &row);
    if (!fresh) {
      plan.add_problem(row.place, row.origin + ": the output \"" + row.output + "\" is also the output of " +
                                      place->second->origin);
    }
  }
}

}  // namespace

void StudyPlan::sort_problems() {
  // A stable sort keeps the problems of one place in the order they were found. Output conflicts
  // are found after all rows are read, so without sorting they come last whatever their place.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const PlanProblem& a, const PlanProblem& b) { return a.place < b.place; });
}

std::vector<std::string> glob_paths(const std::string& pattern) {
  std::vector<std::string> paths = GlobResult(pattern, 0).paths();
  std::error_code error;
  // The error code overload keeps a path that cannot be examined from throwing; it then counts as
  // not existing.
  if (paths.empty() && std::filesystem::exists(pattern, error)) paths.push_back(pattern);
  return paths;
}

StudyPlan read_study_plan(const std::filesystem::path& plan_path, const ColumnCheck& check_column) {
  StudyPlan plan;
  const std::string name = plan_path.string();
  std::optional<std::string> text = plan_text(plan_path, plan);
  if (!text) return plan;
  CsvTable table{CsvReader::from_string(std::move(*text), ',', 0, name)};
  const std::filesystem::path folder = plan_path.parent_path();
  const auto at = [&](std::size_t line) { return name + ", line " + std::to_string(line); };

  if (!table.has_header()) {
    plan.add_problem(1, name + ": the plan is empty; its first line names the columns output and trials");
    return plan;
  }
  std::optional<std::size_t> output_column;
  std::optional<std::size_t> trials_column;
  std::vector<std::pair<std::size_t, std::string>> option_columns;
  const std::vector<std::string>& columns = table.column_names();
  std::map<std::string, std::size_t> first_column;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string column(trimmed(columns[i]));
    // Names are compared after trimming, so "output" and " output" are the same column. Empty
    // names are not reported as repeated; each goes on to check_column.
    if (const auto [earlier, fresh] = first_column.emplace(column, i); !fresh && !column.empty()) {
      plan.add_problem(1, at(1) + ": the column \"" + column + "\" is given twice (columns " +
                              std::to_string(earlier->second + 1) + " and " + std::to_string(i + 1) + ")");
      continue;
    }
    if (column == "output") {
      output_column = i;
    } else if (column == "trials") {
      trials_column = i;
    } else if (const std::optional<std::string> why = check_column(column)) {
      plan.add_problem(1, at(1) + ": column \"" + column + "\": " + *why);
    } else {
      option_columns.emplace_back(i, column);
    }
  }
  for (const auto& [column, present] : {std::pair{"output", output_column.has_value()}, {"trials", trials_column.has_value()}}) {
    if (!present) plan.add_problem(1, at(1) + ": the plan has no column \"" + column + "\"");
  }
  // Past this point both column indexes have a value, which the row loop relies on when it
  // dereferences them.
  if (!plan.problems.empty()) return plan;

  std::size_t number = 0;
  while (table.next_row()) {
    StudyRow row;
    // Rows that are later dropped are counted as well, so a faulty row does not shift the numbers
    // of those after it.
    row.number = ++number;
    row.place = table.line_number();
    row.origin = at(row.place);
    // Comparing this count after the row is read shows whether the row added a problem of its own.
    const std::size_t problems_before = plan.problems.size();
    const std::string_view output = trimmed(table.field(*output_column).value_or(""));
    if (output.empty()) plan.add_problem(row.place, row.origin + ": no output");
    row.output = in_folder(folder, output);

    std::string_view trials = table.field(*trials_column).value_or("");
    bool any_pattern = false;
    while (!trials.empty()) {
      // Clamping find's npos to the size makes the last piece end with the cell and keeps end + 1
      // from overflowing. "a;;b" gives "a", an empty piece that is skipped, and "b".
      const std::size_t end = std::min(trials.find(';'), trials.size());
      const std::string_view pattern = trimmed(trials.substr(0, end));
      trials.remove_prefix(std::min(end + 1, trials.size()));
      if (pattern.empty()) continue;
      // Set before matching, so a pattern without matches gets only its own message, while a cell
      // such as " ; " is reported as having no trial files.
      any_pattern = true;
      std::vector<std::string> left_out;
      // Trials tables caught by a wide pattern are taken out and noted. If nothing else matched,
      // the pattern counts as matching no trial file.
      const std::vector<std::string> matched = without_trials_tables(glob_paths(in_folder(folder, pattern)), left_out);
      for (const std::string& table : left_out) plan.notes.push_back(row.origin + ": " + skipped_trials_table_note(table));
      if (matched.empty()) {
        plan.add_problem(row.place, row.origin + ": no trial file matches \"" + std::string(pattern) + "\"");
      }
      // Files keep the order of the patterns, and a file matched by two patterns is listed twice.
      row.trial_files.insert(row.trial_files.end(), matched.begin(), matched.end());
    }
    if (!any_pattern) plan.add_problem(row.place, row.origin + ": no trial files");
    for (const auto& [column, option] : option_columns) {
      const std::string_view cell = trimmed(table.field(column).value_or(""));
      if (!cell.empty()) row.options.emplace_back(option, std::string(cell));
    }
    if (plan.problems.size() == problems_before) plan.rows.push_back(std::move(row));
  }
  // Runs after the last row because an output may hit a file that a later row reads.
  report_outputs_hitting_files(plan, &plan_path);
  return plan;
}

StudyPlan per_folder_plan(const std::string& folder_pattern, const std::string& output_pattern) {
  StudyPlan plan;
  std::vector<std::string> folders;
  // GLOB_ONLYDIR is only a hint to glob, which may still return other files, hence the directory
  // check.
  for (const std::string& path : GlobResult(folder_pattern, GLOB_ONLYDIR).paths()) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) folders.push_back(path);
  }
  if (folders.empty()) plan.add_problem(0, "no folder matches \"" + folder_pattern + "\"");

  std::size_t number = 0;
  for (const std::string& folder : folders) {
    StudyRow row;
    row.number = ++number;
    row.place = number;
    row.origin = folder;
    std::error_code error;
    std::vector<std::string> skipped;
    // If the folder cannot be opened, the iterator starts at its end and the loop does nothing;
    // error is looked at below, before the missing trial files would be blamed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::error_code kind_error;
      if (!entry.is_regular_file(kind_error)) continue;
      if (is_trial_file(entry.path())) {
        row.trial_files.push_back(entry.path().string());
      } else if (!is_trials_table(entry.path())) {
        skipped.push_back(entry.path().filename().string());
      }
    }
    // A directory iterator gives entries in no set order, so sorting is what makes the movie order
    // repeatable.
    std::sort(row.trial_files.begin(), row.trial_files.end());
    if (!skipped.empty()) {
      std::sort(skipped.begin(), skipped.end());
      std::string names;
      for (std::size_t i = 0; i < skipped.size() && i < 10; ++i) names += (i ? ", " : "") + skipped[i];
      if (skipped.size() > 10) names += ", …";
      plan.notes.push_back(folder + ": skipped " + std::to_string(skipped.size()) +
                           (skipped.size() == 1 ? " file that is no trial file: " : " files that are no trial files: ") +
                           names);
    }
    // A pattern ending in '/' gives paths such as "runs/a/", whose filename() is empty; without
    // the slash it is "a".
    std::string folder_name = folder;
    while (folder_name.size() > 1 && folder_name.back() == '/') folder_name.pop_back();
    folder_name = std::filesystem::path(folder_name).filename().string();
    row.output = output_pattern;
    // The search goes on behind the inserted name, so a folder itself called "{folder}" does not
    // make the loop endless. The 8 is the length of "{folder}".
    for (std::size_t at = row.output.find("{folder}"); at != std::string::npos;
         at = row.output.find("{folder}", at + folder_name.size())) {
      row.output.replace(at, 8, folder_name);
    }
    if (error) {
      plan.add_problem(row.place, folder + ": cannot list the folder: " + error.message());
    } else if (row.trial_files.empty()) {
      plan.add_problem(row.place, folder + ": no trial files in the folder");
    } else {
      plan.rows.push_back(std::move(row));
    }
  }
  report_outputs_hitting_files(plan, nullptr);
  return plan;
}

}  // namespace vovirido::cli
