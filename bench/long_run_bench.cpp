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

// Eight turns with a tremor and noise, like a copied spiral, sampled `samples` times; "dwelling",
// the pen rests at its start for half the samples; "turns", a perfect spiral of one turn per
// 500 samples (1000 turns at 500,000 samples).
enum class Shape { kCopied, kDwelling, kManyTurns };

void spiral_report_of(benchmark::State& state, Shape shape) {
  const auto samples = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0, 0.05);
  std::vector<double> x(samples), y(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    const double k = static_cast<double>(shape == Shape::kDwelling ? (i < samples / 2 ? 0 : 2 * i - samples) : i);
    double t = 1 + 16 * std::numbers::pi * k / static_cast<double>(samples);
    double r = 4 + 1.6 * t + 0.3 * std::sin(40 * t) + noise(random);
    if (shape == Shape::kManyTurns) {
      t = 1 + 2 * std::numbers::pi * static_cast<double>(i) / 500;
      r = 4 + 1.6 * t;
    }
    x[i] = 50 + r * std::cos(t);
    y[i] = 50 + r * std::sin(t);
  }
  for (auto _ : state) benchmark::DoNotOptimize(spiral_report(x, y));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SpiralReportCopied(benchmark::State& state) { spiral_report_of(state, Shape::kCopied); }
void BM_SpiralReportDwelling(benchmark::State& state) { spiral_report_of(state, Shape::kDwelling); }
void BM_SpiralReportManyTurns(benchmark::State& state) { spiral_report_of(state, Shape::kManyTurns); }
BENCHMARK(BM_SpiralReportCopied)->RangeMultiplier(5)->Range(20000, 500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiralReportDwelling)->RangeMultiplier(5)->Range(20000, 500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiralReportManyTurns)->RangeMultiplier(5)->Range(20000, 500000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vovirido::measures

BENCHMARK_MAIN();
