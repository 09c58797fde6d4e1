#pragma once
// What vovirido-movie and vovirido-figure share once the command line is parsed: titles from
// the title format, and the record of how a picture was made.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "readers/import_options.h"
#include "settings/movie_settings.h"

namespace vovirido::cli {

struct ResolvedTitles {
  std::optional<std::vector<std::string>> titles;  // absent: no titles
  std::vector<std::string> warnings;
};

// The trials' titles from the title format (trimmed as the dialog trims it), or none; a
// trial's own table columns (an ioHub condition row's, read as `reading` says) fill what its
// trials.csv does not.
ResolvedTitles resolve_titles(const std::vector<std::string>& trial_files, const std::string& title_format,
                              bool no_titles, const ImportOptions& reading);

// The trials of a command line: its files without the trials.csv tables a glob took along,
// each left out with a note on `err`, and a file of several trials (a UCI spiral file's tests)
// as one trial per part (trial_parts.h).
std::vector<std::string> trial_files_given(const std::vector<std::string>& arguments, const ImportOptions& reading,
                                           std::ostream& err);

// The provenance record of a command's run: the engine settings (titles resolved) with the
// command's own options added after them.
nlohmann::ordered_json command_provenance(const std::string& program, const MovieSettings& settings,
                                          const nlohmann::ordered_json& command_settings,
                                          const std::vector<std::string>& trial_files);

// Runs a command's work at its boundary: 0 when it ends, else 1 after "Error: " and the
// failure's message on `err`. Never throws.
int run_reporting_failure(const std::function<void()>& work, std::ostream& out, std::ostream& err);

}  // namespace vovirido::cli
