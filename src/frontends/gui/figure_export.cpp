/*
 * Turns a list of trials and their settings into one figure request for the engine. The request
 * carries the grid, the sources and a provenance text built from the same settings and files, and
 * the engine does the drawing.
 */
#include "frontends/gui/figure_export.h"

#include <cmath>

#include "engine/api/engine_runs.h"
#include "settings/provenance.h"

namespace vovirido {

QString figure_file_name(const QString& chosen) {
  for (const char* extension : {".pdf", ".svg", ".png"}) {
    if (chosen.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return chosen;
  }
  // Any other ending is kept in front of the new one: "plot.eps" becomes "plot.eps.pdf".
  return chosen + QStringLiteral(".pdf");
}

int contact_sheet_columns(std::size_t trials) {
  if (trials <= 1) return 0;
  // Rounding the root up gives a square grid that holds every trial: for 5 trials the root is
  // about 2.24, so 3 columns.
  return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(trials))));
}

void write_trials_figure(const std::vector<std::string>& trial_files, const std::string& output,
                         const MovieSettings& settings) {
  // No rows: every trial on one sheet. Compared trials make the pictures their movie holds.
  const FigureGrid grid =
      settings.comparing() ? FigureGrid{} : FigureGrid{.columns = contact_sheet_columns(trial_files.size()), .rows = 0};
  // The request and the provenance record share this name, so the two agree.
  const std::string program = "vovirido-gui";
  FigureRequest request = figure_request(
      {std::vector<TrialSource>(trial_files.begin(), trial_files.end()), settings},
      {.output = output,
       .sources = trial_files,
       .grid = grid,
       .program = program,
       .provenance = provenance_text(provenance_record(program, settings_record(settings), trial_files))});
  RunObserver unobserved;  // the dialog shows no progress for figures
  run_figures(std::move(request), unobserved);
}

}  // namespace vovirido
