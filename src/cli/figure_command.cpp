#include "cli/figure_command.h"

#include <exception>
#include <filesystem>
#include <string>

#include "cli/command_observer.h"
#include "cli/movie_command.h"
#include "cli/picture_options.h"
#include "plotter/mplotter/picture_style.h"
#include "plotter/mplotter/prepared_trials.h"
#include "plotter/mplotter/provenance.h"
#include "plotter/mplotter/engine_runs.h"

namespace vovirido::cli {
namespace {

FigureGrid grid_of(const FigureOptions& options) {
  return options.grid.empty() ? FigureGrid{} : parse_figure_grid(options.grid);
}

void make_figures(const FigureOptions& options, const std::vector<FigureFile>& files, std::ostream& out,
                  std::ostream& err) {
  ResolvedTitles resolved = resolve_titles(options.trial_files, options.title_format, options.no_titles);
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
  FigureRequest request{{std::vector<DatasetSource>(options.trial_files.begin(), options.trial_files.end()),
                         std::move(settings)}};
  request.output = options.output;
  request.files = files;
  request.grid = grid_of(options);
  request.dpi = options.dpi;
  request.creator = version_text("vovirido-figure");
  request.provenance = provenance_text(provenance);
  CommandObserver observer(out, err, ProgressStyle::kNone);
  run_figures(std::move(request), observer);
  if (!options.quiet) {
    for (const FigureFile& file : files)
      out << "Figure created: " << std::filesystem::path(file.path).filename().string() << '\n';
  }
}

}  // namespace

std::vector<FigureFile> plan_figure_command(const FigureOptions& options) {
  std::vector<std::string> stems;
  for (const std::string& file : options.trial_files) stems.push_back(std::filesystem::path(file).stem().string());
  return plan_figure_files(options.output, stems, grid_of(options));
}

int run_figure_command(const FigureOptions& options, const std::vector<FigureFile>& files, std::ostream& out,
                       std::ostream& err) {
  return run_reporting_failure([&] { make_figures(options, files, out, err); }, out, err);
}

}  // namespace vovirido::cli
