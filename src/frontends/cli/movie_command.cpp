/*
 * Turns parsed options into one movie or, on a dry run, into a JSON report on `out`. make_movie
 * resolves the titles first, because both the settings and the provenance need them, then hands
 * the trials to the engine with a CommandObserver. run_movie_command wraps that work so that an
 * exception becomes a message and an exit status.
 */
#include "frontends/cli/movie_command.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontends/cli/command_observer.h"
#include "frontends/cli/output_folder.h"
#include "frontends/cli/picture_options.h"
#include "engine/video/movie_formats.h"
#include "engine/api/engine_runs.h"
#include "settings/provenance.h"

namespace vovirido::cli {
namespace {

// JSON wins over quiet: "--quiet --progress json" still gives the JSON lines, and quiet silences
// only the bar.
ProgressStyle progress_style(const CommandOptions& options) {
  if (options.progress == "json") return ProgressStyle::kJson;
  return options.quiet ? ProgressStyle::kNone : ProgressStyle::kBar;
}

void make_movie(const CommandOptions& options, std::ostream& out, std::ostream& err) {
  ResolvedTitles resolved = resolve_titles(options.trial_files, options.title_format, options.no_titles, options.settings.recordings);
  for (const std::string& warning : resolved.warnings) err << "Warning: " << warning << '\n';
  // `out` and `err` are separate streams; flushing here gets the warnings out before any progress
  // is written.
  err.flush();

  MovieSettings settings = options.settings;
  // Copied rather than moved, because the provenance below records the same titles.
  settings.titles = resolved.titles;
  std::vector<TrialSource> trials(options.trial_files.begin(), options.trial_files.end());
  const nlohmann::ordered_json provenance = movie_provenance(options, resolved.titles);
  // A dry run gets no progress style even with --progress json, so that progress lines do not mix
  // with the report.
  CommandObserver observer(out, err, options.dry_run ? ProgressStyle::kNone : progress_style(options));

  if (options.dry_run) {
    PlanRequest request{{std::move(trials), std::move(settings)}};
    request.sources = options.trial_files;
    request.output = options.output;
    request.warnings = std::move(resolved.warnings);
    nlohmann::ordered_json report = run_plan(std::move(request), observer);
    report["provenance"] = provenance;
    out << report.dump(2) << '\n';
    return;
  }
  // Comes after the dry run has returned, so that planning does not make the output folder here.
  prepare_output_folder(options.output, OutputKind::kMovie);
  run_movie({{std::move(trials), std::move(settings)}, options.output, provenance_text(provenance),
             options.encoder_threads},
            observer);
  observer.finished();
  if (!options.quiet && options.progress != "json") {
    out << (is_replay_page_path(options.output) ? "\nReplay page created: " : "\nMovie created: ")
        << options.output << '\n';
  }
}

}  // namespace

nlohmann::ordered_json movie_provenance(const CommandOptions& options,
                                        const std::optional<std::vector<std::string>>& titles) {
  MovieSettings settings = options.settings;
  settings.titles = titles;
  return command_provenance(
      "vovirido-movie", settings,
      {{"output", options.output}, {"title_format", options.title_format}, {"no_titles", options.no_titles}},
      options.trial_files);
}

nlohmann::ordered_json movie_provenance(const CommandOptions& options) {
  // Only the titles are kept; warnings from resolving them are dropped, as there is no stream to
  // write them to.
  return movie_provenance(options, resolve_titles(options.trial_files, options.title_format, options.no_titles, options.settings.recordings).titles);
}

int run_movie_command(const CommandOptions& options, std::ostream& out, std::ostream& err) {
  return run_reporting_failure(
      [&] {
        // This inner handler only adds the closing JSON line and throws again; the "Error: "
        // message and the status 1 still come from run_reporting_failure.
        try {
          make_movie(options, out, err);
        } catch (const std::exception& failure) {
          // A program reading the lines learns from the last one how the run ended.
          if (progress_style(options) == ProgressStyle::kJson && !options.dry_run)
            out << failure_json_line(failure.what()) << '\n';
          throw;
        }
      },
      out, err);
}

}  // namespace vovirido::cli
