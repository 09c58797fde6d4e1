// Frame callback: brings the painter up to date for one frame number and renders it. Dots
// accumulate from frame to frame within a trial, so the encoder must ask for the frames in
// order; the scene paints only what was added since the previous frame.
#include <algorithm>
#include <string>

#include "base/number_text.h"
#include "engine/paint/frame_painter.h"
#include "engine/api/movie_plotter.h"
#include "engine/paint/scene.h"
#include "engine/paint/trial_pictures.h"

namespace vovirido {
namespace {

// The draw segment of a trial: it comes before the trial's later segments.
const MovieSegment* draw_segment_of(const std::vector<MovieSegment>& segments, const MovieSegment& later) {
  for (auto k = static_cast<std::size_t>(&later - segments.data()) + 1; k-- > 0;) {
    const MovieSegment& segment = segments[k];
    if (segment.ds_num != later.ds_num) break;
    if (segment.kind == SegmentKind::kDraw) return &segment;
  }
  return nullptr;
}

}  // namespace

Scene* PainterSceneName::get() const { return painter_ ? &painter_->scene() : nullptr; }

template <>
std::span<const Point> PainterListName<Point>::get() const {
  return painter_ ? painter_->dots() : std::span<const Point>();
}

template <>
std::span<const std::uint8_t> PainterListName<std::uint8_t>::get() const {
  return painter_ ? painter_->shades() : std::span<const std::uint8_t>();
}

RgbImage MoviePlotter::_generate_frame(double t) {
  const long long n = _update_figure_for_frame(t);
  RgbImage image = figure_to_rgb_image(*plt_fig_);
  _report_frame_progress(n);
  return image;
}

FramePicture MoviePlotter::_paint_frame(double t) {
  const long long n = _update_figure_for_frame(t);
  const FramePicture picture = plt_fig_->render_in_place();
  _report_frame_progress(n);
  return picture;
}

long long MoviePlotter::_update_figure_for_frame(double t) {
  if (!plt_painter_) throw MoviePlotterError("The canvas is not set up.");
  const auto n = static_cast<long long>(round_half_even(t * settings_.fps));
  const MovieSegment& segment = _find_segment_for_frame(n);
  if (segment.kind == SegmentKind::kDraw) {
    _plot_point(segment, n);
  } else if (segment.kind == SegmentKind::kHold) {
    // A trial of duration 0 has no draw frames; its hold shows it finished all the same.
    const MovieSegment* draw = draw_segment_of(plt_segments_, segment);
    if (draw && draw->n_frames == 0 && plt_painter_->current_trial() != segment.ds_num) {
      _start_trial_without_frames(segment.ds_num);
    }
    plt_painter_->show_hold();
  } else if (segment.kind == SegmentKind::kBlank) {
    _set_blank_frame();
  } else {
    throw MoviePlotterError("Unknown segment kind: " + std::to_string(static_cast<int>(segment.kind)));
  }
  return n;
}

void MoviePlotter::_report_frame_progress(long long frame_num) {
  // A timeline of one frame has last frame number 0: that frame is the whole movie.
  const long long last_frame = plt_total_n_frames();
  update_progress_bar(last_frame > 0 ? static_cast<double>(frame_num) / static_cast<double>(last_frame) * 100 : 100.0);
}

void MoviePlotter::_plot_point(const MovieSegment& segment, long long frame_num) {
  long long i = frame_num - segment.frame1;
  if (i < 0) {
    i = 0;
  } else if (i >= segment.n_frames) {
    i = segment.n_frames - 1;
  }
  if (last_ind_in_segment_ == i) return;
  last_ind_in_segment_ = i;

  const std::size_t dots_before = plt_dots_.size();
  if (i == 0) _start_plotting_new_dataset(segment.ds_num);
  _add_points(segment.data.at(static_cast<std::size_t>(i)));

  // When the scene already shows everything but the dots just added, it paints just them
  // onto the kept picture.
  plt_painter_->show_dots(i != 0 && plt_fig_->dot_count() == dots_before);
  // The trial time this frame shows: the timeline's frame k takes the samples up to k steps.
  const double step = settings_.speedup_factor / settings_.fps;
  plt_painter_->show_drawing_time(static_cast<double>(i) * step, i == segment.n_frames - 1);
}

void MoviePlotter::_start_plotting_new_dataset(int ds_ind) {
  if (!plt_painter_) _setup_figure();
  start_prepared_trial(*plt_painter_, trials_, ds_ind, settings_);
  last_ind_in_segment_.reset();
}

void MoviePlotter::_add_points(FrameList points) {
  if (!plt_painter_) _setup_figure();  // dots can be added before a run sets up its canvas
  plt_painter_->add_points(points);
}

void MoviePlotter::_set_blank_frame() { plt_painter_->blank(); }

void MoviePlotter::_start_trial_without_frames(int ds_ind) {
  if (!plt_painter_) _setup_figure();
  show_finished_trial(*plt_painter_, trials_, ds_ind, settings_);
  last_ind_in_segment_.reset();
}

}  // namespace vovirido
