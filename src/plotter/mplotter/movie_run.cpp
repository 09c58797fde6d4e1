// The run: timeline, progress report, scene, encoding, final report, release of the canvas.

#include <cmath>
#include <iostream>

#include "number_text.h"
#include "plotter/mplotter/movie_formats.h"
#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/progress_bar_text.h"
#include "plotter/mplotter/provenance.h"
#include "plotter/mplotter/replay_page_writer.h"
#include "plotter/mplotter/scene.h"
#include "plotter/mplotter/video_writer.h"

namespace vovirido {

std::string MoviePlotter::_provenance_text() const {
  if (!provenance_.empty()) return provenance_;
  std::vector<std::string> files;
  for (const std::string& source : dataset_sources_)
    if (!source.empty()) files.push_back(source);
  return provenance_text(provenance_record("vovirido", settings_record(settings_), files));
}

void MoviePlotter::plot() {
  plt_total_duration_ = _init_data_to_plot();
  init_progress_bar();
  _setup_figure();
  last_ind_in_segment_.reset();

  if (is_replay_page_path(filename_)) {
    encoder_used_.clear();
    write_replay_page(replay_page(), filename_);
    update_progress_bar(100);
    _drop_painter();
    return;
  }

  VideoJob job;
  job.picture_source = [this](double t) { return _paint_frame(t); };
  job.duration = plt_total_duration_;
  job.fps = settings_.fps;
  job.output_path = filename_;
  job.timeline_frames = plt_total_n_frames() + 1;
  job.comment = _provenance_text();
  job.encoder_threads = encoder_threads_;
  encoder_used_ = write_video(job);

  update_progress_bar(100);
  _drop_painter();
}

std::optional<std::string> MoviePlotter::encoder_warning() const {
  // WebM and GIF movies have one encoder each; only H.264 movies fall back.
  if (encoder_used_.empty() || encoder_used_ == "libx264" || encoder_used_ == "libvpx-vp9" || encoder_used_ == "gif")
    return std::nullopt;
  return "libx264 could not be used; the movie was encoded with " + encoder_used_ + ".";
}

const Scene& MoviePlotter::finished_trial_scene(int trial) {
  if (trial < 0 || static_cast<std::size_t>(trial) >= datasets_.size())
    throw MoviePlotterError("There is no trial #" + std::to_string(trial) + ".");
  if (!plt_painter_) _setup_figure();
  _start_trial_without_frames(trial);
  return *plt_fig_;
}

void MoviePlotter::init_progress_bar() {
  last_progress_percent_ = -1;
  std::cout << "\n\n";
  update_progress_bar(0);
}

void MoviePlotter::update_progress_bar(double progress) {
  if (!std::isfinite(progress)) return;  // no whole percentage to show
  const int percent = static_cast<int>(round_half_even(progress));
  if (percent == last_progress_percent_) return;
  last_progress_percent_ = percent;
  std::cout << progress_bar_text(percent) << std::flush;
}

}  // namespace vovirido
