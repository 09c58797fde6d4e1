// The run: timeline, progress report, scene, encoding, final report, release of the canvas.

#include <cmath>

#include "base/number_text.h"
#include "engine/paint/comparison_frames.h"
#include "engine/page/comparison_page_content.h"
#include "engine/paint/frame_painter.h"
#include "engine/video/movie_formats.h"
#include "engine/api/movie_plotter.h"
#include "engine/api/progress_bar_text.h"
#include "settings/provenance.h"
#include "engine/page/replay_page_content.h"
#include "engine/paint/scene.h"
#include "engine/video/video_writer.h"

namespace vovirido {

// A text given through set_provenance wins; an empty one counts as not given, and the record is
// then built from the settings and the trial files. Trials given as points have an empty source
// and are left out of the file list.
std::string MoviePlotter::_provenance_text() const {
  if (!provenance_.empty()) return provenance_;
  std::vector<std::string> files;
  for (const PreparedTrial& trial : trials_.trials)
    if (!trial.source.empty()) files.push_back(trial.source);
  return provenance_text(provenance_record("vovirido", settings_record(settings_), files));
}

// Works alone or from within plot(), as it lays out the timeline itself and builds a painter only
// when none exists. Compared trials return before that, since their page needs no scene from here.
ReplayPage MoviePlotter::replay_page() {
  _init_data_to_plot();
  if (settings_.comparing()) return comparison_page_content(trials_, settings_, _provenance_text());
  if (!plt_painter_) _setup_figure();
  return replay_page_content(trials_, timeline_, *plt_fig_, settings_, _provenance_text());
}

void MoviePlotter::plot() {
  plt_total_duration_ = _init_data_to_plot();
  init_progress_bar();
  _setup_figure();
  last_ind_in_segment_.reset();

  if (settings_.annotate && !is_replay_page_path(filename_))
    throw MoviePlotterError("Setting 'annotate' makes an annotation page: give an output file ending in .html.");
  if (is_replay_page_path(filename_)) {
    // A page uses no encoder, so encoder_warning() must not repeat the name left by an earlier
    // movie.
    encoder_used_.clear();
    write_replay_page(replay_page(), filename_);
    update_progress_bar(100);
    plt_painter_.reset();
    return;
  }

  VideoJob job;
  job.picture_source = [this](double t) { return _paint_frame(t); };
  std::unique_ptr<ComparisonFrames> comparison;
  if (settings_.comparing()) {
    comparison = std::make_unique<ComparisonFrames>(trials_, settings_);
    // Takes the place of _paint_frame, so progress is reported here. The local comparison is
    // captured by reference and has to live until write_video returns.
    job.picture_source = [this, &comparison](double t) {
      // Rounding absorbs floating-point error: at 100 fps, t = 0.29 gives 28.999999999999996,
      // which is frame 29, where truncation would paint 28 again.
      const auto n = static_cast<long long>(round_half_even(t * settings_.fps));
      const FramePicture picture = comparison->paint(n);
      _report_frame_progress(n);
      return picture;
    };
  }
  job.duration = plt_total_duration_;
  job.fps = settings_.fps;
  job.output_path = filename_;
  // Frames count from 0, so a last frame of 99 means 100 frames.
  job.timeline_frames = plt_total_n_frames() + 1;
  job.comment = _provenance_text();
  job.encoder_threads = encoder_threads_;
  encoder_used_ = write_video(job);

  update_progress_bar(100);
  // From here plt_fig_ reads as null and the dot lists as empty.
  plt_painter_.reset();
}

std::optional<std::string> MoviePlotter::encoder_warning() const {
  // WebM and GIF movies have one encoder each; only H.264 movies fall back.
  if (encoder_used_.empty() || encoder_used_ == "libx264" || encoder_used_ == "libvpx-vp9" || encoder_used_ == "gif")
    return std::nullopt;
  return "libx264 could not be used; the movie was encoded with " + encoder_used_ + ".";
}

void MoviePlotter::init_progress_bar() {
  open_text_bar(last_progress_percent_);
  update_progress_bar(0);
}

void MoviePlotter::update_progress_bar(double progress) { draw_text_bar(last_progress_percent_, progress); }

}  // namespace vovirido
