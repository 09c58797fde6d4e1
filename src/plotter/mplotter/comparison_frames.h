#pragma once
// The frames of a movie that compares trials side by side: one painter per cell of the grid,
// each bringing its own scene up to the frame incrementally as a run's painter does, and the
// cells' pictures copied into one frame. A cell's scene is the one the figures' contact sheet
// paints, so a group's hold frame is its contact sheet at 72 dpi.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "plotter/mplotter/comparison_layout.h"
#include "plotter/mplotter/frame_painter.h"
#include "plotter/mplotter/frame_picture.h"
#include "plotter/mplotter/movie_settings.h"
#include "plotter/mplotter/prepared_trials.h"

namespace vovirido {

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
  };
  void start_group(int group);
  void draw_cell(CellState& state, long long local_frame);
  void hold_cell(CellState& state);

  const PreparedTrials& trials_;
  const MovieSettings& settings_;
  ComparisonLayout layout_;
  std::vector<CellState> cells_;  // by position, reading order
  std::optional<int> group_;      // the group on screen
  int cell_width_ = 0, cell_height_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;  // the frame, kPictureSlack bytes after it
  bool grey_ = true;
  bool painted_ = false;
};

}  // namespace vovirido
