// Rendering speed of the frame callback alone (no encoding):
//  - frames per second over a whole movie at the default canvas and at a 20 x 16 inch one;
//  - per-frame time across one 100,000-point trial, first and last 10% of its draw frames,
//    next to a from-scratch render of the same pictures for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_scribble.h"

namespace vovirido {
namespace {

// Pressure swells and fades, always on the surface.
constexpr double kMeanPressure = 70;

void render_movie(benchmark::State& state, MovieSettings settings) {
  // Three trials of 10 seconds each (2,000 points): 200 draw frames, holds and blanks.
  const TrialPoints trial = scribble(2000, kMeanPressure);
  BenchPlotter plotter({trial, trial, trial}, "bench.mp4", settings);
  long long frames = 0;
  int width = 0, height = 0;
  for (auto _ : state) {
    plotter.start_run();
    for (long long i = 0; i <= plotter.plt_total_n_frames(); ++i) {
      RgbImage image = plotter.image(i);
      benchmark::DoNotOptimize(image.pixels.data());
      width = image.width;
      height = image.height;
      ++frames;
    }
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["width_px"] = width;
  state.counters["height_px"] = height;
}

void BM_RenderDefaultCanvas(benchmark::State& state) { render_movie(state, {}); }
void BM_RenderCanvas20x16Inches(benchmark::State& state) {
  render_movie(state, {.plot_area_max_size = {20, 16}});
}
BENCHMARK(BM_RenderDefaultCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCanvas20x16Inches)->Unit(benchmark::kMillisecond);

// Per-frame render time must not grow with the dots already drawn.
void profile_long_trial() {
  constexpr int kPoints = 100000;
  BenchPlotter plotter({scribble(kPoints, kMeanPressure)}, "bench.mp4");
  const std::vector<double> ms = draw_frame_ms(plotter, FrameHandOff::kCopied);
  const long long n_draw = static_cast<long long>(ms.size());
  const std::vector<double> first = tenth_of(ms, false), last = tenth_of(ms, true);
  // What painting every frame from scratch would cost at the end of the trial.
  std::vector<double> scratch;
  for (int k = 0; k < 20; ++k) {
    const auto start = std::chrono::steady_clock::now();
    RgbImage image = plotter.scene().render_from_scratch();
    benchmark::DoNotOptimize(image.pixels.data());
    scratch.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("\n100,000-point trial at the default settings: %lld draw frames, %dx%d pixels\n", n_draw,
              plotter.scene().width(), plotter.scene().height());
  std::printf("  first 10%% of frames: mean %.4f ms, median %.4f ms per frame\n", mean_of(first), median_of(first));
  std::printf("  last 10%% of frames:  mean %.4f ms, median %.4f ms per frame\n", mean_of(last), median_of(last));
  std::printf("  from-scratch render of the finished trial (%zu dots): median %.2f ms\n",
              plotter.scene().dot_count(), median_of(scratch));
}

}  // namespace
}  // namespace vovirido

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vovirido::profile_long_trial();
  return 0;
}
