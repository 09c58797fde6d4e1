// vovirido-measure: the numbers researchers publish (strokes, durations, speed, acceleration,
// jerk, pressure, pauses) of each trial, stroke or sample, as one CSV table.
#include <iostream>

#include <CLI/CLI.hpp>

#include "frontends/cli/measure_command.h"
#include "frontends/cli/memory_policy.h"
#include "frontends/cli/movie_command.h"
#include "frontends/cli/picture_options.h"

int main(int argc, char** argv) {
  using namespace vovirido::cli;
  give_back_freed_memory_promptly();
  MeasureOptions options;
  CLI::App app;
  app.name("vovirido-measure");
  add_measure_options(app, options);
  try {
    app.parse(argc, argv);
    options.trial_files = trial_files_given(options.trial_files, options.reading, std::cerr);
  } catch (const CLI::Success& done) {  // --help or --version
    return app.exit(done);
  } catch (const CLI::ParseError& bad_usage) {
    std::cerr << "vovirido-measure: " << bad_usage.what() << '\n'
              << kMeasureUsageLine << '\n'
              << "Run with --help for more information.\n";
    return kBadUsage;
  }
  return run_measure_command(options, std::cout, std::cerr);
}
