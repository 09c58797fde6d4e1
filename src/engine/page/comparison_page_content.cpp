/*
 * Builds the replay page for trials played together, side by side or overlaid. The layout decides
 * cells and timeline, painters supply sizes and colours, and replay_page_pictures makes the base
 * page, whose timeline and size are then replaced by the comparison's. A last pass over the groups
 * gives each trial its times and cell, and overlaid groups their legend.
 */
#include "engine/page/comparison_page_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/timeline/comparison_layout.h"
#include "engine/paint/overlay_picture.h"
#include "engine/page/replay_page_content.h"
#include "engine/paint/trial_pictures.h"

namespace vovirido {
namespace {

std::uint8_t byte_of(double channel) { return static_cast<std::uint8_t>(std::lround(channel * 255)); }

// Three bytes per shade, laid end to end in shade order, so shade s starts at byte 3 * s.
std::vector<std::uint8_t> palette_bytes(const Scene& scene) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(3 * 256);
  for (const Rgb& colour : scene.shade_colours())
    for (double channel : colour) bytes.push_back(byte_of(channel));
  return bytes;
}

std::vector<ReplayLegendLine> legend_lines(const OverlayLegendLayout& layout) {
  std::vector<ReplayLegendLine> lines;
  for (const OverlayLegendLine& line : layout.lines) {
    lines.push_back({.colour = {byte_of(line.colour[0]), byte_of(line.colour[1]), byte_of(line.colour[2])},
                     .name = line.name,
                     .swatch_left = line.swatch_left,
                     .swatch_top = line.swatch_top,
                     .swatch_size = line.swatch_size,
                     .text_left = line.text_left,
                     .baseline = line.baseline});
  }
  return lines;
}

}  // namespace

ReplayPage comparison_page_content(const PreparedTrials& trials, const MovieSettings& settings, std::string provenance) {
  // As the comparison movie's frames: overlaid trials placed together and painted without
  // titles, which the legend shows.
  const std::optional<PreparedTrials> moved = overlay_placed_trials(trials, settings);
  // Refers either to the moved copy or to the caller's trials, so `moved` has to outlive every use
  // of `placed`.
  const PreparedTrials& placed = moved ? *moved : trials;
  const MovieSettings cell_settings = settings.overlay ? overlay_layer_settings(settings) : settings;
  const ComparisonLayout layout = lay_out_comparison(placed, settings);

  // One painter per layer of the largest group overlaid, else the one cell every trial shares.
  std::size_t layers = 1;
  // Layer k is shared by the kth trial of every group, so the largest group sets the count: groups
  // of 2 and 3 trials need 3 painters.
  if (settings.overlay)
    for (const ComparisonGroup& group : layout.groups) layers = std::max(layers, group.cells.size());
  std::vector<std::unique_ptr<FramePainter>> painters;
  for (std::size_t k = 0; k < layers; ++k)
    painters.push_back(settings.overlay ? make_overlay_painter(placed, cell_settings, k) : make_painter(placed, cell_settings));
  const Scene& cell_scene = painters.front()->scene();

  // Given the cell's settings, not the comparison's; the timeline and the frame size set next
  // overwrite what suits a single picture.
  ReplayPage page = replay_page_pictures(placed, cell_scene, cell_settings, std::move(provenance));
  page.timeline = replay_segments(layout.timeline, settings.fps);
  // The frame holds every cell, each with the strip under its picture.
  page.width = cell_scene.movie_width() * layout.columns;
  page.height = cell_scene.movie_height() * layout.rows;
  // The cell's height here is the canvas alone, without the rows of a strip under it, unlike the
  // height used for the page above.
  ReplayComparison comparison{.overlay = settings.overlay,
                              .cell_width = cell_scene.movie_width(),
                              .cell_height = cell_scene.geometry().height_pixels()};

  const std::vector<MovieSegment>& segments = layout.timeline.segments();
  for (std::size_t g = 0; g < layout.groups.size(); ++g) {
    const ComparisonGroup& group = layout.groups[g];
    // Finds the stretch of the timeline in which group g is drawn. The layout must hold one for
    // each group with cells, as its first frame is the origin of their times.
    const auto draw = std::find_if(segments.begin(), segments.end(), [g](const MovieSegment& segment) {
      return segment.kind == SegmentKind::kDraw && segment.ds_num == static_cast<int>(g);
    });
    ReplayGroup replay_group;
    std::vector<std::string> names;
    std::vector<int> members;
    for (const ComparisonCell& cell : group.cells) members.push_back(cell.trial);
    // Chosen from the whole group before its cells are visited, so that at most one layer shows
    // the clock and overlaid clocks do not pile up.
    const std::size_t clock = overlay_clock_layer(placed, members);
    for (std::size_t k = 0; k < group.cells.size(); ++k) {
      const ComparisonCell& cell = group.cells[k];
      ReplayTrial& trial = page.trials.at(static_cast<std::size_t>(cell.trial));
      const long long first = draw->frame1 + cell.delay;
      trial.draw_start = frame_seconds(first, settings.fps);
      // The last frame is inclusive, hence the minus one: a stretch starting at frame 100, a delay
      // of 5 and a schedule of 30 frames give first 105 and last 134.
      trial.last_draw_frame = frame_seconds(first + static_cast<long long>(cell.schedule.size()) - 1, settings.fps);
      // Offsets are whole cells in movie pixels: column 1 of cells 400 wide starts at 400. The
      // pace multiplies both factors, so a speedup of 2 with a time factor of 0.5 plays at 1.
      ReplayCell placement{.left = static_cast<double>(cell.column * cell_scene.movie_width()),
                           .top = static_cast<double>(cell.row * cell_scene.movie_height()),
                           .pace = settings.speedup_factor * cell.time_factor};
      // Overlaid trials share one place and are told apart by colour, so each carries its own
      // palette; side by side they need none.
      if (settings.overlay) {
        const Scene& layer = painters[k]->scene();
        placement.palette = palette_bytes(layer);
        const Rgb& in_air = layer.in_air_colour();
        placement.in_air_colour = std::array<std::uint8_t, 3>{byte_of(in_air[0]), byte_of(in_air[1]), byte_of(in_air[2])};
        placement.clock = layer.shows_clock() && k == clock;
        names.push_back(legend_name(placed, settings, cell.trial));
      }
      trial.cell = std::move(placement);
      replay_group.trials.push_back(cell.trial);
    }
    if (settings.overlay) {
      // Laid out once all the group's names are known. The font size is kept once for the whole
      // comparison, so each group's layout overwrites the one before.
      const OverlayLegendLayout legend = overlay_legend_layout(cell_scene, settings.title_fontsize, names);
      comparison.legend_font_size = legend.font_size;
      replay_group.legend = legend_lines(legend);
    }
    comparison.groups.push_back(std::move(replay_group));
  }
  page.comparison = std::move(comparison);
  return page;
}

}  // namespace vovirido
