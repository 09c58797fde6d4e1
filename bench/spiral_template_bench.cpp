// The reference spiral's cost: the fit (with deviations, Hausdorff distance and the drawn
// line) of one 10,000-sample spiral trial, and the frames of a movie of three such trials with
// the spiral, the deviation colours and a stimulus image under the ink against the plain movie.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "bench_scribble.h"
#include "engine/prepare/spiral_template.h"

namespace vovirido {
namespace {

// Four turns with a tremor and noise, like a copied spiral.
TrialPoints drawn_spiral(int samples) {
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0, 0.05);
  TrialPoints points;
  for (int i = 0; i < samples; ++i) {
    const double t = 1 + 8 * std::numbers::pi * i / samples;
    const double r = 4 + 1.6 * t + 0.3 * std::sin(40 * t) + noise(random);
    points.push_back({50 + r * std::cos(t), 50 + r * std::sin(t), 60, i * 0.005});
  }
  return points;
}

void BM_FitOneTrialOf10000Samples(benchmark::State& state) {
  const TrialPoints trial = drawn_spiral(10000);
  for (auto _ : state) {
    std::optional<TrialSpiral> spiral = fit_trial_spiral(trial, TrialPlacement{.factor = 3});
    benchmark::DoNotOptimize(spiral);
  }
}
BENCHMARK(BM_FitOneTrialOf10000Samples)->Unit(benchmark::kMillisecond);

void render_movie(benchmark::State& state, const MovieSettings& settings) {
  const TrialPoints trial = drawn_spiral(2000);
  render_every_frame(state, {trial, trial, trial}, settings);
}

void BM_PlainMovie(benchmark::State& state) { render_movie(state, {}); }
void BM_SpiralByDeviation(benchmark::State& state) {
  render_movie(state, {.color_by = ColorBy::kDeviation, .reference_template = "spiral"});
}
BENCHMARK(BM_PlainMovie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiralByDeviation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vovirido

BENCHMARK_MAIN();
