#pragma once
// The work of vovirido-movie once its command line is parsed.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/cli/command_options.h"

namespace vovirido::cli {

// Process exit statuses of the command.
enum ExitStatus : int { kSuccess = 0, kFailure = 1, kBadUsage = 2 };

// Resolves the titles, builds the engine and makes the movie (or, for --dry-run, prints the
// JSON report). Progress and results go to `out`, warnings and the failure to `err`.
// Never throws: a failure is reported as "Error: " and its message and gives kFailure.
int run_movie_command(const CommandOptions& options, std::ostream& out, std::ostream& err);

// The record a run with these options stores in its movie, with the trials' titles given, or
// resolved from the title format (which reads the trials.csv tables; throws as a run would).
nlohmann::ordered_json movie_provenance(const CommandOptions& options,
                                        const std::optional<std::vector<std::string>>& titles);
nlohmann::ordered_json movie_provenance(const CommandOptions& options);

}  // namespace vovirido::cli
