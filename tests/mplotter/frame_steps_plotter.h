#pragma once
// A movie engine that a test drives through a run's frame steps, painting frames in order as a
// run does, without encoding them and without the text bar.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/movie_plotter.h"

namespace vovirido {

class FrameStepsPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void init_progress_bar() override {}
  void update_progress_bar(double) override {}

  void start_run() {
    _init_data_to_plot();
    _setup_figure();
    last_ind_in_segment_.reset();
  }
  RgbImage frame(long long i) { return _generate_frame(static_cast<double>(i) / settings().fps); }
  // Frame i painted in place, as the run hands it to the encoder; valid until the next frame.
  FramePicture paint(long long i) { return _paint_frame(static_cast<double>(i) / settings().fps); }
  // The frame at the start of each hold, in one pass over the movie from its first frame.
  std::vector<RgbImage> hold_frames() {
    start_run();
    std::vector<RgbImage> holds;
    for (long long i = 0; i <= plt_total_n_frames(); ++i) {
      RgbImage picture = frame(i);
      const MovieSegment& at = _find_segment_for_frame(i);
      if (at.kind == SegmentKind::kHold && at.frame1 == i) holds.push_back(std::move(picture));
    }
    return holds;
  }
  const std::vector<MovieSegment>& segments() const { return plt_segments_; }
  // The first segment of `kind` ("draw", "hold", "blank"), of trial `trial` when one is given.
  const MovieSegment& segment(const std::string& kind, int trial = -1) const {
    for (const MovieSegment& s : plt_segments_) {
      if (to_string(s.kind) == kind && (trial < 0 || s.ds_num == trial)) return s;
    }
    throw std::logic_error("no " + kind + " segment" + (trial < 0 ? "" : " for trial " + std::to_string(trial)));
  }
  Scene& scene() {
    if (!plt_fig_) _setup_figure();
    return *plt_fig_;
  }
};

}  // namespace vovirido
