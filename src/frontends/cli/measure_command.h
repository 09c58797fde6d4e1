#pragma once
// vovirido-measure's work once its command line is read: the trials (or a study's groups of
// them) measured into one CSV table, written atomically.

#include <ostream>

#include "frontends/cli/measure_options.h"
#include "measures/measure_run.h"

namespace vovirido::cli {

// The groups of trials the options name: the trials given, the plan's rows or the folders.
// Problems of a plan go to `err` as "Error: " lines, with a closing count; then `ok` is false.
// Throws CsvFileError when the plan cannot be read.
measures::MeasureRequest measure_request(const MeasureOptions& options, std::ostream& err, bool& ok);

// Never throws: 0 when every trial was measured; 1 when a trial failed (its message on `err`,
// the others still written) or nothing could be written.
int run_measure_command(const MeasureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vovirido::cli
