// Long pen runs: Savitzky-Golay smoothing of one run with a window of 21 samples and with one
// wider than the run (each a single parabola), and the reference spiral's report (fit,
// deviations, Hausdorff distance) of one long spiral trial. The time should grow in step with
// the samples.
//
// Usage: long_run_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "signals/savitzky_golay.h"
#include "signals/spiral_fit.h"

namespace vovirido::measures {
namespace {

std::vector<double> wobbly_line(std::size_t samples) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 0.05);
  std::vector<double> values(samples);
  for (std::size_t i = 0; i < samples; ++i) values[i] = 1000 + 0.1 * static_cast<double>(i) + noise(random);
  return values;
}

void smooth_one_run(benchmark::State& state, std::size_t window) {
  const std::vector<double> line = wobbly_line(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<double> values = line;
    savitzky_golay_smooth(values, window == 0 ? values.size() + 2 : window);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SmoothOneRunWindow21(benchmark::State& state) { smooth_one_run(state, 21); }
void BM_SmoothOneRunWiderThanIt(benchmark::State& state) { smooth_one_run(state, 0); }
BENCHMARK(BM_SmoothOneRunWindow21)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothOneRunWiderThanIt)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

// Eight turns with a tremor and noise, like a copied spiral, sampled `samples` times.
void BM_SpiralReport(benchmark::State& state) {
  const auto samples = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0, 0.05);
  std::vector<double> x(samples), y(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    const double t = 1 + 16 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(samples);
    const double r = 4 + 1.6 * t + 0.3 * std::sin(40 * t) + noise(random);
    x[i] = 50 + r * std::cos(t);
    y[i] = 50 + r * std::sin(t);
  }
  for (auto _ : state) benchmark::DoNotOptimize(spiral_report(x, y));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpiralReport)->RangeMultiplier(5)->Range(20000, 500000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vovirido::measures

BENCHMARK_MAIN();
