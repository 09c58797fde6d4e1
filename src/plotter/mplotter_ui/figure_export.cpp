#include "plotter/mplotter_ui/figure_export.h"

#include <cmath>
#include <filesystem>

#include "plotter/mplotter/figure_writer.h"
#include "plotter/mplotter/picture_style.h"
#include "plotter/mplotter/prepared_trials.h"
#include "plotter/mplotter/provenance.h"
#include "plotter/mplotter/trial_pictures.h"
#include "version.h"

namespace vovirido {

QString figure_file_name(const QString& chosen) {
  for (const char* extension : {".pdf", ".svg", ".png"}) {
    if (chosen.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return chosen;
  }
  return chosen + QStringLiteral(".pdf");
}

int contact_sheet_columns(std::size_t trials) {
  if (trials <= 1) return 0;
  return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(trials))));
}

void write_trials_figure(const std::vector<std::string>& trial_files, const std::string& output,
                         const MovieSettings& settings) {
  std::vector<std::string> stems;
  for (const std::string& file : trial_files) stems.push_back(std::filesystem::path(file).stem().string());
  // No rows: every trial on one sheet.
  const FigureGrid grid{.columns = contact_sheet_columns(trial_files.size()), .rows = 0};
  std::vector<FigureFile> files = plan_figure_files(output, stems, grid);

  std::vector<DatasetSource> data(trial_files.begin(), trial_files.end());
  const MovieSettings checked = checked_settings(settings);
  const PreparedTrials trials = load_and_prepare_trials(std::move(data), output, checked);
  TrialPictures pictures(trials, checked);
  const Version v = version();
  const std::string program = "vovirido-gui";
  const FigureGrid cells = sheet_cells(grid, trial_files.size());
  write_figures(FigureJob{
      .files = std::move(files),
      .columns = cells.columns,
      .rows = cells.rows,
      .trial_scene = [&pictures](std::size_t trial) -> const Scene& {
        return pictures.finished_scene(static_cast<int>(trial));
      },
      .creator = program + ' ' + std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' +
                 std::to_string(v.patch),
      .provenance = provenance_text(provenance_record(program, settings_record(settings), trial_files)),
  });
}

}  // namespace vovirido
