// A 2x2 side-by-side movie of four trials against the four trials' movies made one after
// another, each trial 10,000 points (50 s at 200 Hz), default settings otherwise.
//
//   comparison_bench [--runs N] [--points N]
//
// Reports, for the best of N runs of each, wall time and CPU time (the process's own, the
// encoder's threads included) and the frames encoded. Compare CPU seconds rather than wall
// time where other programs share the machine.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/api/engine_runs.h"
#include "engine/video/video_writer.h"

namespace {

using namespace vovirido;

// One cursive-like trial: loops drifting to the right at 200 Hz, pressure swelling and fading.
TrialPoints generated_trial(int index, int samples) {
  std::mt19937 random(4321 + index);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  TrialPoints points;
  for (int i = 0; i < samples; ++i) {
    const double t = i / 200.0;
    const double x = 4 * t + 25 * std::cos(2 * M_PI * 2.5 * t + index) + jitter(random);
    const double y = 40 * std::sin(2 * M_PI * 2.5 * t) + 15 * std::sin(2 * M_PI * 0.4 * t + index) + jitter(random);
    points.push_back({x, y, 15 + 70 * std::pow(std::sin(M_PI * 2.5 * t), 2), t});
  }
  return points;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Cost {
  double wall = 1e300, cpu = 1e300;
  long long frames = 0;
};

// Counts the frames the writer encodes.
class FrameCounter : public RunObserver {
 public:
  void started(long long frames) override { count += frames; }
  long long count = 0;
};

template <class Run>
Cost best_of(int runs, Run run) {
  Cost best;
  for (int r = 0; r < runs; ++r) {
    FrameCounter counter;
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    run(counter);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    best.wall = std::min(best.wall, wall);
    best.cpu = std::min(best.cpu, cpu_seconds() - cpu0);
    best.frames = counter.count;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  int samples = 10000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::atoi(argv[i + 1]);
    else if (option == "--points") samples = std::atoi(argv[i + 1]);
  }
  std::vector<TrialPoints> trials;
  for (int k = 0; k < 4; ++k) trials.push_back(generated_trial(k, samples));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vovirido_comparison_bench";
  std::filesystem::create_directories(folder);

  const Cost one_after_another = best_of(runs, [&](RunObserver& observer) {
    for (int k = 0; k < 4; ++k) {
      run_movie({{{trials[static_cast<std::size_t>(k)]}, {}}, (folder / ("trial" + std::to_string(k) + ".mp4")).string(), {}},
                observer);
    }
  });
  const Cost side_by_side = best_of(runs, [&](RunObserver& observer) {
    std::vector<TrialSource> sources(trials.begin(), trials.end());
    run_movie({{std::move(sources), {.side_by_side = "2x2"}}, (folder / "side_by_side.mp4").string(), {}}, observer);
  });
  std::filesystem::remove_all(folder);

  std::printf("four trials of %d points, best of %d runs\n", samples, runs);
  std::printf("%-28s %10s %10s %8s\n", "", "wall s", "CPU s", "frames");
  std::printf("%-28s %10.2f %10.2f %8lld\n", "four movies, one by one", one_after_another.wall, one_after_another.cpu,
              one_after_another.frames);
  std::printf("%-28s %10.2f %10.2f %8lld\n", "one 2x2 side-by-side movie", side_by_side.wall, side_by_side.cpu,
              side_by_side.frames);
  std::printf("side by side / one by one: wall %.2f, CPU %.2f\n", side_by_side.wall / one_after_another.wall,
              side_by_side.cpu / one_after_another.cpu);
  return 0;
}
