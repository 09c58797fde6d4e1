#pragma once
// The trials.csv table beside trial files: one row per trial file, named in its
// traj_file_name column.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/csv_reader.h"

namespace vovirido {

inline constexpr std::string_view kTableName = "trials.csv";
inline constexpr std::string_view kFileNameColumn = "traj_file_name";

// The trials.csv of a trial file's folder (which may not exist).
std::filesystem::path trials_table_path(const std::string& trial_file);

// One trials.csv, read once for all the trials of its folder and only as far as the rows
// asked for so far; a name's first row counts.
class TrialTable {
 public:
  using Row = std::vector<std::string>;

  // Reads the header. Throws TitleError when the table is empty or has no traj_file_name
  // column, CsvFileError when it cannot be read.
  explicit TrialTable(const std::filesystem::path& path);

  // The row for base_name, or none when the table has no such row.
  const Row* row_for(const std::string& base_name);

  std::optional<std::size_t> column_index(std::string_view name) const { return table_.column_index(name); }
  const std::vector<std::string>& column_names() const { return table_.column_names(); }

 private:
  CsvTable table_;
  std::optional<std::size_t> name_column_;
  std::unordered_map<std::string, Row> rows_;  // every named row read so far
  bool finished_ = false;
};

}  // namespace vovirido
