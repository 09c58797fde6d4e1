// vovirido-movie: makes the trial movie from the command line, for scripts and batch work.
#include <iostream>

#include <CLI/CLI.hpp>

#include "frontends/cli/command_options.h"
#include "frontends/cli/memory_policy.h"
#include "frontends/cli/movie_command.h"
#include "frontends/cli/picture_options.h"
#include "frontends/cli/study_command.h"
#include "engine/video/ffmpeg_log.h"

int main(int argc, char** argv) {
  using namespace vovirido::cli;
  vovirido::configure_ffmpeg_logging();
  give_back_freed_memory_promptly();
  CommandOptions options;
  CLI::App app;
  app.name("vovirido-movie");
  add_command_options(app, options);
  StudyOptions study;
  add_study_options(app, study);
  try {
    app.parse(argc, argv);
    // Done after the parse and stored back in place, so whichever command runs below gets the list
    // with the trials tables already taken out, and the notes about them go to standard error.
    options.trial_files = trial_files_given(options.trial_files, options.settings.recordings, std::cerr);
  } catch (const CLI::Success& done) {  // --help or --version
    // CLI11 derives Success from ParseError, so this handler has to stand before the next one; in
    // the other order, --help would end as bad usage with status 2.
    return app.exit(done);
  } catch (const CLI::ParseError& bad_usage) {
    std::cerr << "vovirido-movie: " << bad_usage.what() << '\n'
              << kUsageLine << '\n'
              << "Run with --help for more information.\n";
    return kBadUsage;
  }
  if (study.active()) return run_study_command(app, study, options, std::cout, std::cerr);
  return run_movie_command(options, std::cout, std::cerr);
}
