/*
 * Builds a frame painter from prepared trials and drives it to the finished look of one trial.
 * make_painter sets what the trials share (style, geometry and, where there is one, the strip);
 * start_prepared_trial then points the painter at one trial, and show_finished_trial adds that
 * trial's samples in one go. TrialPictures keeps a painter between calls of finished_scene, but
 * finished_picture replaces it and drops it again.
 */
#include "engine/paint/trial_pictures.h"

#include <string>

#include "base/engine_errors.h"
#include "engine/look/picture_style.h"

namespace vovirido {

std::unique_ptr<FramePainter> make_painter(const PreparedTrials& trials, const MovieSettings& settings,
                                           const std::optional<Rgb>& ink_colour) {
  const PainterSettings painting{.black_pressure = settings.black_pressure, .pause_seconds = pause_seconds(settings)};
  SceneStyle style = scene_style(settings, trials.colour_scale);
  style.ink_colour = ink_colour;
  const PlotGeometry geometry = plot_geometry(trials.plot_area_size_pixels, settings, strip_band_tracks(trials));
  auto painter = std::make_unique<FramePainter>(geometry, style, painting);
  if (trials.strip) {
    // The strip takes its width from the painter's scene, in movie pixels rather than frame
    // pixels, so the painter has to exist first.
    painter->set_strip(std::make_unique<StripPainter>(*trials.strip, painter->scene().movie_width(), settings.invert,
                                                      pause_seconds(settings), pixel_scale(settings)));
  }
  return painter;
}

void start_prepared_trial(FramePainter& painter, const PreparedTrials& trials, int trial,
                          const MovieSettings& settings) {
  const std::string* title = nullptr;
  if (settings.titles) {
    const std::vector<std::string>& titles = *settings.titles;
    // Checked before the painter is touched, so a short list leaves it as it was: with 2 titles,
    // trial 1 takes the second and trial 2 throws.
    if (trial < 0 || static_cast<std::size_t>(trial) >= titles.size()) {
      throw MoviePlotterError("Titles must hold one text per dataset: " + std::to_string(titles.size()) +
                              " given for " + std::to_string(trials.trials.size()) + " datasets.");
    }
    title = &titles[static_cast<std::size_t>(trial)];
  }
  // Without titles the index is first checked here: at() throws std::out_of_range, also for -1,
  // which the cast turns into a huge number.
  const PreparedTrial& prepared = trials.trials.at(static_cast<std::size_t>(trial));
  painter.start_trial(trial, prepared.samples, prepared.view.levels,
                      settings.research_view() ? &prepared.view : nullptr, title);
  painter.scene().set_backdrop(trial_backdrop(trials, static_cast<std::size_t>(trial), settings));
  if (painter.strip() != nullptr && prepared.strokes) painter.strip()->start_trial(prepared);
}

void show_finished_trial(FramePainter& painter, const PreparedTrials& trials, int trial,
                         const MovieSettings& settings) {
  start_prepared_trial(painter, trials, trial, settings);
  painter.add_points(trials.trials.at(static_cast<std::size_t>(trial)).samples);
  painter.show_dots(false);
  painter.show_hold();
}

TrialPictures::TrialPictures(const PreparedTrials& trials, const MovieSettings& settings)
    : trials_(trials), settings_(settings) {}

// The scene belongs to the kept painter: the next call redraws the same scene for its own trial,
// and finished_picture destroys it, so use the reference before either.
const Scene& TrialPictures::finished_scene(int trial) {
  if (trial < 0 || static_cast<std::size_t>(trial) >= trials_.trials.size())
    throw MoviePlotterError("There is no trial #" + std::to_string(trial) + ".");
  if (!painter_) painter_ = make_painter(trials_, settings_);
  show_finished_trial(*painter_, trials_, trial, settings_);
  return painter_->scene();
}

RgbImage TrialPictures::finished_picture(std::size_t trial) {
  if (trial >= trials_.trials.size()) {
    throw MoviePlotterError("Trial #" + std::to_string(trial) + " does not exist: there are " +
                            std::to_string(trials_.trials.size()) + " trials.");
  }
  // A fresh canvas, as a run's: the scene paints its dots in list order whether they came frame
  // by frame or at once, so this is the picture the last draw frame left for the hold.
  painter_ = make_painter(trials_, settings_);
  show_finished_trial(*painter_, trials_, static_cast<int>(trial), settings_);
  RgbImage picture = figure_to_rgb_image(painter_->scene());
  // The scene goes with its painter, so the image is taken first; a later finished_scene builds a
  // new painter.
  painter_.reset();
  return picture;
}

}  // namespace vovirido
