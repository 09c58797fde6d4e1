// The replay page's content, taken from the run's own layout: the timeline's segments in movie
// seconds and each trial's dots where the scene paints them.
#include <algorithm>
#include <filesystem>
#include <string>

#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/replay_page_writer.h"
#include "plotter/mplotter/colour_scale.h"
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
    for (const Point& p : dots) {
      trial.columns.push_back(g.column(p.x));
      trial.rows.push_back(g.row(p.y));
      trial.times.push_back(p.t);
      trial.shades.push_back(pressure_shade(p.z, settings_.black_pressure));
    }
  }
  return page;
}

}  // namespace vovirido
