#pragma once
// The JSON report of --dry-run: what the movie would be, without making it.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_plotter.h"

namespace vovirido::cli {

// `sources` are the trial files in movie order; `titles` is absent for a movie without titles.
// Lays out the plotter's timeline.
nlohmann::ordered_json make_dry_run_report(CommandPlotter& plotter,
                                           const std::vector<std::string>& sources,
                                           const std::optional<std::vector<std::string>>& titles,
                                           const std::vector<std::string>& warnings);

}  // namespace vovirido::cli
