// The replay page's content, taken from the run's own layout: the timeline's segments in movie
// seconds and each trial's dots where the scene paints them.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/replay_page_writer.h"
#include "plotter/mplotter/colour_scale.h"
#include "plotter/mplotter/frame_painter.h"
#include "plotter/mplotter/scene.h"
#include "version.h"

namespace vovirido {

ReplayPage MoviePlotter::replay_page() {
  _init_data_to_plot();
  if (!plt_fig_) _setup_figure();
  const Scene& scene = *plt_fig_;
  const PlotGeometry& g = scene.geometry();

  ReplayPage page;
  page.width = scene.width();
  page.height = scene.height();
  page.background = scene.background_grey();
  page.ink = scene.ink_grey();
  page.plot_left = g.column(-g.plot_width / 2);
  page.plot_right = g.column(g.plot_width / 2);
  page.plot_top = g.row(g.plot_height / 2);
  page.plot_bottom = g.row(-g.plot_height / 2);
  page.dot_radius = scene.dot_radius();
  page.title_font_size = settings_.title_fontsize;
  page.title_center = scene.title_center();
  page.title_baseline = scene.title_baseline();
  const bool research = settings_.research_view();
  if (research) {
    ReplayResearch r;
    r.in_air = settings_.in_air;
    r.pauses = settings_.pauses_ms.has_value();
    r.lines = settings_.lines;
    r.pen_tip = settings_.pen_tip;
    r.clock = settings_.clock;
    Rgb air{0.337, 0.706, 0.914};
    if (const auto colour = parse_hex_color(settings_.in_air_color)) air = *colour;
    for (int c = 0; c < 3; ++c) r.in_air_colour[c] = static_cast<std::uint8_t>(std::lround(air[c] * 255));
    r.air_dot_radius = std::sqrt(settings_.point_size / 3) / 2;
    r.clock_baseline = scene.clock_baseline();
    if (const std::optional<LegendLayout> l = scene.legend_layout()) {
      r.legend = nlohmann::ordered_json{
          {"left", l->left}, {"top", l->top}, {"bottom", l->bottom}, {"bar_width", l->bar_width},
          {"text_x", l->text_x}, {"font_size", l->font_size},
          {"labels", {{{"text", l->high}, {"baseline", l->high_baseline}, {"x", l->text_x}},
                      {{"text", l->middle}, {"baseline", l->middle_baseline}, {"x", l->text_x}},
                      {{"text", l->low}, {"baseline", l->low_baseline}, {"x", l->text_x}},
                      {{"text", l->unit}, {"baseline", l->unit_baseline}, {"x", l->left}}}}};
    }
    page.research = r;
    if (settings_.colormap != Colormap::kGrey) {
      page.palette.reserve(3 * 256);
      for (const Rgb& colour : colormap_colours(settings_.colormap, page.background, page.ink))
        for (double channel : colour) page.palette.push_back(static_cast<std::uint8_t>(std::lround(channel * 255)));
    }
  }
  page.fps = settings_.fps;
  page.speedup = settings_.speedup_factor;
  const Version v = version();
  page.generator = "vovirido " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  page.provenance = _provenance_text();

  // Frame n shows from n/fps until the next frame.
  const auto seconds = [this](long long frame) { return static_cast<double>(frame) / settings_.fps; };
  page.trials.resize(datasets_.size());
  for (const MovieSegment& segment : plt_segments_) {
    page.timeline.push_back(
        {std::string(to_string(segment.kind)), segment.ds_num, seconds(segment.frame1), seconds(segment.frame1 + segment.n_frames)});
    if (segment.kind == SegmentKind::kDraw) {
      ReplayTrial& trial = page.trials.at(static_cast<std::size_t>(segment.ds_num));
      trial.draw_start = seconds(segment.frame1);
      trial.last_draw_frame = seconds(segment.frame1 + std::max(segment.n_frames - 1, 0LL));
    }
  }

  for (std::size_t i = 0; i < datasets_.size(); ++i) {
    ReplayTrial& trial = page.trials[i];
    if (settings_.titles) trial.title = settings_.titles->at(i);
    if (!dataset_sources_.at(i).empty()) trial.source = std::filesystem::path(dataset_sources_[i]).filename().string();
    const Dataset& dots = datasets_[i];
    trial.columns.reserve(dots.size());
    trial.rows.reserve(dots.size());
    trial.times.reserve(dots.size());
    trial.shades.reserve(dots.size());
    const TrialView* view = research && i < trial_views_.size() ? &trial_views_[i] : nullptr;
    const bool levelled = view != nullptr && view->levels.size() == dots.size();
    for (std::size_t k = 0; k < dots.size(); ++k) {
      const Point& p = dots[k];
      trial.columns.push_back(g.column(p.x));
      trial.rows.push_back(g.row(p.y));
      trial.times.push_back(p.t);
      trial.shades.push_back(levelled ? view->levels[k] : pressure_shade(p.z, settings_.black_pressure));
    }
    if (view == nullptr) continue;
    // The research layers as the painter lays them out.
    if (view->stroke_starts.size() == dots.size()) trial.stroke_starts = view->stroke_starts;
    if (settings_.in_air) {
      for (const AirMark& m : in_air_marks(dots, *view)) {
        if (m.line) {
          trial.jumps.push_back({g.column(m.x1), g.row(m.y1), g.column(m.x2), g.row(m.y2), m.t});
        } else {
          trial.air_dots.push_back({g.column(m.x1), g.row(m.y1), m.t});
        }
      }
    }
    if (settings_.pauses_ms) {
      for (const PauseMark& m : pause_circles(dots, *view, settings_.point_size, *settings_.pauses_ms / 1000))
        trial.pauses.push_back({g.column(m.x), g.row(m.y), m.radius, m.t});
    }
  }
  return page;
}

}  // namespace vovirido
