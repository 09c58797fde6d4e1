// The kinematics strip's cost per frame: a 100,000-point trial painted frame by frame (the
// pictures handed to the encoder in place, no encoding) without a strip and with
// --strip speed,pressure,acceleration. The strip's share must stay within 1.3 times the frame
// time without it, and its cost per frame flat from the first to the last tenth of the trial.
// The strip of the trial is drawn once when the trial starts; that is timed apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_scribble.h"

namespace vovirido {
namespace {

constexpr double kMeanPressure = 70;
constexpr int kPoints = 100000;

struct FrameTimes {
  double start_ms = 0;            // frame 0: the trial starts (the strip drawn whole, twice)
  std::vector<double> frames_ms;  // every later draw frame
  int width = 0, height = 0;
};

FrameTimes time_frames(const MovieSettings& settings) {
  BenchPlotter plotter({scribble(kPoints, kMeanPressure)}, "bench.mp4", settings);
  std::vector<double> ms = draw_frame_ms(plotter);
  FrameTimes times{.start_ms = ms.front(),
                   .frames_ms = std::vector<double>(ms.begin() + 1, ms.end()),
                   .width = plotter.scene().width(),
                   .height = plotter.scene().height()};
  return times;
}

void BM_DrawFramesWithStrip(benchmark::State& state) {
  MovieSettings settings;
  if (state.range(0) != 0) settings.strip = {"speed", "pressure", "acceleration"};
  const TrialPoints trial = scribble(20000, kMeanPressure);
  BenchPlotter plotter({trial}, "bench.mp4", settings);
  long long frames = 0;
  for (auto _ : state) {
    plotter.start_run();
    for (long long i = 0; i < plotter.draw_segment().n_frames; ++i) {
      benchmark::DoNotOptimize(plotter.picture(i).pixels);
      ++frames;
    }
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFramesWithStrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void profile_long_trial() {
  const FrameTimes plain = time_frames({});
  const FrameTimes strip = time_frames({.strip = {"speed", "pressure", "acceleration"}});
  std::printf("\n100,000-point trial, %zu draw frames after the first\n", plain.frames_ms.size());
  for (const auto& [name, times] : {std::pair{"without strip", &plain}, std::pair{"with strip   ", &strip}}) {
    std::printf("  %s (%dx%d): first frame %.2f ms; per frame mean %.4f ms, median %.4f ms; "
                "first tenth %.4f ms, last tenth %.4f ms\n",
                name, times->width, times->height, times->start_ms, mean_of(times->frames_ms), median_of(times->frames_ms),
                mean_of(tenth_of(times->frames_ms, false)), mean_of(tenth_of(times->frames_ms, true)));
  }
  std::printf("  ratio with / without: mean %.3f, median %.3f\n", mean_of(strip.frames_ms) / mean_of(plain.frames_ms),
              median_of(strip.frames_ms) / median_of(plain.frames_ms));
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
