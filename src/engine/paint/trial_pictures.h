#pragma once
// Pictures of prepared trials drawn by the movie's own painter, without a run: the finished
// picture of a trial as the movie's hold shows it, for figures, the dialog's picture and the
// replay page's layout.

#include <cstddef>
#include <memory>
#include <optional>

#include "engine/paint/frame_painter.h"
#include "settings/movie_settings.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/rgb_image.h"
#include "engine/paint/scene.h"

namespace vovirido {

// A painter for the prepared trials' canvas, with the style of the settings; `ink_colour`:
// the ink in that colour instead of the colormap's.
std::unique_ptr<FramePainter> make_painter(const PreparedTrials& trials, const MovieSettings& settings,
                                           const std::optional<Rgb>& ink_colour = std::nullopt);

// Clears the painter's screen for trial `trial` (from 0) and shows its title. Throws
// MoviePlotterError when the titles do not hold one text per trial.
void start_prepared_trial(FramePainter& painter, const PreparedTrials& trials, int trial,
                          const MovieSettings& settings);

// Shows trial `trial` finished, as its hold does: its title, every dot and the hold's layers.
void show_finished_trial(FramePainter& painter, const PreparedTrials& trials, int trial,
                         const MovieSettings& settings);

class TrialPictures {
 public:
  // `trials` and `settings` must outlive the pictures unchanged.
  TrialPictures(const PreparedTrials& trials, const MovieSettings& settings);

  // The finished picture of trial `trial` on a scene of its own, valid until the next call.
  // Throws MoviePlotterError "There is no trial #N." beyond the trials.
  const Scene& finished_scene(int trial);
  // The same as an RGB image. Throws MoviePlotterError naming how many trials there are.
  RgbImage finished_picture(std::size_t trial);

 private:
  const PreparedTrials& trials_;
  const MovieSettings& settings_;
  std::unique_ptr<FramePainter> painter_;
};

}  // namespace vovirido
