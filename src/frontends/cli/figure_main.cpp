// vovirido-figure: draws the finished picture of each trial as a PDF, SVG or PNG figure.
#include <iostream>

#include <CLI/CLI.hpp>

#include "frontends/cli/command_options.h"
#include "frontends/cli/figure_command.h"
#include "frontends/cli/memory_policy.h"
#include "frontends/cli/movie_command.h"
#include "frontends/cli/picture_options.h"

int main(int argc, char** argv) {
  using namespace vovirido::cli;
  give_back_freed_memory_promptly();
  FigureOptions options;
  // Declared after the options so that it is destroyed first: its options keep references to their
  // fields.
  CLI::App app;
  app.name("vovirido-figure");
  add_figure_options(app, options);
  std::vector<vovirido::FigureFile> files;
  try {
    app.parse(argc, argv);
    options.trial_files = trial_files_given(options.trial_files, options.settings.recordings, std::cerr);
    // Planned only after parsing has filled the options and the trial list is settled, since the
    // file names depend on both. Planning inside this try block turns a FigureRequestError into a
    // usage error.
    files = plan_figure_command(options);
  } catch (const CLI::Success& done) {  // --help or --version
    // CLI::Success derives from CLI::ParseError, so this handler must come first; otherwise --help
    // would be reported as bad usage.
    return app.exit(done);
  } catch (const CLI::ParseError& bad_usage) {
    std::cerr << "vovirido-figure: " << bad_usage.what() << '\n'
              << kFigureUsageLine << '\n'
              << "Run with --help for more information.\n";
    return kBadUsage;
  } catch (const vovirido::FigureRequestError& bad_request) {
    std::cerr << "vovirido-figure: " << bad_request.what() << '\n'
              << kFigureUsageLine << '\n'
              << "Run with --help for more information.\n";
    return kBadUsage;
  }
  return run_figure_command(options, files, std::cout, std::cerr);
}
