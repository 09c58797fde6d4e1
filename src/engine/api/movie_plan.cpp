#include "engine/api/movie_plan.h"
#include "signals/length_unit.h"

#include <cmath>
#include <cstddef>

#include "base/engine_errors.h"
#include "engine/prepare/frame_size_limit.h"
#include "engine/timeline/comparison_layout.h"
#include "engine/video/video_writer.h"
#include "engine/look/picture_style.h"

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

}  // namespace

json trials_plan(const PreparedTrials& prepared, const MovieSettings& settings,
                 const std::vector<std::string>& sources, const std::optional<std::vector<std::string>>& titles) {
  json trials = json::array();
  for (std::size_t i = 0; i < prepared.trials.size(); ++i) {
    const PreparedTrial& trial = prepared.trials[i];
    trials.push_back({{"source", sources.at(i).empty() ? json(nullptr) : json(sources[i])},
                      {"points_loaded", trial.points_loaded},
                      {"points_retained", trial.samples.size()},
                      {"duration", _ds_duration(trial.samples)},
                      {"title", titles ? json(titles->at(i)) : json(nullptr)},
                      {"format", trial.reading.format},
                      {"samples_on_surface", trial.reading.samples_on_surface},
                      {"samples_in_air", trial.reading.samples_in_air}});
    if (settings.reference_template == "spiral") {
      // None for a trial with fewer than three distinct positions.
      json spiral = nullptr;
      if (trial.spiral) {
        const measures::SpiralReport& r = trial.spiral->report;
        spiral = {{"a", r.fit.a},
                  {"b", r.fit.b},
                  {"centre_x", r.fit.centre_x},
                  {"centre_y", r.fit.centre_y},
                  {"deviation_mean", r.deviation_mean},
                  {"deviation_max", r.deviation_max},
                  {"hausdorff", r.hausdorff}};
      }
      trials.back()["spiral"] = spiral;
    }
    if (settings.research_view()) {
      const TrialView& view = trial.view;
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

void check_comparison_frame_size(const PreparedTrials& trials, const MovieSettings& settings) {
  if (!settings.comparing()) return;
  const auto [width, height] = frame_size_pixels(trials.plot_area_size_pixels, settings, strip_band_tracks(trials));
  const ComparisonGrid cells = comparison_frame_cells(settings, trials.trials.size());
  if (std::optional<std::string> problem = grid_frame_size_problem(width, height, cells.columns, cells.rows))
    throw MoviePlotterError(*problem);
}

MovieFigures movie_figures(const PreparedTrials& trials, const Timeline& timeline, const MovieSettings& settings) {
  auto [width, height] = frame_size_pixels(trials.plot_area_size_pixels, settings, strip_band_tracks(trials));
  if (settings.comparing()) {
    const ComparisonGrid cells = comparison_frame_cells(settings, trials.trials.size());
    width *= cells.columns;
    height *= cells.rows;
  }
  const double total_duration = timeline.total_duration();
  // As many frames as the video writer would ask for in a run.
  return {.total_duration = total_duration,
          .frames = movie_frame_count(total_duration, settings.fps, timeline.last_frame() + 1),
          .frame_width = width,
          .frame_height = height};
}

nlohmann::ordered_json make_movie_plan(const PreparedTrials& trials, const Timeline& timeline,
                                       const MovieSettings& settings, const std::string& output,
                                       const std::vector<std::string>& sources,
                                       const std::optional<std::vector<std::string>>& titles,
                                       const std::vector<std::string>& warnings) {
  CanvasLayout layout = canvas_layout(trials.plot_area_size_pixels, settings);
  if (settings.comparing()) {
    // The frame holds the grid's cells, each a canvas of its own.
    const ComparisonGrid cells = comparison_frame_cells(settings, trials.trials.size());
    layout.canvas_width *= cells.columns;
    layout.canvas_height *= cells.rows;
  }
  const MovieFigures figures = movie_figures(trials, timeline, settings);
  const auto [plot_width, plot_height] = trials.plot_area_size_pixels;

  json plan = {
      {"output", output},
      {"fps", settings.fps},
      {"plot_area_size_pixels", {plot_width, plot_height}},
      {"canvas",
       {{"width_in", layout.canvas_width},
        {"height_in", layout.canvas_height},
        {"width_px", figures.frame_width},
        {"height_px", figures.frame_height}}},
      {"total_duration", figures.total_duration},
      {"frames", figures.frames},
      {"timeline", timeline_json(timeline.segments())},
      {"trials", trials_plan(trials, settings, sources, titles)},
      {"warnings", warnings},
  };
  // Frames at another resolution than one pixel per point say which.
  if (settings.dpi != 72) plan["canvas"]["dpi"] = settings.dpi;
  if (settings.comparing()) plan["comparison"] = comparison_plan(lay_out_comparison(trials, settings), settings);
  if (const std::optional<ColourScale>& scale = trials.colour_scale) {
    plan["color_scale"] = {{"by", color_by_name(scale->by)},
                           {"colormap", colormap_name(settings.colormap)},
                           {"min", scale->low},
                           {"max", scale->high},
                           {"unit", scale->unit}};
  }
  if (const std::optional<StripLayout>& strip = trials.strip) {
    json signals = json::array(), ranges = json::object();
    for (const StripPanel& panel : strip->panels) {
      signals.push_back(strip_signal_name(panel.signal));
      ranges[strip_signal_name(panel.signal)] = {
          {"min", panel.low}, {"max", panel.high}, {"unit", unit_in_millimetres(strip_signal_unit(panel.signal), strip->millimetres)}};
    }
    // The panels' plotting area in frame pixels; the strip's rows are part of the frame's height.
    const double scale = pixel_scale(settings);
    const auto frame_columns = [scale](int columns) { return static_cast<int>(std::lround(columns * scale)); };
    plan["strip"] = {{"signals", signals},
                     {"panel_width_px", frame_columns(strip->right) - frame_columns(strip->left)},
                     {"panel_height_px", frame_columns(strip->panel_rows)},
                     {"height_px", frame_pixels(strip->rows, scale)},
                     {"ranges", ranges}};
    if (!strip->tracks.empty()) plan["strip"]["tracks"] = {{"levels", strip->tracks}, {"height_px", kBandTrackRows}};
  }
  return plan;
}

}  // namespace vovirido
