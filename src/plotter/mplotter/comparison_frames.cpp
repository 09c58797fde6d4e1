#include "plotter/mplotter/comparison_frames.h"

#include <algorithm>
#include <cstring>

#include "engine_errors.h"
#include "plotter/mplotter/trial_pictures.h"

namespace vovirido {

ComparisonFrames::ComparisonFrames(const PreparedTrials& trials, const MovieSettings& settings)
    : trials_(trials), settings_(settings), layout_(lay_out_comparison(trials, settings)) {
  const std::size_t n_cells = static_cast<std::size_t>(layout_.columns) * static_cast<std::size_t>(layout_.rows);
  cells_.resize(n_cells);
  for (CellState& state : cells_) state.painter = make_painter(trials_, settings_);
  const Scene& first = cells_.front().painter->scene();
  cell_width_ = first.width();
  cell_height_ = first.height();
  width_ = cell_width_ * layout_.columns;
  height_ = cell_height_ * layout_.rows;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) + kPictureSlack / 4, 0);
}

ComparisonFrames::~ComparisonFrames() = default;

void ComparisonFrames::start_group(int group) {
  group_ = group;
  const ComparisonGroup& cells = layout_.groups.at(static_cast<std::size_t>(group));
  for (CellState& state : cells_) {
    state.cell = nullptr;
    state.painter->blank();
  }
  for (const ComparisonCell& cell : cells.cells) {
    CellState& state = cells_.at(static_cast<std::size_t>(cell.row * layout_.columns + cell.column));
    state.cell = &cell;
    state.shown = -1;
    state.held = false;
    // Its title over an empty plot area until its first draw frame.
    start_prepared_trial(*state.painter, trials_, cell.trial, settings_);
    state.painter->show_dots(false);
  }
}

void ComparisonFrames::draw_cell(CellState& state, long long local_frame) {
  const ComparisonCell& cell = *state.cell;
  const auto last = static_cast<long long>(cell.schedule.size()) - 1;
  const long long target = std::min(local_frame, last);
  if (target <= state.shown) {
    if (local_frame > last && !state.held) hold_cell(state);
    return;
  }
  FramePainter& painter = *state.painter;
  const std::size_t dots_before = painter.dots().size();
  for (long long k = state.shown + 1; k <= target; ++k) painter.add_points(cell.schedule[static_cast<std::size_t>(k)]);
  state.shown = target;
  // As a run's painter: only the dots just added are painted onto the kept picture.
  painter.show_dots(dots_before > 0 && painter.scene().dot_count() == dots_before);
  const double step = settings_.speedup_factor / settings_.fps * cell.time_factor;
  painter.show_drawing_time(static_cast<double>(target) * step, target == last);
  // A trial that ended before the group's longest shows its hold until the group's ends.
  if (local_frame > last) hold_cell(state);
}

void ComparisonFrames::hold_cell(CellState& state) {
  state.held = true;
  state.painter->show_hold();
}

FramePicture ComparisonFrames::paint(long long frame) {
  const MovieSegment& segment = layout_.timeline.segment_for_frame(frame);
  if (segment.kind == SegmentKind::kBlank) {
    for (CellState& state : cells_) state.cell = nullptr, state.painter->blank();
    group_.reset();
  } else {
    if (group_ != segment.ds_num) start_group(segment.ds_num);
    const bool draw = segment.kind == SegmentKind::kDraw;
    const long long into = frame - segment.frame1;
    for (CellState& state : cells_) {
      if (state.cell == nullptr) continue;
      if (draw) {
        draw_cell(state, into - state.cell->delay);
      } else {
        draw_cell(state, static_cast<long long>(state.cell->schedule.size()) - 1);
        if (!state.held) hold_cell(state);
      }
    }
  }

  bool unchanged = painted_;
  bool grey = true;
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    const FramePicture cell = cells_[k].painter->scene().render_in_place();
    grey = grey && cell.grey;
    if (cell.unchanged && painted_) continue;
    unchanged = false;
    const auto left = static_cast<std::size_t>(static_cast<int>(k) % layout_.columns) * static_cast<std::size_t>(cell_width_);
    const auto top = static_cast<std::size_t>(static_cast<int>(k) / layout_.columns) * static_cast<std::size_t>(cell_height_);
    for (int row = 0; row < cell.height; ++row) {
      std::memcpy(&pixels_[(top + static_cast<std::size_t>(row)) * static_cast<std::size_t>(width_) + left],
                  cell.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(cell.stride),
                  static_cast<std::size_t>(cell.width) * 4);
    }
  }
  painted_ = true;
  return {.pixels = reinterpret_cast<const std::uint8_t*>(pixels_.data()),
          .stride = width_ * 4,
          .width = width_,
          .height = height_,
          .grey = grey,
          .unchanged = unchanged};
}

}  // namespace vovirido
