#pragma once
// The trials.csv beside trial files titles them and is never a trial, however it is named
// among them: a shell glob such as p01/*.csv, a plan's glob or a list given to Python takes
// it along with the trials.

#include <filesystem>
#include <string>
#include <vector>

namespace vovirido {

// Whether the file is named trials.csv (in any case), the table of titles.
bool is_trials_table(const std::filesystem::path& path);

// The files that are trials, in their order; the trials.csv tables left out go to `left_out`.
std::vector<std::string> without_trials_tables(const std::vector<std::string>& files,
                                               std::vector<std::string>& left_out);

// What a command says of a table it left out: "skipped p01/trials.csv: it titles the trials
// and is no trial".
std::string skipped_trials_table_note(const std::string& path);

}  // namespace vovirido
