#include "titles/trial_titles.h"

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_map>

#include "base/csv_reader.h"
#include "base/number_text.h"
#include "base/text_edits.h"
#include "base/utf8_text.h"
#include "titles/title_number_format.h"
#include "titles/trial_table.h"

namespace vovirido {
namespace {

// Values may hold placeholders of later keywords, so each keyword can multiply the title's
// length; a title line is never near this long.
constexpr std::size_t kLongestTitle = 10'000;

bool table_exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

std::string replacement_for(std::string_view value) {
  if (value == "NA") return "NA";
  if (std::optional<double> number = parse_real(value)) return format_title_number(*number);
  return std::string(value);
}

// Length of text once every occurrence of from is replaced by to.
std::size_t replaced_length(const std::string& text, std::string_view from, std::string_view to) {
  std::size_t length = text.size();
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + from.size()))
    length = length - from.size() + to.size();
  return length;
}

// The tables of the folders met so far, each opened when first needed.
using TrialTables = std::map<std::filesystem::path, TrialTable>;

// "ROW_INDEX, trial_id" of a recording's own columns.
std::string own_column_names(const TrialColumns& own) {
  std::string names;
  for (const TrialColumn& column : own) names += (names.empty() ? "" : ", ") + column.name;
  return names;
}

// Replaces every placeholder of the keyword in title, within the longest title.
void fill_placeholder(std::string& title, const std::string& keyword, const std::string& replacement,
                      const std::string& base_name, std::string_view source) {
  const std::string from = "{" + keyword + "}";
  if (replaced_length(title, from, replacement) > kLongestTitle) {
    throw TitleError("The title for " + base_name + " grows beyond " + std::to_string(kLongestTitle) +
                     " bytes as its placeholders are filled: do values in " + std::string(source) +
                     " hold placeholders?");
  }
  replace_all(title, from, replacement);
}

// Fills the placeholders of one title from the table's row for base_name, and where the
// table has no such column or row, from the recording's own columns.
std::string title_from_table(TrialTable& table, const std::filesystem::path& table_path, const std::string& base_name,
                             const std::string& title_str, const TrialColumns& own, std::vector<std::string>& warnings) {
  const TrialTable::Row* row = table.row_for(base_name);
  bool row_missed = false;  // a placeholder the row would have filled
  std::string title = title_str;
  for (const TitlePlaceholder& placeholder : find_title_placeholders(title_str)) {
    std::optional<std::size_t> column = table.column_index(placeholder.keyword);
    const std::optional<std::string> own_value = trial_column_value(own, placeholder.keyword);
    if (!column && !own_value) {
      std::string message = "Keyword '" + placeholder.keyword + "' not found in trials.csv";
      if (!own.empty()) message += " nor among the recording's columns (" + own_column_names(own) + ")";
      throw TitleColumnMissing(message, table_path, table.column_names());
    }
    std::string replacement = "NA";
    if (column && row) {
      if (*column >= row->size()) {
        throw TitleError("The row for " + base_name + " in trials.csv has no value in column '" +
                         placeholder.keyword + "'");
      }
      replacement = replacement_for((*row)[*column]);
    } else if (own_value) {
      replacement = replacement_for(*own_value);
    } else {
      row_missed = true;
    }
    fill_placeholder(title, placeholder.keyword, replacement, base_name, "trials.csv");
  }
  // Without the recording's own columns the warning comes whatever the placeholders, as before.
  if (!row && (own.empty() || row_missed)) {
    warnings.push_back("No matching row in trials.csv for " + base_name + ". Using NA.");
  }
  return title;
}

// Fills the placeholders of a title from the recording's own columns alone (no trials.csv);
// false: some placeholder names none of them, and the title shows NA there.
bool title_from_own_columns(std::string& title, const TrialColumns& own, const std::string& base_name) {
  bool all_found = true;
  const std::string title_str = title;
  for (const TitlePlaceholder& placeholder : find_title_placeholders(title_str)) {
    const std::optional<std::string> value = trial_column_value(own, placeholder.keyword);
    all_found = all_found && value.has_value();
    fill_placeholder(title, placeholder.keyword, value ? replacement_for(*value) : "NA", base_name,
                     "the recording's columns");
  }
  return all_found;
}

}  // namespace

std::string path_base_name(std::string_view path) {
  return std::filesystem::path(path).filename().string();
}

std::string strip_extension(std::string_view name) {
  std::size_t first_non_dot = name.find_first_not_of('.');
  std::size_t last_dot = name.rfind('.');
  if (first_non_dot == std::string_view::npos || last_dot == std::string_view::npos ||
      last_dot < first_non_dot) {
    return std::string(name);
  }
  return std::string(name.substr(0, last_dot));
}

namespace {

// The title of one trial file, its placeholders filled.
std::string title_for_file(const std::string& file, const std::string& base_name, const std::string& title_format,
                           const TrialColumns& own, TrialTables& tables, std::vector<std::string>& warnings) {
  std::string title_str = title_format.empty() ? strip_extension(base_name) : title_format;
  if (title_str.find('{') == std::string::npos) return title_str;
  std::filesystem::path table_path = trials_table_path(file);
  if (!table_exists(table_path)) {
    if (!own.empty() && title_from_own_columns(title_str, own, base_name)) return title_str;
    warnings.push_back("No trials.csv found for " + base_name + ". Using NA.");
    return own.empty() ? _replace_all_keywords_with_na(title_str) : title_str;
  }
  auto table = tables.find(table_path);
  if (table == tables.end()) table = tables.try_emplace(table_path, table_path).first;
  return title_from_table(table->second, table_path, base_name, title_str, own, warnings);
}

}  // namespace

GeneratedTitles generate_titles_for_files(const std::vector<std::string>& input_files,
                                          const std::string& title_format, const StopRequested& stop_requested,
                                          const std::vector<TrialColumns>& own_columns) {
  static const TrialColumns kNone;
  GeneratedTitles result;
  result.titles.reserve(input_files.size());
  TrialTables tables;
  for (const std::string& file : input_files) {
    stop_if_requested(stop_requested);
    std::string base_name = path_base_name(file);
    const std::size_t at = result.titles.size();
    const TrialColumns& own = at < own_columns.size() ? own_columns[at] : kNone;
    result.titles.push_back(title_for_file(file, base_name, title_format, own, tables, result.warnings));
    std::string& title = result.titles.back();
    // Cairo draws only UTF-8; a bad byte found at the trial's first frame would end the run.
    if (!is_valid_utf8(title)) {
      title = with_invalid_utf8_replaced(title);
      result.warnings.push_back("The title of trial " + std::to_string(result.titles.size()) + " (" +
                                with_invalid_utf8_replaced(base_name) +
                                ") is not valid UTF-8; its invalid bytes are shown as \"\xEF\xBF\xBD\".");
    }
  }
  return result;
}

}  // namespace vovirido

namespace vovirido {

GeneratedTitles titles_from_typed_format(const std::vector<std::string>& input_files,
                                         const std::string& typed_format,
                                         const std::vector<TrialColumns>& own_columns) {
  const std::string title_format(trimmed(typed_format));
  bool all_files = true;
  for (const std::string& file : input_files) all_files = all_files && !file.empty();
  if (all_files) return generate_titles_for_files(input_files, title_format, {}, own_columns);

  // Trials one by one, so the warnings keep the trials' order.
  GeneratedTitles result;
  for (std::size_t i = 0; i < input_files.size(); ++i) {
    if (!input_files[i].empty()) {
      GeneratedTitles one = generate_titles_for_files(
          {input_files[i]}, title_format, {},
          i < own_columns.size() ? std::vector<TrialColumns>{own_columns[i]} : std::vector<TrialColumns>{});
      result.titles.push_back(std::move(one.titles.front()));
      result.warnings.insert(result.warnings.end(), one.warnings.begin(), one.warnings.end());
      continue;
    }
    std::string title = title_format.empty() ? "Trial #" + std::to_string(i) : title_format;
    if (title.find('{') != std::string::npos) {
      result.warnings.push_back("No trials.csv for trial #" + std::to_string(i) + ", given as points. Using NA.");
      title = _replace_all_keywords_with_na(title);
    }
    result.titles.push_back(std::move(title));
  }
  return result;
}

}  // namespace vovirido
