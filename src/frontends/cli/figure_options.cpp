/*
 * Describes the vovirido-figure command line to CLI11, tying each option to a field of the
 * caller's FigureOptions. The fields are filled only when the app parses, so the options must
 * outlive it. Settings shared with the movie command come from add_picture_options.
 */
#include "frontends/cli/figure_options.h"

#include "frontends/cli/command_options.h"
#include "base/version.h"

namespace vovirido::cli {

void add_figure_options(CLI::App& app, FigureOptions& options) {
  app.description(std::string(kFigureUsageLine) +
                  "\n\nDraws the finished picture of each trial, as the movie shows it at the end of the "
                  "trial: one PDF page per trial, or a contact sheet of several with --grid.");
  // CLI11 copies these defaults into each option as it is added, so this must precede the options
  // whose initial values the help shows.
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", version_text("vovirido-figure"), "Print the version and exit");

  app.add_option("-o,--output", options.output,
                 "The figure to write: .pdf (vector, one page per trial or sheet), .svg (vector) or .png "
                 "(raster); {stem} or {n} in the name make one file per trial (or per sheet)")
      ->required()
      ->type_name("OUT");
  app.add_option("trials", options.trial_files, "Point files (CSV), one per trial, in reading order")
      ->required()
      ->type_name("TRIAL.csv");
  app.add_option("--dpi", options.dpi, "Resolution of a PNG figure in dots per inch, as the movie's --dpi: a PNG of one trial at the "
                 "movie's resolution (72 by default) is its hold frame")
      ->check(kPositive);
  // Kept as text without a check here: plan_figure_command parses it, and empty text gives a
  // default FigureGrid.
  app.add_option("--grid", options.grid,
                 "A contact sheet of COLS columns and ROWS rows (COLS alone: as many rows as needed); "
                 "more trials go on further sheets")
      ->type_name("COLSxROWS");
  add_picture_options(app, options.settings, options.title_format, options.no_titles, kFigureCommand);
  app.add_flag("-q,--quiet", options.quiet, "No closing line on standard output");
  // "bar" draws no bar for figures: every value but "json" maps to ProgressStyle::kNone, leaving
  // just the closing lines.
  app.add_option("--progress", options.progress,
                 "How progress shows on standard output: the closing lines, or for programs one JSON line "
                 "{\"file\": F, \"files\": N, \"percent\": P} as the run starts and as each file is in place, "
                 "and no closing lines")
      ->type_name("bar|json")
      ->check(CLI::IsMember({"bar", "json"}));
  app.add_flag("--dry-run", options.dry_run,
               "Load and check the trials and the pages, print the files to write as JSON and write none");
}

}  // namespace vovirido::cli
