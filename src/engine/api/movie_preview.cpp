#include "engine/api/movie_preview.h"

#include <system_error>

#include "engine/timeline/trial_timeline.h"
#include "engine/paint/comparison_frames.h"
#include "engine/api/movie_plan.h"
#include "engine/look/picture_style.h"
#include "engine/timeline/timeline.h"
#include "engine/paint/trial_pictures.h"

namespace vovirido {

MoviePreviewer::Reading MoviePreviewer::reading_of(const std::vector<std::string>& trial_files,
                                                   const MovieSettings& settings) {
  Reading reading{.files = trial_files,
                  .options = settings.recordings,
                  .full_ink_pressure = settings.black_pressure,
                  .in_air = settings.research_view()};
  for (const std::string& file : trial_files) {
    // A file that cannot be looked at gets no date: reading it fails with the reader's message.
    std::error_code error;
    reading.modified.push_back(std::filesystem::last_write_time(file, error));
    reading.sizes.push_back(std::filesystem::file_size(file, error));
  }
  return reading;
}

MoviePreview MoviePreviewer::preview(const std::vector<std::string>& trial_files, std::size_t trial,
                                     const MovieSettings& asked) {
  const MovieSettings settings = checked_settings(asked);
  Reading reading = reading_of(trial_files, settings);
  if (reading_ != reading) {
    reading_.reset();
    std::vector<TrialSource> sources(trial_files.begin(), trial_files.end());
    loaded_ = load_trials(std::move(sources), settings);
    reading_ = std::move(reading);
  }
  // A copy: the read trials stay for the next preview.
  const PreparedTrials trials = prepare_trials(loaded_, settings);
  check_frame_size(trials, settings);
  check_comparison_frame_size(trials, settings);
  // The dry run's own figures, so the pane never disagrees with --dry-run.
  const MovieFigures figures = movie_figures(trials, lay_out_timeline(trials, settings), settings);
  MoviePreview preview;
  preview.total_duration = figures.total_duration;
  preview.frames = figures.frames;
  preview.frame_width = figures.frame_width;
  preview.frame_height = figures.frame_height;
  preview.warnings = trials.load_warnings;
  // Compared trials: the picture their group's hold shows.
  preview.picture = settings.comparing() ? group_hold_picture(trials, settings, trial)
                                         : TrialPictures(trials, settings).finished_picture(trial);
  return preview;
}

MoviePreview preview_movie(const std::vector<std::string>& trial_files, std::size_t trial,
                           const MovieSettings& settings) {
  return MoviePreviewer().preview(trial_files, trial, settings);
}

}  // namespace vovirido
