#pragma once
// The plan of a movie: what a run would make (frame size, timeline, trials, titles), laid
// out without making it. The command prints it for --dry-run; the Python package returns it;
// the dialog shows its figures.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/movie_settings.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/timeline/timeline.h"

namespace vovirido {

// The movie's figures as the plan gives them.
struct MovieFigures {
  double total_duration = 0;  // seconds
  long long frames = 0;       // as many as a run writes
  int frame_width = 0;        // image pixels
  int frame_height = 0;
};
MovieFigures movie_figures(const PreparedTrials& trials, const Timeline& timeline, const MovieSettings& settings);

// Throws MoviePlotterError when the frame of trials compared side by side, a grid of cells
// each as large as a trial's frame, is too large for the encoder. Checked as soon as the
// trials are loaded: a run would otherwise build frames of gigabytes before it refused them.
void check_comparison_frame_size(const PreparedTrials& trials, const MovieSettings& settings);

// The trials as the dry run lists them: per trial its source (a path, or null for points),
// points loaded and retained, duration, title, format and samples, and what the research
// view and a template add.
nlohmann::ordered_json trials_plan(const PreparedTrials& trials, const MovieSettings& settings,
                                   const std::vector<std::string>& sources,
                                   const std::optional<std::vector<std::string>>& titles);

// `output` is the movie's path; `sources` name the trials in movie order (a file path, or
// empty for a trial given as points, shown as null); `titles` is absent for a movie without
// titles. `timeline` is laid out from `trials` and `settings`.
nlohmann::ordered_json make_movie_plan(const PreparedTrials& trials, const Timeline& timeline,
                                       const MovieSettings& settings, const std::string& output,
                                       const std::vector<std::string>& sources,
                                       const std::optional<std::vector<std::string>>& titles,
                                       const std::vector<std::string>& warnings);

}  // namespace vovirido
