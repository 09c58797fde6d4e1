/*
 * Loads and prepares the trials once, at construction, then answers later calls by passing those
 * trials and the settings to the timeline, layout and painting code. Two pieces of state change
 * afterwards: the timeline, replaced at each layout, and the painter, built when first needed and
 * dropped to free the canvas. Timeline queries read the last layout, so one has to be made before
 * them.
 */
#include "engine/api/movie_plotter.h"

#include <type_traits>

#include "engine/api/movie_plan.h"
#include "engine/timeline/trial_timeline.h"
#include "engine/paint/frame_painter.h"
#include "engine/paint/scene.h"
#include "engine/paint/trial_pictures.h"
#include "engine/video/movie_formats.h"
#include "readers/points_reader.h"

namespace vovirido {

// The members initialise in the order the class declares them, and loading reads filename_ and the
// checked settings_, so both must stay declared before trials_.
MoviePlotter::MoviePlotter(std::vector<TrialSource> data, std::string out_fn, MovieSettings settings,
                           const std::function<bool()>& stop_requested)
    : filename_(std::move(out_fn)),
      settings_(checked_settings(std::move(settings))),
      trials_(load_and_prepare_trials(std::move(data), filename_, settings_, stop_requested)) {
  // The replay page's player draws the strip without band tracks.
  if (is_replay_page_path(filename_) && trials_.strip) leave_out_band_tracks(*trials_.strip);
  check_comparison_frame_size(trials_, settings_);
}

MoviePlotter::~MoviePlotter() = default;

// The documented steps, forwarded to the units that do them.

TrialPoints MoviePlotter::_load_points_from_csv(const std::string& csv_path, std::size_t* pen_up_rows) {
  return read_point_file(csv_path, {}, pen_up_rows);
}

double MoviePlotter::single_ds_scale_factor(double w, double h) const {
  return fit_factor(w, h, trials_.plot_area_size_pixels);
}

long long MoviePlotter::sec_to_nframes(double sec) const { return Timeline::frames_for_seconds(sec, settings_.fps); }

std::vector<FrameList> MoviePlotter::_dataset_to_segment(const TrialPoints& dataset) const {
  return Timeline::draw_schedule(dataset, settings_);
}

// Replaces the timeline inside the same object, because plt_segments_ was bound to its segments at
// construction. The duration is only returned; plot() is what stores it in plt_total_duration_.
double MoviePlotter::_init_data_to_plot() {
  timeline_ = vovirido::lay_out_timeline(trials_, settings_);
  return timeline_.total_duration();
}

const MovieSegment& MoviePlotter::_find_segment_for_frame(long long frame_num) const {
  return timeline_.segment_for_frame(frame_num);
}

CanvasLayout MoviePlotter::_compute_canvas_size() const {
  return vovirido::canvas_layout(trials_.plot_area_size_pixels, settings_);
}

void MoviePlotter::_setup_figure() { plt_painter_ = make_painter(trials_, settings_); }

const Scene& MoviePlotter::finished_trial_scene(int trial) {
  // With 3 trials, 0 to 2 pass, while -1 and 3 throw before a painter is built.
  if (trial < 0 || static_cast<std::size_t>(trial) >= trials_.trials.size())
    throw MoviePlotterError("There is no trial #" + std::to_string(trial) + ".");
  if (!plt_painter_) _setup_figure();
  _start_trial_without_frames(trial);
  return *plt_fig_;
}

RgbImage MoviePlotter::finished_picture(std::size_t trial) {
  RgbImage picture = TrialPictures(trials_, settings_).finished_picture(trial);
  // As after a run: no canvas is kept.
  plt_painter_.reset();
  // The drawing position belonged to the canvas just released.
  last_ind_in_segment_.reset();
  return picture;
}

nlohmann::ordered_json make_movie_plan(MoviePlotter& plotter, const std::vector<std::string>& sources,
                                       const std::optional<std::vector<std::string>>& titles,
                                       const std::vector<std::string>& warnings) {
  // Must come first: timeline() below returns whatever was last laid out.
  plotter.lay_out_timeline();
  return make_movie_plan(plotter.prepared_trials(), plotter.timeline(), plotter.settings(), plotter.filename(),
                         sources, titles, warnings);
}

}  // namespace vovirido
