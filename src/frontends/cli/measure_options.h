#pragma once
// What the command line of vovirido-measure asks for, and how CLI11 fills it in. The options
// come in groups: output, reading, measuring, study.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "signals/measure_settings.h"
#include "measures/measure_table.h"
#include "readers/import_options.h"

namespace vovirido::cli {

struct MeasureOptions {
  std::string output;                    // the CSV table to write
  std::string record;                    // the JSON record of its units and settings; empty: none
  std::vector<std::string> trial_files;  // numbered from 1 in this order
  measures::Per per = measures::Per::kTrial;
  ImportOptions reading;
  measures::MeasureSettings settings;
  std::string plan;        // PLAN.csv: one group of trials per row
  std::string per_folder;  // a glob: one group per folder
  bool spreadsheet_safe = false;  // text that a spreadsheet would run as a formula after an apostrophe
  bool quiet = false;      // taken as the other commands take it: nothing but the table is printed anyway
  // Segments.
  std::string segments;             // SEGMENTS.csv; empty: each trial's own
  std::string level;                // --per segment: only this level's rows
  std::vector<std::string> levels;  // the levels' order, top first; empty: as they first appear
  std::vector<std::string> agreement;  // two segments files to compare
  double tolerance_ms = 20;
};

// Adds every option of the command to `app`; `options` must outlive `app`.
void add_measure_options(CLI::App& app, MeasureOptions& options);

inline constexpr const char* kMeasureUsageLine =
    "Usage: vovirido-measure -o OUT.csv [--per trial|stroke|sample] [options] TRIAL [TRIAL ...]";

}  // namespace vovirido::cli
