/*
 * Picks out the tables of titles by file name alone, without opening the file, and words the note
 * on a skipped one.
 */
#include "readers/trials_table_name.h"

#include <cctype>

namespace vovirido {

bool is_trials_table(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  // The cast matters: std::tolower is undefined for negative values other than EOF, which a plain
  // char can hold beyond ASCII.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "trials.csv";
}

std::vector<std::string> without_trials_tables(const std::vector<std::string>& files,
                                               std::vector<std::string>& left_out) {
  std::vector<std::string> trials;
  for (const std::string& file : files) (is_trials_table(file) ? left_out : trials).push_back(file);
  return trials;
}

std::string skipped_trials_table_note(const std::string& path) {
  return "skipped " + path + ": it titles the trials and is no trial";
}

}  // namespace vovirido
