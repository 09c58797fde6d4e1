/*
 * Builds the frames of a movie that plays several trials at once, each on a painter of its own,
 * and joins their pictures in one buffer, side by side or overlaid. paint() finds the frame's
 * segment, starts its group if that is not the current one, brings each cell up to date and then
 * calls copy_cells or lay_over. Painters, group_ and pixels_ carry over between calls, so a
 * group's frames must be asked for in rising order: draw_cell adds points but takes none back. The
 * returned picture points into pixels_, which the next call may overwrite.
 */
#include "engine/paint/comparison_frames.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/engine_errors.h"
#include "engine/paint/rgb_image.h"
#include "engine/paint/trial_pictures.h"

namespace vovirido {

// Members are initialised in the order the class declares them, and trials_ reads moved_ as
// layout_ reads trials_, so that declaration order has to be kept.
ComparisonFrames::ComparisonFrames(const PreparedTrials& trials, const MovieSettings& settings)
    : moved_(overlay_placed_trials(trials, settings)),
      trials_(moved_ ? *moved_ : trials),
      settings_(settings),
      cell_settings_(settings.overlay ? overlay_layer_settings(settings) : settings),
      layout_(lay_out_comparison(trials_, settings)) {
  std::size_t n_cells = static_cast<std::size_t>(layout_.columns) * static_cast<std::size_t>(layout_.rows);
  if (settings_.overlay) {
    n_cells = 1;
    // Overlaid, painters are layers shared by all groups, so the largest group sets their number:
    // groups of 2 and 3 trials need 3.
    for (const ComparisonGroup& group : layout_.groups) n_cells = std::max(n_cells, group.cells.size());
  }
  cells_.resize(n_cells);
  for (std::size_t k = 0; k < n_cells; ++k) {
    cells_[k].painter =
        settings_.overlay ? make_overlay_painter(trials_, cell_settings_, k) : make_painter(trials_, cell_settings_);
  }
  // The first painter's scene stands for all: the frame's size and each cell's offset in pixels_
  // follow from it.
  const Scene& first = cells_.front().painter->scene();
  cell_width_ = first.width();
  cell_height_ = first.height();
  width_ = cell_width_ * layout_.columns;
  height_ = cell_height_ * layout_.rows;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) + kPictureSlack / 4, 0);
}

ComparisonFrames::~ComparisonFrames() = default;

RgbImage group_hold_picture(const PreparedTrials& trials, const MovieSettings& settings, std::size_t trial) {
  if (trial >= trials.trials.size()) {
    throw MoviePlotterError("Trial #" + std::to_string(trial) + " does not exist: there are " +
                            std::to_string(trials.trials.size()) + " trials.");
  }
  // Fresh painters can go straight to the wanted frame, because draw_cell adds every point up to
  // it.
  ComparisonFrames frames(trials, settings);
  const ComparisonLayout& layout = frames.layout();
  int group = 0;
  for (std::size_t g = 0; g < layout.groups.size(); ++g) {
    for (const ComparisonCell& cell : layout.groups[g].cells)
      if (static_cast<std::size_t>(cell.trial) == trial) group = static_cast<int>(g);
  }
  // Its hold's first frame, or without a hold its last draw frame.
  long long frame = 0;
  for (const MovieSegment& segment : layout.timeline.segments()) {
    if (segment.ds_num != group || segment.kind == SegmentKind::kBlank) continue;
    // A draw segment from frame 100 with 40 frames gives 139. The search goes on after it, so that
    // a hold of the same group replaces this choice and ends the loop.
    frame = segment.frame1 + (segment.kind == SegmentKind::kDraw ? std::max(0LL, segment.n_frames - 1) : 0);
    if (segment.kind == SegmentKind::kHold) break;
  }
  return picture_to_rgb(frames.paint(frame));
}

void ComparisonFrames::start_group(int group) {
  group_ = group;
  const ComparisonGroup& cells = layout_.groups.at(static_cast<std::size_t>(group));
  // Every painter is cleared, also those the new group leaves unused, so nothing of the previous
  // group stays visible; a null cell makes paint() pass over them.
  for (CellState& state : cells_) {
    state.cell = nullptr;
    state.painter->blank();
  }
  std::vector<int> trials;
  for (const ComparisonCell& cell : cells.cells) trials.push_back(cell.trial);
  const std::size_t clock = overlay_clock_layer(trials_, trials);
  for (std::size_t k = 0; k < cells.cells.size(); ++k) {
    const ComparisonCell& cell = cells.cells[k];
    if (settings_.overlay) cells_.at(k).painter->show_clock(k == clock);
    // Row by row, as copy_cells turns the index back into a place: with 3 columns, row 1 and
    // column 2 give cell 5.
    CellState& state =
        cells_.at(settings_.overlay ? k : static_cast<std::size_t>(cell.row * layout_.columns + cell.column));
    // Points into layout_, whose groups must therefore stay as they are while the painters run.
    state.cell = &cell;
    // One before the first schedule entry, so the first draw frame adds entry 0.
    state.shown = -1;
    state.held = false;
    // Its title over an empty plot area until its first draw frame.
    start_prepared_trial(*state.painter, trials_, cell.trial, cell_settings_);
    state.painter->show_dots(false);
  }
}

// `local_frame` counts from the trial's own start and is negative during its delay: 4 frames into
// the group with a delay of 10 it is -6, below `shown`, and the cell keeps its title alone.
void ComparisonFrames::draw_cell(CellState& state, long long local_frame) {
  const ComparisonCell& cell = *state.cell;
  const auto last = static_cast<long long>(cell.schedule.size()) - 1;
  const long long target = std::min(local_frame, last);
  FramePainter& painter = *state.painter;
  if (target > state.shown) {
    const std::size_t dots_before = painter.dots().size();
    // Catches up on skipped frames: from shown 9 to target 12 it adds entries 10, 11 and 12.
    for (long long k = state.shown + 1; k <= target; ++k)
      painter.add_points(cell.schedule[static_cast<std::size_t>(k)]);
    state.shown = target;
    // As a run's painter: only the dots just added are painted onto the kept picture.
    painter.show_dots(dots_before > 0 && painter.scene().dot_count() == dots_before);
    // Trial seconds per movie frame: a speedup of 2 at 20 fps with time factor 1.5 gives 0.15, so
    // frame 10 shows 1.5 seconds.
    const double step = settings_.speedup_factor / settings_.fps * cell.time_factor;
    painter.show_drawing_time(static_cast<double>(target) * step, target == last);
  }
  // A trial that ended before the group's longest shows its hold until the group's ends.
  if (local_frame > last && !state.held) {
    // Lets show_hold run once per trial; start_group clears the flag.
    state.held = true;
    painter.show_hold();
  }
}

FramePicture ComparisonFrames::paint(long long frame) {
  const MovieSegment& segment = layout_.timeline.segment_for_frame(frame);
  if (segment.kind == SegmentKind::kBlank) {
    for (CellState& state : cells_) {
      state.cell = nullptr;
      state.painter->blank();
    }
    // Forgetting the group makes the next draw or hold segment start its group afresh, since an
    // empty group_ differs from every number.
    group_.reset();
  } else {
    if (group_ != segment.ds_num) start_group(segment.ds_num);
    const long long into = frame - segment.frame1;
    for (CellState& state : cells_) {
      if (state.cell == nullptr) continue;
      // The hold: every trial finished.
      draw_cell(state, segment.kind == SegmentKind::kDraw ? into - state.cell->delay
                                                          : static_cast<long long>(state.cell->schedule.size()));
    }
  }

  // False for the first frame, which thus always counts as changed; the two joining methods only
  // ever clear this flag.
  bool unchanged = painted_;
  bool grey = true;
  if (settings_.overlay) {
    lay_over(unchanged, grey);
  } else {
    copy_cells(unchanged, grey);
  }
  painted_ = true;
  return {.pixels = reinterpret_cast<const std::uint8_t*>(pixels_.data()),
          .stride = width_ * 4,
          .width = width_,
          .height = height_,
          .grey = grey,
          .unchanged = unchanged};
}

// Copies just the cells that changed, relying on pixels_ still holding the others from the frame
// before.
void ComparisonFrames::copy_cells(bool& unchanged, bool& grey) {
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    CellState& state = cells_[k];
    const auto column = static_cast<std::size_t>(static_cast<int>(k) % layout_.columns);
    const auto row = static_cast<std::size_t>(static_cast<int>(k) / layout_.columns);
    const std::size_t left = column * static_cast<std::size_t>(cell_width_);
    const std::size_t top = row * static_cast<std::size_t>(cell_height_);
    if (group_ && state.cell == nullptr) {
      // A cell without a trial in a group shows the background, as the contact sheet's does.
      if (state.shows_background) continue;
      // The same level goes into red, green and blue: a grey of 1 becomes 255 and the pixel
      // 0xFFFFFF.
      const auto level = static_cast<std::uint32_t>(std::lround(state.painter->scene().background_grey() * 255));
      const std::uint32_t background = level << 16 | level << 8 | level;
      for (int y = 0; y < cell_height_; ++y) {
        auto* line = &pixels_[(top + static_cast<std::size_t>(y)) * static_cast<std::size_t>(width_) + left];
        std::fill(line, line + cell_width_, background);
      }
      // The fill has replaced the cell's picture in pixels_, so `stale` forces a copy when its
      // scene is next used, even if the scene reports no change.
      state.shows_background = state.stale = true;
      unchanged = false;
      continue;
    }
    state.shows_background = false;
    const FramePicture cell = state.painter->scene().render_in_place();
    // Taken before the skip below, so a coloured cell that did not change still keeps the frame
    // from being called grey.
    grey = grey && cell.grey;
    if (cell.unchanged && !state.stale) continue;
    state.stale = false;
    unchanged = false;
    // Row by row, because a cell's stride differs from the frame's.
    for (int y = 0; y < cell.height; ++y) {
      std::memcpy(&pixels_[(top + static_cast<std::size_t>(y)) * static_cast<std::size_t>(width_) + left],
                  cell.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(cell.stride),
                  static_cast<std::size_t>(cell.width) * 4);
    }
  }
}

// One changed layer means joining all of them again from the first, as a layer cannot be taken out
// of the mixed pixels.
void ComparisonFrames::lay_over(bool& unchanged, bool& grey) {
  std::vector<FramePicture> layers;
  for (CellState& state : cells_) {
    layers.push_back(state.painter->scene().render_in_place());
    if (!layers.back().unchanged) unchanged = false;
  }
  // Set before the early return, so that it holds for an unchanged frame too.
  grey = group_ == std::nullopt;  // a blank screen
  if (unchanged) return;
  const bool dark = settings_.invert;
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* out = &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
    const auto row_of = [y](const FramePicture& layer) {
      return reinterpret_cast<const std::uint32_t*>(layer.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(layer.stride));
    };
    std::memcpy(out, row_of(layers.front()), static_cast<std::size_t>(width_) * 4);
    for (std::size_t k = 1; k < layers.size(); ++k) lay_over_row(out, row_of(layers[k]), width_, dark);
  }
  // Copying the first layer has wiped the legend, so it is painted again after each joining.
  if (group_) paint_legend();
}

void ComparisonFrames::paint_legend() {
  const ComparisonGroup& group = layout_.groups.at(static_cast<std::size_t>(*group_));
  std::vector<std::string> names;
  for (const ComparisonCell& cell : group.cells) names.push_back(legend_name(trials_, settings_, cell.trial));
  // The surface draws directly into pixels_ and does not own it; it ends with this method, before
  // the buffer can go.
  CairoSurface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                           CAIRO_FORMAT_RGB24, width_, height_, width_ * 4));
  // The legend in movie pixels, at the frame's resolution.
  const double scale = cells_.front().painter->scene().geometry().pixel_scale;
  // At a scale of 2, a legend point at column 10 lands on pixel 20.
  if (scale != 1) cairo_surface_set_device_scale(surface.get(), scale, scale);
  CairoContext cr(cairo_create(surface.get()));
  paint_overlay_legend(cr.get(), cells_.front().painter->scene(), settings_.title_fontsize, names);
  // Makes cairo finish any pending drawing before pixels_ is read directly.
  cairo_surface_flush(surface.get());
}

}  // namespace vovirido
