/*
 * Collects what a replay page shows, in the movie's pixels. replay_page_pictures takes geometry,
 * style and colours from the scene and settings, then turns each trial's points into columns and
 * rows and, for the research view, adds air marks, pauses and cut ticks. replay_page_content calls
 * it first, then adds the timeline and the draw times, and last the annotation or segment tracks
 * if the settings ask for them. Trials are matched by index throughout: prepared trial i, title i,
 * page.trials[i] and a segment's ds_num of i mean the same one.
 */
#include "engine/page/replay_page_content.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <cairo.h>

#include "base/engine_errors.h"
#include "engine/page/annotation_content.h"
#include "engine/page/segment_tracks_content.h"
#include "engine/paint/backdrop_matrix.h"
#include "engine/look/colour_scale.h"
#include "engine/look/look.h"
#include "engine/paint/frame_painter.h"
#include "engine/look/picture_style.h"
#include "base/version.h"

namespace vovirido {
namespace {

// The research view's switches and colours as the painter's style has them.
ReplayResearch research_of(const SceneStyle& style, const Scene& scene) {
  ReplayResearch r;
  // The table pairs each key with a member pointer, so a switch added there reaches the page
  // without a change here.
  for (const StyleSwitch& s : kPageStyleSwitches) r.switches.emplace_back(s.key, style.*s.member);
  for (int c = 0; c < 3; ++c) r.in_air_colour[c] = static_cast<std::uint8_t>(std::lround(style.in_air_colour[c] * 255));
  r.marks = style.marks;
  r.air_dot_radius = air_dot_radius(style.point_size);
  r.clock_baseline = scene.clock_baseline();
  // A scene without a legend leaves r.legend empty, which the writer puts out as null.
  if (const std::optional<LegendLayout> l = scene.legend_layout()) {
    r.legend = nlohmann::ordered_json{
        {"left", l->left}, {"top", l->top}, {"bottom", l->bottom}, {"bar_width", l->bar_width},
        {"text_x", l->text_x}, {"font_size", l->font_size},
        {"labels", {{{"text", l->high}, {"baseline", l->high_baseline}, {"x", l->text_x}},
                    {{"text", l->middle}, {"baseline", l->middle_baseline}, {"x", l->text_x}},
                    {{"text", l->low}, {"baseline", l->low_baseline}, {"x", l->text_x}},
                    {{"text", l->unit}, {"baseline", l->unit_baseline}, {"x", l->left}}}}};
    if (!l->swatches.empty()) {
      // By stroke: squares of the palette's levels instead of the bar, and their numbers.
      nlohmann::ordered_json swatches = nlohmann::ordered_json::array();
      // Starts again with the unit alone, since the high, middle and low texts belong to the bar;
      // each swatch then adds its own label.
      nlohmann::ordered_json labels = {{{"text", l->unit}, {"baseline", l->unit_baseline}, {"x", l->left}}};
      for (const LegendLayout::Swatch& swatch : l->swatches) {
        swatches.push_back({{"level", swatch.level}, {"top", swatch.top}});
        labels.push_back({{"text", swatch.label}, {"baseline", swatch.baseline}, {"x", l->text_x}});
      }
      (*r.legend)["swatches"] = std::move(swatches);
      (*r.legend)["labels"] = std::move(labels);
    }
  }
  return r;
}

// Each pixel of a strip's time axis keeps the curve's shape in this many columns, so that it
// stays sharp on a page drawn larger than the movie's frame.
constexpr int kStripColumnsPerPixel = 4;

// The part of the strip that the trials share: its rows, edges, colours and panel labels. What
// differs between trials comes from strip_trial.
ReplayStrip strip_of(const StripLayout& layout, bool invert) {
  ReplayStrip strip{.rows = layout.rows, .panel_rows = layout.panel_rows, .left = layout.left, .right = layout.right,
                    .colours = strip_colours(invert)};
  for (std::size_t k = 0; k < layout.panels.size(); ++k) strip.panels.push_back(strip_panel_labels(layout, k));
  return strip;
}

// One trial's strip. With `pauses` false its pause list stays empty, while air spans and cuts are
// filled in either way.
ReplayStripTrial strip_trial(const PreparedTrial& trial, const StripLayout& layout, bool pauses) {
  ReplayStripTrial strip{.duration = strip_duration(trial), .air = strip_air_spans(trial), .cuts = strip_cut_times(trial, layout)};
  if (pauses) strip.pauses = strip_pause_spans(trial);
  // Needs the duration set above, as the axis labels depend on it.
  strip.axis = strip_axis_labels(layout, strip.duration);
  // Curves follow the order of layout.panels, as the labels in strip_of do, so curve k belongs to
  // panel k.
  for (const StripPanel& panel : layout.panels) strip.curves.push_back(strip_curve(trial, panel, layout, kStripColumnsPerPixel));
  return strip;
}

// The image as a PNG file's bytes, its transparency kept.
std::string png_of(cairo_surface_t* image) {
  std::string bytes;
  // Cairo hands over the file piece by piece. The callback must be a plain function pointer, so
  // the lambda captures nothing and gets `bytes` through closure.
  const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(image, append, &bytes);
  if (status != CAIRO_STATUS_SUCCESS)
    throw OutputFileError("Cannot write the replay page: its background image cannot be encoded (" +
                          std::string(cairo_status_to_string(status)) + ").");
  return bytes;
}

}  // namespace

ReplayPage replay_page_pictures(const PreparedTrials& trials, const Scene& scene, const MovieSettings& settings,
                                std::string provenance) {
  const PlotGeometry& g = scene.geometry();
  ReplayPage page;
  page.width = scene.movie_width();
  page.height = g.height_pixels();  // the picture; a strip lies under it
  if (trials.strip) page.strip = strip_of(*trials.strip, settings.invert);
  page.background = scene.background_grey();
  page.ink = scene.ink_grey();
  // The plot is centred on the origin, so its edges lie half a width and half a height away; the
  // top is the row of the positive half, as y grows upwards.
  page.plot_left = g.column(-g.plot_width / 2);
  page.plot_right = g.column(g.plot_width / 2);
  page.plot_top = g.row(g.plot_height / 2);
  page.plot_bottom = g.row(-g.plot_height / 2);
  page.dot_radius = scene.dot_radius();
  page.template_grey = template_line_grey(settings.invert);
  page.template_line_width = kTemplateLineWidth;
  page.title_font_size = settings.title_fontsize;
  page.title_center = scene.title_center();
  page.title_baseline = scene.title_baseline();
  const bool research = settings.research_view();
  const SceneStyle style = scene_style(settings, trials.colour_scale);
  if (research) {
    page.research = research_of(style, scene);
    // The palette stays empty when plain grey levels are enough. Colouring by segment needs one
    // whatever color_by and colormap say.
    if (!plain_grey_levels(style.color_by, style.colormap) || style.segment_colours) {
      // Three bytes for each of 256 levels, 768 in all, the length replay_page_data insists on.
      page.palette.reserve(3 * 256);
      const std::array<Rgb, 256> colours = style.segment_colours
                                               ? segment_level_colours(page.background, page.ink)
                                               : level_colours(style.color_by, style.colormap, page.background, page.ink);
      for (const Rgb& colour : colours)
        for (double channel : colour) page.palette.push_back(static_cast<std::uint8_t>(std::lround(channel * 255)));
    }
  }
  page.fps = settings.fps;
  page.speedup = settings.speedup_factor;
  page.generator = version_text("vovirido");
  page.provenance = std::move(provenance);

  // One entry per prepared trial, even an empty one, so that the indices keep matching.
  page.trials.resize(trials.trials.size());
  const std::optional<double> pauses = pause_seconds(settings);
  for (std::size_t i = 0; i < trials.trials.size(); ++i) {
    const PreparedTrial& prepared = trials.trials[i];
    ReplayTrial& trial = page.trials[i];
    // at() throws if there are fewer titles than trials.
    if (settings.titles) trial.title = settings.titles->at(i);
    // Keeps the file name alone, so the page does not show the folders it came from.
    if (!prepared.source.empty()) trial.source = std::filesystem::path(prepared.source).filename().string();
    const TrialPoints& dots = prepared.samples;
    trial.columns.reserve(dots.size());
    trial.rows.reserve(dots.size());
    trial.times.reserve(dots.size());
    for (const Point& p : dots) {
      trial.columns.push_back(g.column(p.x));
      trial.rows.push_back(g.row(p.y));
      // The sample's own time, not divided by the speedup, which the page carries separately.
      trial.times.push_back(p.t);
    }
    // Must hold one level per dot, or trial_data refuses the trial.
    trial.shades = prepared.view.levels;
    const Backdrop backdrop = trial_backdrop(trials, i, settings);
    if (backdrop.image != nullptr) {
      trial.background_matrix = backdrop_matrix(g, backdrop.placement);
      // The page holds a single image, encoded from the first trial that has one; each trial keeps
      // its own matrix for placing it.
      if (page.background_png.empty()) page.background_png = png_of(backdrop.image);
    }
    for (const auto& [x, y] : backdrop.line) {
      trial.template_columns.push_back(g.column(x));
      trial.template_rows.push_back(g.row(y));
    }
    // Needs both the strip's layout and the trial's strokes; a trial without strokes gets no
    // strip.
    if (trials.strip && prepared.strokes) trial.strip = strip_trial(prepared, *trials.strip, pauses.has_value());
    // Whatever a page outside the research view needs must be set above this line.
    if (!research) continue;
    // The research layers as the painter lays them out.
    const TrialView& view = prepared.view;
    // The starts are taken only if there is one per dot; otherwise the list stays empty, which
    // trial_data accepts.
    if (view.stroke_starts.size() == dots.size()) trial.stroke_starts = view.stroke_starts;
    if (style.in_air) {
      for (const AirMark& m : in_air_marks(dots, view)) {
        if (m.line) {
          trial.jumps.push_back({g.column(m.x1), g.row(m.y1), g.column(m.x2), g.row(m.y2), m.t});
        } else {
          // A mark that is no line has a single position, its first point.
          trial.air_dots.push_back({g.column(m.x1), g.row(m.y1), m.t});
        }
      }
    }
    if (pauses) {
      for (const PauseMark& m : pause_circles(dots, view, style.point_size, *pauses))
        trial.pauses.push_back({g.column(m.x), g.row(m.y), m.radius, m.t});
    }
    if (style.stroke_cuts) {
      for (const CutTick& tick : cut_ticks(dots, view)) {
        // The tick's line is worked out here in pixels from the point size, so the page gets
        // finished end points.
        const CutTickLine line = cut_tick_line(g, tick, style.point_size);
        trial.cut_ticks.push_back({line.column1, line.row1, line.column2, line.row2, tick.t});
      }
    }
  }
  return page;
}

std::vector<ReplaySegment> replay_segments(const Timeline& timeline, double fps) {
  std::vector<ReplaySegment> segments;
  for (const MovieSegment& segment : timeline.segments()) {
    // The end is the start of the frame after the last: frame1 30 with 60 frames at 30 fps runs
    // from 1 s to 3 s.
    segments.push_back({std::string(to_string(segment.kind)), segment.ds_num, frame_seconds(segment.frame1, fps),
                        frame_seconds(segment.frame1 + segment.n_frames, fps)});
  }
  return segments;
}

ReplayPage replay_page_content(const PreparedTrials& trials, const Timeline& timeline, const Scene& scene,
                               const MovieSettings& settings, std::string provenance) {
  // Must come first, as it creates the trials that the loop below and the additions at the end
  // fill in.
  ReplayPage page = replay_page_pictures(trials, scene, settings, std::move(provenance));
  page.timeline = replay_segments(timeline, settings.fps);
  for (const MovieSegment& segment : timeline.segments()) {
    // Only drawing segments set the times below; a trial without one keeps the defaults.
    if (segment.kind != SegmentKind::kDraw) continue;
    ReplayTrial& trial = page.trials.at(static_cast<std::size_t>(segment.ds_num));
    trial.draw_start = frame_seconds(segment.frame1, settings.fps);
    // The start of the last drawn frame, not its end: frame1 30 with 60 frames at 30 fps gives
    // 89/30, about 2.97 s. The max keeps a segment of no frames at its own first frame.
    trial.last_draw_frame = frame_seconds(segment.frame1 + std::max(segment.n_frames - 1, 0LL), settings.fps);
  }
  if (settings.annotate) add_annotation(page, trials, settings);
  if (settings.shows_segments()) add_segment_tracks(page, trials, settings);
  return page;
}

}  // namespace vovirido
