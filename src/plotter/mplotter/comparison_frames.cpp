#include "plotter/mplotter/comparison_frames.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine_errors.h"
#include "plotter/mplotter/overlay_colours.h"
#include "plotter/mplotter/trial_pictures.h"

namespace vovirido {
namespace {

bool moved_to_first_samples(const MovieSettings& settings) {
  return settings.overlay && settings.overlay_align == "start";
}

MovieSettings without_titles_when_overlaid(MovieSettings settings) {
  if (settings.overlay) settings.titles.reset();
  return settings;
}

// One 0x00RRGGBB channel of a pixel laid over another: inks multiply on a light background
// and add up to the lighter on a dark one.
std::uint32_t laid_over(std::uint32_t below, std::uint32_t above, bool dark) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t a = (below >> shift) & 0xff;
    const std::uint32_t b = (above >> shift) & 0xff;
    const std::uint32_t c = dark ? std::max(a, b) : (a * b + 127) / 255;
    out |= c << shift;
  }
  return out;
}

}  // namespace

PreparedTrials aligned_at_first_samples(const PreparedTrials& trials, double inner_margin) {
  PreparedTrials moved = trials;
  if (moved.trials.empty() || moved.trials.front().samples.empty()) return moved;
  const Point anchor = moved.trials.front().samples.front();
  double low_x = anchor.x, high_x = anchor.x, low_y = anchor.y, high_y = anchor.y;
  const auto each_point = [&moved](auto&& visit) {
    for (PreparedTrial& trial : moved.trials) {
      for (Point& p : trial.samples) visit(trial, p);
      for (Point& p : trial.view.in_air) visit(trial, p);
    }
  };
  std::vector<Point> shifts;
  for (const PreparedTrial& trial : moved.trials) {
    const Point first = trial.samples.empty() ? anchor : trial.samples.front();
    shifts.push_back({anchor.x - first.x, anchor.y - first.y, 0, 0});
  }
  each_point([&](PreparedTrial& trial, Point& p) {
    const Point& shift = shifts[static_cast<std::size_t>(&trial - moved.trials.data())];
    p.x += shift.x, p.y += shift.y;
    low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
    low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
  });
  // Moved, they may reach beyond the plot area: together they are centred and, where needed,
  // made smaller by one factor, so they keep one scale.
  const double cx = (low_x + high_x) / 2, cy = (low_y + high_y) / 2;
  const double room_x = moved.plot_area_size_pixels.first / 2 - inner_margin;
  const double room_y = moved.plot_area_size_pixels.second / 2 - inner_margin;
  double fit = 1;
  if (high_x - cx > 0) fit = std::min(fit, room_x / (high_x - cx));
  if (high_y - cy > 0) fit = std::min(fit, room_y / (high_y - cy));
  fit = std::max(fit, 0.0);
  each_point([&](PreparedTrial&, Point& p) { p.x = (p.x - cx) * fit, p.y = (p.y - cy) * fit; });
  for (PreparedTrial& trial : moved.trials) trial.placement.factor *= fit;
  return moved;
}

std::string legend_name(const PreparedTrials& trials, const MovieSettings& settings, int trial) {
  const auto k = static_cast<std::size_t>(trial);
  if (settings.titles && k < settings.titles->size()) return (*settings.titles)[k];
  if (k < trials.trials.size() && !trials.trials[k].source.empty())
    return std::filesystem::path(trials.trials[k].source).filename().string();
  return "Trial " + std::to_string(trial + 1);
}

ComparisonFrames::ComparisonFrames(const PreparedTrials& trials, const MovieSettings& settings)
    : moved_(moved_to_first_samples(settings) ? std::optional(aligned_at_first_samples(trials, settings.inner_margin))
                                              : std::nullopt),
      trials_(moved_ ? *moved_ : trials),
      settings_(settings),
      cell_settings_(without_titles_when_overlaid(settings)),
      layout_(lay_out_comparison(trials_, settings)) {
  std::size_t n_cells = static_cast<std::size_t>(layout_.columns) * static_cast<std::size_t>(layout_.rows);
  if (settings_.overlay) {
    n_cells = 1;
    for (const ComparisonGroup& group : layout_.groups) n_cells = std::max(n_cells, group.cells.size());
  }
  cells_.resize(n_cells);
  for (std::size_t k = 0; k < n_cells; ++k) {
    // Overlaid, one clock: the first trial's, where every layer would put its own.
    MovieSettings layer = cell_settings_;
    if (settings_.overlay && k > 0) layer.clock = false;
    cells_[k].painter = make_painter(trials_, layer, settings_.overlay ? std::optional(overlay_colour(k)) : std::nullopt);
  }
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
  for (std::size_t k = 0; k < cells.cells.size(); ++k) {
    const ComparisonCell& cell = cells.cells[k];
    CellState& state =
        cells_.at(settings_.overlay ? k : static_cast<std::size_t>(cell.row * layout_.columns + cell.column));
    state.cell = &cell;
    state.shown = -1;
    state.held = false;
    // Its title over an empty plot area until its first draw frame.
    start_prepared_trial(*state.painter, trials_, cell.trial, cell_settings_);
    state.painter->show_dots(false);
  }
}

void ComparisonFrames::draw_cell(CellState& state, long long local_frame) {
  const ComparisonCell& cell = *state.cell;
  const auto last = static_cast<long long>(cell.schedule.size()) - 1;
  const long long target = std::min(local_frame, last);
  FramePainter& painter = *state.painter;
  if (target > state.shown) {
    const std::size_t dots_before = painter.dots().size();
    for (long long k = state.shown + 1; k <= target; ++k)
      painter.add_points(cell.schedule[static_cast<std::size_t>(k)]);
    state.shown = target;
    // As a run's painter: only the dots just added are painted onto the kept picture.
    painter.show_dots(dots_before > 0 && painter.scene().dot_count() == dots_before);
    const double step = settings_.speedup_factor / settings_.fps * cell.time_factor;
    painter.show_drawing_time(static_cast<double>(target) * step, target == last);
  }
  // A trial that ended before the group's longest shows its hold until the group's ends.
  if (local_frame > last && !state.held) {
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
      const auto level = static_cast<std::uint32_t>(std::lround(state.painter->scene().background_grey() * 255));
      const std::uint32_t background = level << 16 | level << 8 | level;
      for (int y = 0; y < cell_height_; ++y) {
        auto* line = &pixels_[(top + static_cast<std::size_t>(y)) * static_cast<std::size_t>(width_) + left];
        std::fill(line, line + cell_width_, background);
      }
      state.shows_background = state.stale = true;
      unchanged = false;
      continue;
    }
    state.shows_background = false;
    const FramePicture cell = state.painter->scene().render_in_place();
    grey = grey && cell.grey;
    if (cell.unchanged && !state.stale) continue;
    state.stale = false;
    unchanged = false;
    for (int y = 0; y < cell.height; ++y) {
      std::memcpy(&pixels_[(top + static_cast<std::size_t>(y)) * static_cast<std::size_t>(width_) + left],
                  cell.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(cell.stride),
                  static_cast<std::size_t>(cell.width) * 4);
    }
  }
}

void ComparisonFrames::lay_over(bool& unchanged, bool& grey) {
  std::vector<FramePicture> layers;
  for (CellState& state : cells_) {
    layers.push_back(state.painter->scene().render_in_place());
    if (!layers.back().unchanged) unchanged = false;
  }
  grey = group_ == std::nullopt;  // a blank screen
  if (unchanged) return;
  const bool dark = settings_.invert;
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* out = &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
    const auto row_of = [y](const FramePicture& layer) {
      return reinterpret_cast<const std::uint32_t*>(layer.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(layer.stride));
    };
    std::memcpy(out, row_of(layers.front()), static_cast<std::size_t>(width_) * 4);
    for (std::size_t k = 1; k < layers.size(); ++k) {
      const std::uint32_t* in = row_of(layers[k]);
      for (int x = 0; x < width_; ++x)
        if (in[x] != out[x]) out[x] = laid_over(out[x], in[x], dark);
    }
  }
  if (group_) paint_legend();
}

void ComparisonFrames::paint_legend() {
  // One line per trial in the plot area's top left corner: a swatch of its colour and its name.
  const ComparisonGroup& group = layout_.groups.at(static_cast<std::size_t>(*group_));
  const Scene& scene = cells_.front().painter->scene();
  const PlotGeometry& geometry = scene.geometry();
  const double font_size = std::max(1.0, settings_.title_fontsize);
  const double left = geometry.column(-geometry.plot_width / 2) + 4;
  double baseline = geometry.row(geometry.plot_height / 2) + font_size + 2;

  CairoSurface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                           CAIRO_FORMAT_RGB24, width_, height_, width_ * 4));
  CairoContext cr(cairo_create(surface.get()));
  cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr.get(), font_size);
  const double ink = scene.ink_grey();
  for (std::size_t k = 0; k < group.cells.size(); ++k) {
    const Rgb& colour = overlay_colour(k);
    cairo_set_source_rgb(cr.get(), colour[0], colour[1], colour[2]);
    cairo_rectangle(cr.get(), left, baseline - font_size * 0.8, font_size * 0.8, font_size * 0.8);
    cairo_fill(cr.get());
    cairo_set_source_rgb(cr.get(), ink, ink, ink);
    cairo_move_to(cr.get(), left + font_size * 1.2, baseline);
    cairo_show_text(cr.get(), legend_name(trials_, settings_, group.cells[k].trial).c_str());
    baseline += font_size * 1.3;
  }
  cairo_surface_flush(surface.get());
}

}  // namespace vovirido
