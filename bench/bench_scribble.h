#pragma once
// What the drawing benchmarks share: an engine whose frames can be asked for one by one, and a
// handwriting-like scribble of any length.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "plotter/mplotter/movie_plotter.h"
#include "plotter/mplotter/scene.h"

namespace vovirido {

class BenchPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void start_run() {
    _init_data_to_plot();
    _setup_figure();
    last_ind_in_segment_.reset();
  }
  // Frame i as a copied RGB image, or as the picture handed to the encoder in place.
  RgbImage image(long long i) { return _generate_frame(static_cast<double>(i) / settings().fps); }
  FramePicture picture(long long i) { return _paint_frame(static_cast<double>(i) / settings().fps); }
  const MovieSegment& draw_segment() const { return plt_segments_.front(); }
  Scene& scene() { return *plt_fig_; }
  void update_progress_bar(double) override {}
};

// Paints every frame of a movie of the trials per iteration, counting frames per second.
inline void render_every_frame(benchmark::State& state, std::vector<TrialSource> trials,
                               const MovieSettings& settings) {
  BenchPlotter plotter(std::move(trials), "bench.mp4", settings);
  long long frames = 0;
  for (auto _ : state) {
    plotter.start_run();
    for (long long i = 0; i <= plotter.plt_total_n_frames(); ++i) {
      const FramePicture picture = plotter.picture(i);
      benchmark::DoNotOptimize(picture.pixels);
      ++frames;
    }
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

// Overlapping loops sampled at 200 Hz, drifting across an area of proportions 5 : 4, with
// pressure swinging 60 either side of `mean_pressure` (below 0 the pen counts as in the air).
inline TrialPoints scribble(int n_points, double mean_pressure) {
  TrialPoints points;
  points.reserve(static_cast<std::size_t>(n_points));
  for (int k = 0; k < n_points; ++k) {
    const double t = k / 200.0;
    const double x = 400 * std::sin(2 * std::numbers::pi * t / 37) + 60 * std::cos(2 * std::numbers::pi * t * 3.1);
    const double y = 320 * std::sin(2 * std::numbers::pi * t / 23) + 40 * std::sin(2 * std::numbers::pi * t * 2.3);
    const double z = mean_pressure + 60 * std::sin(2 * std::numbers::pi * t * 0.7);
    points.push_back({x, y, z, t});
  }
  return points;
}

}  // namespace vovirido
