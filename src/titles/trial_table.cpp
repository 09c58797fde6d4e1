#include "titles/trial_table.h"

#include <span>

#include "titles/trial_titles.h"

namespace vovirido {

std::filesystem::path trials_table_path(const std::string& trial_file) {
  // An empty folder part joins to a name relative to the working folder.
  return std::filesystem::path(trial_file).parent_path() / kTableName;
}

TrialTable::TrialTable(const std::filesystem::path& path) : table_(CsvReader(path)) {
  if (!table_.has_header()) throw TitleError("trials.csv is empty: " + path.string());
  name_column_ = table_.column_index(kFileNameColumn);
  if (!name_column_) throw TitleError("trials.csv missing required column 'traj_file_name'");
}

const TrialTable::Row* TrialTable::row_for(const std::string& base_name) {
  if (const auto found = rows_.find(base_name); found != rows_.end()) return &found->second;
  while (!finished_ && table_.next_row()) {
    const std::optional<std::string_view> name = table_.field(*name_column_);
    if (!name) continue;
    const std::span<const std::string_view> fields = table_.row_fields();
    const auto [row, added] = rows_.try_emplace(std::string(*name), Row(fields.begin(), fields.end()));
    if (added && *name == base_name) return &row->second;
  }
  finished_ = true;
  return nullptr;
}

}  // namespace vovirido
