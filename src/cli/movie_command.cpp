#include "cli/movie_command.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_plotter.h"
#include "cli/picture_options.h"
#include "plotter/mplotter/movie_formats.h"
#include "plotter/mplotter/movie_plan.h"
#include "plotter/mplotter/provenance.h"

namespace vovirido::cli {
namespace {

void make_movie(const CommandOptions& options, std::ostream& out, std::ostream& err) {
  ResolvedTitles resolved = resolve_titles(options.trial_files, options.title_format, options.no_titles);
  for (const std::string& warning : resolved.warnings) err << "Warning: " << warning << '\n';
  err.flush();

  MovieSettings settings = options.settings;
  settings.titles = resolved.titles;
  std::vector<DatasetSource> data(options.trial_files.begin(), options.trial_files.end());
  const nlohmann::ordered_json provenance = movie_provenance(options, resolved.titles);
  CommandPlotter plotter(std::move(data), options.output, std::move(settings), options.quiet);
  plotter.set_provenance(provenance_text(provenance));
  plotter.set_encoder_threads(options.encoder_threads);
  for (const std::string& warning : plotter.load_warnings()) err << "Warning: " << warning << '\n';
  err.flush();
  resolved.warnings.insert(resolved.warnings.end(), plotter.load_warnings().begin(), plotter.load_warnings().end());

  if (options.dry_run) {
    nlohmann::ordered_json report =
        make_movie_plan(plotter, options.trial_files, resolved.titles, resolved.warnings);
    report["provenance"] = provenance;
    out << report.dump(2) << '\n';
    return;
  }
  plotter.plot();
  if (const std::optional<std::string> warning = plotter.encoder_warning()) {
    out.flush();
    // On a terminal the warning would otherwise continue the progress bar's line.
    err << (options.quiet ? "" : "\n") << "Warning: " << *warning << '\n';
    err.flush();
  }
  if (!options.quiet) {
    out << (is_replay_page_path(options.output) ? "\nReplay page created: " : "\nMovie created: ")
        << std::filesystem::path(options.output).filename().string() << '\n';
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
  return movie_provenance(options, resolve_titles(options.trial_files, options.title_format, options.no_titles).titles);
}

int run_movie_command(const CommandOptions& options, std::ostream& out, std::ostream& err) {
  return run_reporting_failure([&] { make_movie(options, out, err); }, out, err);
}

}  // namespace vovirido::cli
