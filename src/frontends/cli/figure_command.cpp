#include "frontends/cli/figure_command.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "frontends/cli/command_observer.h"
#include "frontends/cli/movie_command.h"
#include "frontends/cli/output_folder.h"
#include "frontends/cli/picture_options.h"
#include "engine/api/engine_runs.h"
#include "base/output_path_check.h"
#include "settings/provenance.h"
#include "base/text_edits.h"
#include "base/version.h"

namespace vovirido::cli {
namespace {

ProgressStyle progress_style(const FigureOptions& options) {
  return options.progress == "json" ? ProgressStyle::kJson : ProgressStyle::kNone;
}

FigureGrid grid_of(const FigureOptions& options) {
  return options.grid.empty() ? FigureGrid{} : parse_figure_grid(options.grid);
}

// Every file the request makes is checked against every file it reads before anything is
// written: a name made from a pattern may be an input as well as a literal name.
void check_outputs(const FigureOptions& options, const std::vector<FigureFile>& files) {
  for (const FigureFile& file : files) {
    if (std::optional<std::string> problem = output_path_problem(file.path, options.trial_files, OutputKind::kFigure))
      throw FigureError(*problem);
  }
}

// Files may go to folders of their own, such as figures/{stem}/page.pdf or figures/page.pdf.
void create_output_folders(const std::vector<FigureFile>& files) {
  for (const FigureFile& file : files) prepare_output_folder(file.path, OutputKind::kFigure);
}

void make_figures(const FigureOptions& options, const std::vector<FigureFile>& files, std::ostream& out,
                  std::ostream& err) {
  check_outputs(options, files);
  ResolvedTitles resolved = resolve_titles(options.trial_files, options.title_format, options.no_titles, options.settings.recordings);
  for (const std::string& warning : resolved.warnings) err << "Warning: " << warning << '\n';
  err.flush();

  MovieSettings settings = options.settings;
  settings.titles = resolved.titles;
  const nlohmann::ordered_json provenance = command_provenance(
      "vovirido-figure", settings,
      {{"output", options.output},
       {"title_format", options.title_format},
       {"no_titles", options.no_titles},
       {"dpi", options.dpi},
       {"grid", options.grid.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(options.grid)}},
      options.trial_files);
  FigureRequest request =
      figure_request({std::vector<TrialSource>(options.trial_files.begin(), options.trial_files.end()), std::move(settings)},
                     {.output = options.output,
                      .sources = options.trial_files,
                      .grid = grid_of(options),
                      .dpi = options.dpi,
                      .program = "vovirido-figure",
                      .provenance = provenance_text(provenance)});
  // The engine checks its output too: it gets the first file, already checked, not a pattern.
  request.output = files.front().path;
  if (options.dry_run) {
    CommandObserver observer(out, err, ProgressStyle::kNone);
    FigurePlanRequest plan{std::move(request)};
    plan.sources = options.trial_files;
    plan.warnings = std::move(resolved.warnings);
    nlohmann::ordered_json report = run_figure_plan(std::move(plan), observer);
    report["output"] = options.output;  // as asked: a name or a pattern
    report["provenance"] = provenance;
    out << report.dump(2) << '\n';
    return;
  }
  CommandObserver observer(out, err, progress_style(options), kFileUnit);
  create_output_folders(files);
  run_figures(std::move(request), observer);
  observer.finished();
  if (!options.quiet && options.progress != "json") {
    for (const FigureFile& file : files)
      out << "Figure created: " << file.path << '\n';
  }
}

}  // namespace

std::vector<FigureFile> plan_figure_command(const FigureOptions& options) {
  return planned_figure_files(options.output, options.settings, options.trial_files, grid_of(options));
}

int run_figure_command(const FigureOptions& options, const std::vector<FigureFile>& files, std::ostream& out,
                       std::ostream& err) {
  return run_reporting_failure(
      [&] {
        try {
          try {
            make_figures(options, files, out, err);
          } catch (const MoviePlotterError& failure) {
            // The engine's checks speak of movies; here they stop a figure.
            std::string message = failure.what();
            replace_all(message, "Cannot write the movie", "Cannot write the figure");
            throw FigureError(message);
          }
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
