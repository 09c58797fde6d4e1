#pragma once
// The frames of a movie that compares trials. Side by side: one painter per cell of the grid,
// each bringing its own scene up to the frame incrementally as a run's painter does, and the
// cells' pictures copied into one frame; a cell's scene is the one the figures' contact sheet
// paints, so a group's hold frame is its contact sheet at 72 dpi. Overlaid: one painter per
// trial of the group, each inking in its own colour on the same plot area, the pictures laid
// over each other like inks on paper, with a legend of the trials' titles.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/timeline/comparison_layout.h"
#include "engine/paint/frame_painter.h"
#include "engine/paint/frame_picture.h"
#include "settings/movie_settings.h"
#include "engine/paint/overlay_picture.h"
#include "engine/prepare/prepared_trials.h"
#include "engine/paint/rgb_image.h"

namespace vovirido {

// The picture the movie holds for the group of trial `trial` (from 0): its cells finished, or
// its trials overlaid with their legend. Throws MoviePlotterError beyond the trials.
RgbImage group_hold_picture(const PreparedTrials& trials, const MovieSettings& settings, std::size_t trial);

class ComparisonFrames {
 public:
  // `trials` and `settings` must outlive the frames unchanged.
  ComparisonFrames(const PreparedTrials& trials, const MovieSettings& settings);
  ~ComparisonFrames();

  const ComparisonLayout& layout() const { return layout_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Brings every cell to frame `frame` of the timeline and gives the frame in place, valid
  // until the next call. Frames asked for in order cost only what each cell adds.
  FramePicture paint(long long frame);

 private:
  struct CellState {
    std::unique_ptr<FramePainter> painter;
    const ComparisonCell* cell = nullptr;  // the trial it shows; none: empty
    long long shown = -1;                  // its draw frames shown, counted from 0
    bool held = false;                     // shows the hold: the trial finished
    bool stale = true;              // the frame's cell does not show the scene's kept picture
    bool shows_background = false;  // the frame's cell is background (no trial in the group)
  };
  void start_group(int group);
  void draw_cell(CellState& state, long long local_frame);
  void copy_cells(bool& unchanged, bool& grey);
  void lay_over(bool& unchanged, bool& grey);
  void paint_legend();

  std::optional<PreparedTrials> moved_;  // the trials moved for --overlay-align start
  const PreparedTrials& trials_;
  const MovieSettings& settings_;
  MovieSettings cell_settings_;  // overlaid: without titles, which the legend shows
  ComparisonLayout layout_;
  std::vector<CellState> cells_;  // by position in reading order; overlaid: by trial of the group
  std::optional<int> group_;      // the group on screen
  int cell_width_ = 0, cell_height_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;  // the frame, kPictureSlack bytes after it
  bool painted_ = false;
};

}  // namespace vovirido
