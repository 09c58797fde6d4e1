// Figure writing: a 100,000-point trial as a one-page vector PDF (to stay well under a
// second), as a 300 dpi PNG, and a 30-trial contact sheet PDF.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/figure/figure_writer.h"
#include "engine/api/movie_plotter.h"
#include "engine/paint/scene.h"

namespace vovirido {
namespace {

// Handwriting-like scribble sampled at 200 Hz, pressure swelling and fading.
TrialPoints scribble(int n_points, double phase = 0) {
  TrialPoints points;
  points.reserve(static_cast<std::size_t>(n_points));
  for (int k = 0; k < n_points; ++k) {
    const double t = k / 200.0;
    const double x = 400 * std::sin(2 * std::numbers::pi * t / 37 + phase) + 60 * std::cos(2 * std::numbers::pi * t * 3.1);
    const double y = 320 * std::sin(2 * std::numbers::pi * t / 23) + 40 * std::sin(2 * std::numbers::pi * t * 2.3);
    points.push_back({x, y, 70 + 60 * std::sin(2 * std::numbers::pi * t * 0.7), t});
  }
  return points;
}

void write_figure(benchmark::State& state, std::vector<TrialSource> trials, const std::string& name,
                  FigureGrid grid, double dpi) {
  const std::filesystem::path output = std::filesystem::temp_directory_path() / name;
  const std::size_t count = trials.size();
  MovieSettings settings{.titles = std::vector<std::string>(count, "Trial")};
  MoviePlotter plotter(std::move(trials), "unused.mp4", settings);
  std::vector<std::string> stems(count, "t");
  const FigureGrid cells = sheet_cells(grid, count);
  const FigureJob job{.files = plan_figure_files(output.string(), stems, grid),
                      .columns = cells.columns,
                      .rows = cells.rows,
                      .trial_scene = [&plotter](std::size_t trial) -> const Scene& {
                        return plotter.finished_trial_scene(static_cast<int>(trial));
                      },
                      .dpi = dpi,
                      .creator = "bench",
                      .provenance = "{}"};
  for (auto _ : state) write_figures(job);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
  std::filesystem::remove(output);
}

void BM_Pdf100kPoints(benchmark::State& state) {
  write_figure(state, {scribble(100'000)}, "vovirido_bench_100k.pdf", {}, 300);
}
BENCHMARK(BM_Pdf100kPoints)->Unit(benchmark::kMillisecond);

void BM_Png100kPointsAt300Dpi(benchmark::State& state) {
  write_figure(state, {scribble(100'000)}, "vovirido_bench_100k.png", {}, 300);
}
BENCHMARK(BM_Png100kPointsAt300Dpi)->Unit(benchmark::kMillisecond);

void BM_ContactSheetPdf30Trials(benchmark::State& state) {
  std::vector<TrialSource> trials;
  for (int i = 0; i < 30; ++i) trials.emplace_back(scribble(2'000, i * 0.3));
  write_figure(state, std::move(trials), "vovirido_bench_sheet.pdf", {6, 5}, 300);
}
BENCHMARK(BM_ContactSheetPdf30Trials)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vovirido

BENCHMARK_MAIN();
