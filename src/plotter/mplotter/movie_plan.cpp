#include "plotter/mplotter/movie_plan.h"

#include <cstddef>

#include "plotter/mplotter/scene.h"
#include "plotter/mplotter/video_writer.h"

namespace vovirido {
namespace {

using json = nlohmann::ordered_json;

json timeline_json(const std::vector<MovieSegment>& segments) {
  json timeline = json::array();
  for (const MovieSegment& segment : segments) {
    timeline.push_back({{"kind", to_string(segment.kind)},
                        {"ds_num", segment.ds_num},
                        {"frame1", segment.frame1},
                        {"n_frames", segment.n_frames}});
  }
  return timeline;
}

json trials_json(const MoviePlotter& plotter, const std::vector<std::string>& sources,
                 const std::optional<std::vector<std::string>>& titles) {
  json trials = json::array();
  const std::vector<Dataset>& datasets = plotter.datasets();
  const std::vector<std::size_t>& points_loaded = plotter.points_loaded();
  const std::vector<TrialReading>& readings = plotter.trial_readings();
  for (std::size_t i = 0; i < datasets.size(); ++i) {
    trials.push_back({{"source", sources.at(i).empty() ? json(nullptr) : json(sources[i])},
                      {"points_loaded", points_loaded.at(i)},
                      {"points_retained", datasets[i].size()},
                      {"duration", _ds_duration(datasets[i])},
                      {"title", titles ? json(titles->at(i)) : json(nullptr)},
                      {"format", readings.at(i).format},
                      {"samples_on_surface", readings.at(i).samples_on_surface},
                      {"samples_in_air", readings.at(i).samples_in_air}});
    const MovieSettings& settings = plotter.settings();
    if (i < plotter.trial_views().size()) {
      const TrialView& view = plotter.trial_views()[i];
      if (settings.in_air) trials.back()["in_air_shown"] = view.in_air.size();
      if (settings.pauses_ms) {
        double seconds = 0;
        for (const Pause& pause : view.pauses) seconds += pause.seconds;
        trials.back()["pauses"] = {{"count", view.pauses.size()}, {"seconds", seconds}};
      }
    }
  }
  return trials;
}

}  // namespace

nlohmann::ordered_json make_movie_plan(MoviePlotter& plotter, const std::vector<std::string>& sources,
                                       const std::optional<std::vector<std::string>>& titles,
                                       const std::vector<std::string>& warnings) {
  plotter.lay_out_timeline();
  const Timeline& timeline = plotter.timeline();
  const double total_duration = timeline.total_duration();
  const MovieSettings& settings = plotter.settings();
  const CanvasLayout layout = plotter.canvas_layout();
  // The scene turns the canvas inches into whole, even image pixels; only the size matters here.
  const PlotGeometry frame{.canvas_width = layout.canvas_width, .canvas_height = layout.canvas_height};
  const auto [plot_width, plot_height] = plotter.plot_area_size_pixels();

  json plan = {
      {"output", plotter.filename()},
      {"fps", settings.fps},
      {"plot_area_size_pixels", {plot_width, plot_height}},
      {"canvas",
       {{"width_in", layout.canvas_width},
        {"height_in", layout.canvas_height},
        {"width_px", frame.width_pixels()},
        {"height_px", frame.height_pixels()}}},
      {"total_duration", total_duration},
      // As many frames as the video writer would ask for in a run.
      {"frames", movie_frame_count(total_duration, settings.fps, timeline.last_frame() + 1)},
      {"timeline", timeline_json(timeline.segments())},
      {"trials", trials_json(plotter, sources, titles)},
      {"warnings", warnings},
  };
  if (const std::optional<ColourScale>& scale = plotter.colour_scale()) {
    plan["color_scale"] = {{"by", color_by_name(scale->by)},
                           {"colormap", colormap_name(settings.colormap)},
                           {"min", scale->low},
                           {"max", scale->high},
                           {"unit", scale->unit}};
  }
  return plan;
}

}  // namespace vovirido
