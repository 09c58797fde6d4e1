#pragma once
// The work of vovirido-figure once its command line is parsed.

#include <ostream>
#include <vector>

#include "frontends/cli/figure_options.h"
#include "engine/figure/figure_writer.h"

namespace vovirido::cli {

// The files the options ask for. Throws FigureRequestError for a request that cannot be met,
// which the command reports as a usage error.
std::vector<FigureFile> plan_figure_command(const FigureOptions& options);

// Reads the trials and writes `files`. Never throws: a failure is reported on `err` as
// "Error: " and its message and gives kFailure.
int run_figure_command(const FigureOptions& options, const std::vector<FigureFile>& files, std::ostream& out,
                       std::ostream& err);

}  // namespace vovirido::cli
