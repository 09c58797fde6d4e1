#include "engine/api/engine_runs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/timeline/comparison_layout.h"
#include "engine/api/movie_plan.h"
#include "engine/paint/overlay_picture.h"
#include "engine/api/movie_plotter.h"
#include "engine/look/picture_style.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/trial_pictures.h"
#include "engine/video/video_writer.h"
#include "base/stop_request.h"
#include "base/version.h"

namespace vovirido {
namespace {

// The engine with its two progress hooks handed to an observer.
class ObservedPlotter : public MoviePlotter {
 public:
  ObservedPlotter(TrialsRequest&& request, std::string output, RunObserver& observer)
      : MoviePlotter(std::move(request.trials), std::move(output), std::move(request.settings),
                     [&observer] { return observer.stop_requested(); }),
        observer_(observer) {
    for (const std::string& warning : load_warnings()) observer_.warned(warning);
  }

  void init_progress_bar() override { observer_.started(frames()); }

  void update_progress_bar(double progress) override {
    // The closing report (exactly 100, after the file is written) is not a frame: a stop
    // that comes after the last frame no longer throws the finished movie away.
    if (progress != 100.0 && observer_.stop_requested()) throw PlotStopRequested();
    // A frame reports its number / the timeline's last number x 100.
    const long long frame = progress == 100.0 || !std::isfinite(progress)
                                ? frames()
                                : std::llround(progress * static_cast<double>(plt_total_n_frames()) / 100) + 1;
    observer_.progressed({.percent = progress, .frame = std::min(frame, frames()), .frames = frames()});
  }

 private:
  // The frames the video writer asks for (the dry run's count).
  long long frames() const { return movie_frame_count(plt_total_duration(), settings().fps, plt_total_n_frames() + 1); }

  RunObserver& observer_;
};

// Figures need the prepared trials only, not a whole engine.
PreparedTrials prepare_for_pictures(TrialsRequest& request, const std::string& output, const MovieSettings& settings,
                                    RunObserver& observer) {
  PreparedTrials trials = load_and_prepare_trials(std::move(request.trials), output, settings,
                                                  [&observer] { return observer.stop_requested(); });
  for (const std::string& warning : trials.load_warnings) observer.warned(warning);
  return trials;
}

}  // namespace

void run_movie(MovieRequest request, RunObserver& observer) {
  ObservedPlotter engine(std::move(request), request.output, observer);
  if (!request.provenance.empty()) engine.set_provenance(std::move(request.provenance));
  engine.set_encoder_threads(request.encoder_threads);
  engine.plot();
  if (const std::optional<std::string> warning = engine.encoder_warning()) observer.warned(*warning);
}

void run_movie(MoviePlotter& engine, RunObserver& observer) {
  for (const std::string& warning : engine.load_warnings()) observer.warned(warning);
  engine.plot();
  if (const std::optional<std::string> warning = engine.encoder_warning()) observer.warned(*warning);
}

nlohmann::ordered_json run_plan(PlanRequest request, RunObserver& observer) {
  const std::optional<std::vector<std::string>> titles = request.settings.titles;
  ObservedPlotter engine(std::move(request), request.output, observer);
  request.warnings.insert(request.warnings.end(), engine.load_warnings().begin(), engine.load_warnings().end());
  return make_movie_plan(engine, request.sources, titles, request.warnings);
}


std::vector<std::string> figure_picture_stems(const MovieSettings& settings, const std::vector<std::string>& trial_stems) {
  if (!settings.overlay) return trial_stems;
  std::vector<std::string> stems;
  for (const std::vector<int>& group : comparison_groups(settings, trial_stems.size()))
    stems.push_back(trial_stems[static_cast<std::size_t>(group.front())]);
  return stems;
}

FigureGrid figure_sheet_grid(const MovieSettings& settings, FigureGrid asked) {
  if (settings.overlay || settings.side_by_side.empty()) return asked;
  if (asked.columns > 0)
    throw FigureRequestError("Trials side by side make a contact sheet of their own: ask for --side-by-side or "
                             "--grid, not both.");
  return parse_figure_grid(settings.side_by_side);
}

std::vector<std::string> figure_trial_stems(const std::vector<std::string>& sources) {
  std::vector<std::string> stems;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string& source = sources[i];
    stems.push_back(source.empty() ? "trial_" + std::to_string(i + 1) : std::filesystem::path(source).stem().string());
  }
  return stems;
}

std::vector<FigureFile> planned_figure_files(const std::string& output, const MovieSettings& settings,
                                             const std::vector<std::string>& sources, FigureGrid grid) {
  return plan_figure_files(output, figure_picture_stems(settings, figure_trial_stems(sources)),
                           figure_sheet_grid(settings, grid));
}

FigureRequest figure_request(TrialsRequest trials, FigureOrder order) {
  FigureRequest request{std::move(trials)};
  request.files = planned_figure_files(order.output, request.settings, order.sources, order.grid);
  request.output = std::move(order.output);
  request.grid = order.grid;
  request.dpi = order.dpi;
  request.creator = version_text(order.program);
  request.provenance = std::move(order.provenance);
  return request;
}

namespace {

// The figures' job for the request, its trials loaded and checked, handed to `use` with
// the trials and the checked settings; the job's pictures live until `use` returns.
template <class Use>
void with_figure_job(FigureRequest& request, RunObserver& observer, Use use) {
  const std::size_t n_trials = request.trials.size();
  const MovieSettings settings = checked_settings(std::move(request.settings));
  const std::vector<std::vector<int>> groups =
      settings.overlay ? comparison_groups(settings, n_trials) : std::vector<std::vector<int>>{};
  const FigureGrid cells =
      sheet_cells(figure_sheet_grid(settings, request.grid), settings.overlay ? groups.size() : n_trials);
  const PreparedTrials trials = prepare_for_pictures(request, request.output, settings, observer);
  TrialPictures pictures(trials, settings);
  std::optional<OverlaidPicture> overlaid;
  if (settings.overlay) overlaid.emplace(trials, settings);
  FigureJob job{
      .files = std::move(request.files),
      .columns = cells.columns,
      .rows = cells.rows,
      .trial_scene = [&pictures](std::size_t trial) -> const Scene& {
        return pictures.finished_scene(static_cast<int>(trial));
      },
      .dpi = request.dpi,
      .creator = std::move(request.creator),
      .provenance = std::move(request.provenance),
  };
  if (overlaid) {
    // A picture per group: its trials overlaid.
    job.trial_scene = [&](std::size_t group) -> const Scene& {
      overlaid->show_group(groups.at(group));
      return overlaid->first_scene();
    };
    job.paint_picture = [&](cairo_t* cr, std::size_t group) {
      overlaid->show_group(groups.at(group));
      overlaid->paint(cr);
    };
  }
  use(job, trials, settings);
}

const char* figure_format_name(FigureFormat format) {
  switch (format) {
    case FigureFormat::kPdf: return "pdf";
    case FigureFormat::kSvg: return "svg";
    case FigureFormat::kPng: return "png";
  }
  return "pdf";
}

}  // namespace

void run_figures(FigureRequest request, RunObserver& observer) {
  with_figure_job(request, observer, [&observer](FigureJob& job, const PreparedTrials&, const MovieSettings&) {
    // Progress counts the files: each is one step, in place when it is counted.
    const auto files = static_cast<long long>(job.files.size());
    check_figure_pages(job);  // a run that cannot write its pages does not start
    observer.started(files);
    job.file_written = [&observer, files](std::size_t written) {
      const auto done = static_cast<long long>(written);
      observer.progressed(
          {.percent = 100.0 * static_cast<double>(done) / static_cast<double>(files), .frame = done, .frames = files});
    };
    write_figures(job);
  });
}

nlohmann::ordered_json run_figure_plan(FigurePlanRequest request, RunObserver& observer) {
  const std::optional<std::vector<std::string>> titles = request.settings.titles;
  nlohmann::ordered_json plan;
  with_figure_job(request, observer, [&](const FigureJob& job, const PreparedTrials& trials, const MovieSettings& settings) {
    check_figure_pages(job);
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const FigureFile& file : job.files)
      files.push_back({{"path", file.path}, {"format", figure_format_name(file.format)}, {"pages", file.sheets}});
    request.warnings.insert(request.warnings.end(), trials.load_warnings.begin(), trials.load_warnings.end());
    plan = {{"output", request.output},
            {"files", std::move(files)},
            {"grid", {{"columns", job.columns}, {"rows", job.rows}}},
            {"dpi", job.dpi},
            {"trials", trials_plan(trials, settings, request.sources, titles)},
            {"warnings", request.warnings}};
  });
  return plan;
}

RgbImage run_finished_picture(TrialsRequest request, std::size_t trial, RunObserver& observer) {
  const MovieSettings settings = checked_settings(std::move(request.settings));
  const PreparedTrials trials = prepare_for_pictures(request, std::string(), settings, observer);
  return TrialPictures(trials, settings).finished_picture(trial);
}

}  // namespace vovirido
