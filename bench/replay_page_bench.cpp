// Replay pages: writing the page of a 100,000-point trial (its size as a counter), and, where
// Chromium is installed, the time the page takes in a headless browser from the start of
// loading to its first drawn frame, as the page measures it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/movie_plotter.h"

namespace vovirido {
namespace {

// Handwriting-like scribble sampled at 200 Hz, pressure swelling and fading; with `lifts`, the
// pen hovers (pressure 0) for about a fifth of the time.
TrialPoints scribble(int n_points, double phase = 0, bool lifts = false) {
  TrialPoints points;
  points.reserve(static_cast<std::size_t>(n_points));
  for (int k = 0; k < n_points; ++k) {
    const double t = k / 200.0;
    const double x = 400 * std::sin(2 * std::numbers::pi * t / 37 + phase) + 60 * std::cos(2 * std::numbers::pi * t * 3.1);
    const double y = 320 * std::sin(2 * std::numbers::pi * t / 23) + 40 * std::sin(2 * std::numbers::pi * t * 2.3);
    const double pressure = 70 + 60 * std::sin(2 * std::numbers::pi * t * 0.7);
    points.push_back({x, y, lifts ? std::max(0.0, pressure - 30) : pressure, t});
  }
  return points;
}

class QuietPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void init_progress_bar() override {}
  void update_progress_bar(double) override {}
};

std::filesystem::path page_path() {
  return std::filesystem::temp_directory_path() / ("vovirido_bench_replay_" + std::to_string(getpid()) + ".html");
}

void BM_ReplayPage100kPoints(benchmark::State& state) {
  QuietPlotter plotter({scribble(100'000)}, page_path().string(), MovieSettings{.titles = std::vector<std::string>{"Trial"}});
  for (auto _ : state) plotter.plot();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(page_path()));
  std::filesystem::remove(page_path());
}
BENCHMARK(BM_ReplayPage100kPoints)->Unit(benchmark::kMillisecond);

// The research view's in-air layer: hover dots and jump lines go into the page as well.
const MovieSettings kInAir{.titles = std::vector<std::string>{"Trial"}, .in_air = true};

void BM_ReplayPage100kPointsInAir(benchmark::State& state) {
  QuietPlotter plotter({scribble(100'000, 0, true)}, page_path().string(), kInAir);
  for (auto _ : state) plotter.plot();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(page_path()));
  std::filesystem::remove(page_path());
}
BENCHMARK(BM_ReplayPage100kPointsInAir)->Unit(benchmark::kMillisecond);

// Milliseconds from navigation to the first frame, read from the page's DOM; -1 on failure.
double first_frame_ms(const std::filesystem::path& page, const std::string& fragment) {
  const std::filesystem::path dom = page.string() + ".dom";
  const std::filesystem::path profile = page.string() + ".profile";
  const std::string command =
      "/usr/bin/chromium --headless --no-sandbox --disable-gpu --no-first-run --proxy-server=127.0.0.1:9"
      " --host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir='" + profile.string() + "' --dump-dom 'file://" +
      page.string() + fragment + "' >'" + dom.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(dom);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(dom);
  std::filesystem::remove_all(profile);
  std::smatch match;
  const std::string html = text.str();
  if (!std::regex_search(html, match, std::regex("data-first-frame-ms=\"([0-9.]+)\""))) return -1;
  return std::stod(match[1].str());
}

void first_frame(benchmark::State& state, std::vector<TrialSource> trials, const std::string& fragment,
                 const MovieSettings& settings = {}) {
  if (access("/usr/bin/chromium", X_OK) != 0) {
    state.SkipWithError("Chromium is not installed");
    return;
  }
  QuietPlotter plotter(std::move(trials), page_path().string(), settings);
  plotter.plot();
  std::vector<double> times;
  for (auto _ : state) times.push_back(first_frame_ms(page_path(), fragment));
  std::sort(times.begin(), times.end());
  state.counters["first_frame_ms"] = times.empty() ? -1 : times[times.size() / 2];
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(page_path()));
  std::filesystem::remove(page_path());
}

// The finished picture: every one of the 100,000 dots drawn in the first frame.
void BM_ReplayPage100kFirstFrameInChromium(benchmark::State& state) {
  first_frame(state, {scribble(100'000)}, "#trial=1");
}
BENCHMARK(BM_ReplayPage100kFirstFrameInChromium)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplayPage100kInAirFirstFrameInChromium(benchmark::State& state) {
  first_frame(state, {scribble(100'000, 0, true)}, "#trial=1", kInAir);
}
BENCHMARK(BM_ReplayPage100kInAirFirstFrameInChromium)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vovirido

BENCHMARK_MAIN();
