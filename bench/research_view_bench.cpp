// The research view's cost per frame (drawing only, no encoding):
//  - a 100,000-point trial with every option on: median time per frame over the first and
//    the last 10% of its draw frames, which must stay flat as the dots pile up;
//  - the default-size workload (three 10-second trials) with every option off and on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_scribble.h"

namespace vovirido {
namespace {

// Pressure dips below 0 now and then: the pen lifts and hovers (in-air samples) and writing
// resumes after pauses.
constexpr double kMeanPressure = 40;

MovieSettings everything_on() {
  MovieSettings s;
  s.in_air = true;
  s.pauses_ms = 200;
  s.pen_tip = true;
  s.lines = true;
  s.color_by = ColorBy::kSpeed;
  s.colormap = Colormap::kViridis;
  s.legend = true;
  s.clock = true;
  return s;
}

void render_movie(benchmark::State& state, const MovieSettings& settings) {
  const TrialPoints trial = scribble(2000, kMeanPressure);
  render_every_frame(state, {trial, trial, trial}, settings);
}

void BM_DefaultCanvasOptionsOff(benchmark::State& state) { render_movie(state, {}); }
void BM_DefaultCanvasEveryOptionOn(benchmark::State& state) { render_movie(state, everything_on()); }
BENCHMARK(BM_DefaultCanvasOptionsOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultCanvasEveryOptionOn)->Unit(benchmark::kMillisecond);

// The cost per frame may grow with the inked area (the layers are composited per pixel, and
// transparent pixels cost less), never beyond a whole canvas; twice the points show it flat.
void profile_long_trial(const char* name, const MovieSettings& settings, int kPoints = 100000) {
  BenchPlotter plotter({scribble(kPoints, kMeanPressure)}, "bench.mp4", settings);
  const std::vector<double> ms = draw_frame_ms(plotter);
  const long long n_draw = static_cast<long long>(ms.size());
  const std::vector<double> first = tenth_of(ms, false), last = tenth_of(ms, true);
  std::printf("\n%d-point trial, %s: %lld draw frames, %dx%d pixels, %zu dots drawn\n", kPoints, name, n_draw,
              plotter.scene().width(), plotter.scene().height(), plotter.scene().dot_count());
  std::printf("  median per frame: first 10%% %.3f ms, last 10%% %.3f ms\n", median_of(first), median_of(last));
}

}  // namespace
}  // namespace vovirido

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vovirido::profile_long_trial("every option off", {});
  vovirido::profile_long_trial("every option on", vovirido::everything_on());
  vovirido::profile_long_trial("every option on", vovirido::everything_on(), 200000);
  return 0;
}
