#pragma once
// What the drawing benchmarks share: an engine whose frames can be asked for one by one, and a
// handwriting-like scribble of any length.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/api/movie_plotter.h"
#include "engine/paint/scene.h"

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

// How a timed frame is handed on: painted in place for the encoder, or copied out as RGB.
enum class FrameHandOff { kInPlace, kCopied };

// Milliseconds of each draw frame of the first trial, painted in order from the run's start.
inline std::vector<double> draw_frame_ms(BenchPlotter& plotter, FrameHandOff hand_off = FrameHandOff::kInPlace) {
  plotter.start_run();
  const long long n_draw = plotter.draw_segment().n_frames;
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(n_draw));
  for (long long i = 0; i < n_draw; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (hand_off == FrameHandOff::kCopied) {
      const RgbImage image = plotter.image(i);
      benchmark::DoNotOptimize(image.pixels.data());
    } else {
      const FramePicture picture = plotter.picture(i);
      benchmark::DoNotOptimize(picture.pixels);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return ms;
}

inline double mean_of(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}
inline double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}
// The first or last tenth of the values.
inline std::vector<double> tenth_of(const std::vector<double>& values, bool last) {
  const auto n = static_cast<std::ptrdiff_t>(values.size() / 10);
  return last ? std::vector<double>(values.end() - n, values.end())
              : std::vector<double>(values.begin(), values.begin() + n);
}

}  // namespace vovirido
