#pragma once
// vovirido-movie's study options: many movies from a plan or from folders, several at once,
// only those not up to date, and on a cluster only one shard of them.

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "frontends/cli/command_options.h"

namespace vovirido::cli {

struct StudyOptions {
  std::string plan;        // PLAN.csv
  std::string per_folder;  // a glob of folders; -o is then the pattern of the outputs
  int jobs = 0;            // movies at once; 0: one per core
  std::string shard;       // "K/N"
  bool force = false;      // make movies that are up to date too

  bool active() const { return !plan.empty() || !per_folder.empty(); }
};

// Adds the study options to vovirido-movie's `app` (after add_command_options). With --plan or
// --per-folder, the trial arguments (and for --plan, -o) are no longer required.
void add_study_options(CLI::App& app, StudyOptions& study);

// Makes the study's movies: `app` is the parsed command line, whose options other than the
// study's are the defaults of every row. Checks every row before any movie starts. Gives
// the exit status: 1 when a row was bad or any movie failed, else 0. Never throws.
int run_study_command(const CLI::App& app, const StudyOptions& study, const CommandOptions& defaults,
                      std::ostream& out, std::ostream& err);

}  // namespace vovirido::cli
