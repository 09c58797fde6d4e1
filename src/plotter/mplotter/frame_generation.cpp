// Frame callback: brings the scene up to date for one frame number and renders it. Dots
// accumulate from frame to frame within a trial, so the encoder must ask for the frames in
// order; the scene paints only the dots added since the previous frame.
#include <algorithm>
#include <string>

#include "number_text.h"
#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/scene.h"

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
  if (!plt_fig_) throw MoviePlotterError("The canvas is not set up.");
  const auto n = static_cast<long long>(round_half_even(t * settings_.fps));
  const MovieSegment& segment = _find_segment_for_frame(n);
  if (segment.kind == SegmentKind::kDraw) {
    _plot_point(segment, n);
  } else if (segment.kind == SegmentKind::kHold) {
    // A trial of duration 0 has no draw frames; its hold shows it finished all the same.
    const MovieSegment* draw = draw_segment_of(plt_segments_, segment);
    if (draw && draw->n_frames == 0 && plt_current_trial_ != segment.ds_num) {
      _start_trial_without_frames(segment.ds_num);
    }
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
  if (i != 0 && plt_fig_->dot_count() == dots_before) {
    plt_fig_->extend_dots(plt_dots_, plt_dot_shades_);
  } else {
    plt_fig_->show_dots(plt_dots_, plt_dot_shades_);
  }
}

void MoviePlotter::_start_plotting_new_dataset(int ds_ind) {
  plt_dots_ = {};
  plt_dot_shades_.clear();
  plt_dot_copies_.clear();
  if (settings_.titles) {
    const std::vector<std::string>& titles = *settings_.titles;
    if (ds_ind < 0 || static_cast<std::size_t>(ds_ind) >= titles.size()) {
      throw MoviePlotterError("Titles must hold one text per dataset: " + std::to_string(titles.size()) +
                              " given for " + std::to_string(datasets_.size()) + " datasets.");
    }
    plt_fig_->set_title_text(titles[static_cast<std::size_t>(ds_ind)]);
    plt_fig_->show_title();
  }
  last_ind_in_segment_.reset();
  plt_current_trial_ = ds_ind;
}

void MoviePlotter::_add_points(FrameList points) {
  const double black_pressure = settings_.black_pressure;  // greater than 0, checked at construction
  for (const Point& p : points) {
    // A negative pressure shows as background, as the shade's colour would be clipped to it.
    const double shade = round_half_even(std::min(p.z, black_pressure) / black_pressure * 255);
    plt_dot_shades_.push_back(static_cast<std::uint8_t>(std::clamp(shade, 0.0, 255.0)));
  }
  // Frames in order show a growing run of the trial's own points: the view just grows.
  // Points from elsewhere (a frame asked for again or out of order) are kept as copies.
  if (plt_dot_copies_.empty() && (plt_dots_.empty() || plt_dots_.data() + plt_dots_.size() == points.data())) {
    plt_dots_ = plt_dots_.empty() ? points : std::span(plt_dots_.data(), plt_dots_.size() + points.size());
    return;
  }
  if (plt_dot_copies_.empty()) plt_dot_copies_.assign(plt_dots_.begin(), plt_dots_.end());
  plt_dot_copies_.insert(plt_dot_copies_.end(), points.begin(), points.end());
  plt_dots_ = plt_dot_copies_;
}

void MoviePlotter::_set_blank_frame() {
  plt_fig_->clear_dots();
  plt_fig_->hide_title();
}

void MoviePlotter::_start_trial_without_frames(int ds_ind) {
  _start_plotting_new_dataset(ds_ind);
  _add_points(datasets_.at(static_cast<std::size_t>(ds_ind)));
  plt_fig_->show_dots(plt_dots_, plt_dot_shades_);
}

}  // namespace vovirido
