// The pictures of whole runs, frame by frame, as checksums recorded before the frame path
// drew in place: any change to what a run draws shows here as the first frame that differs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/movie_plotter.h"
#include "frame_steps_plotter.h"

namespace vovirido {
namespace {

// FNV-1a over the red, green and blue bytes of every pixel, rows from the top.
std::uint64_t checksum(const FramePicture& picture) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (int row = 0; row < picture.height; ++row) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(picture.pixels + static_cast<std::size_t>(row) * picture.stride);
    for (int column = 0; column < picture.width; ++column) {
      for (int shift : {16, 8, 0}) {
        hash ^= (line[column] >> shift) & 0xff;
        hash *= 1099511628211ULL;
      }
    }
  }
  return hash;
}

// Checksum of every frame of a run, drawn the way plot() draws them.
std::vector<std::uint64_t> run_checksums(FrameStepsPlotter& run) {
  run.start_run();
  std::vector<std::uint64_t> sums;
  for (long long i = 0; i <= run.plt_total_n_frames(); ++i) {
    const FramePicture picture = run.paint(i);
    sums.push_back(checksum(picture));
    if (picture.unchanged) {
      EXPECT_EQ(sums.back(), sums[sums.size() - 2]) << "frame " << i << " is marked unchanged";
    }
  }
  return sums;
}

TrialPoints curve(int index, int samples, double rate) {
  TrialPoints points;
  for (int i = 0; i < samples; ++i) {
    const double t = i / rate;
    points.push_back({30 * t + 12 * std::cos(2 * std::numbers::pi * 2 * t + index),
                      20 * std::sin(2 * std::numbers::pi * 2 * t) + 5 * index,
                      10 + 90 * std::pow(std::sin(std::numbers::pi * 2 * t), 2) + 20 * index, 0.5 + t});
  }
  return points;
}

// Recorded checksums: per run, ranges of frames sharing one checksum.
std::map<std::string, std::vector<std::uint64_t>> recorded_checksums() {
  std::ifstream file(VOVIRIDO_SOURCE_DIR "/tests/mplotter/fixtures/run_frame_checksums.txt");
  std::map<std::string, std::vector<std::uint64_t>> runs;
  std::string name;
  long long first = 0, last = 0;
  std::string hex;
  while (file >> name >> first >> last >> hex) {
    std::vector<std::uint64_t>& sums = runs[name];
    EXPECT_EQ(static_cast<long long>(sums.size()), first) << name;
    sums.insert(sums.end(), static_cast<std::size_t>(last - first + 1), std::stoull(hex, nullptr, 16));
  }
  return runs;
}

struct RunCase {
  std::string name;
  std::vector<TrialSource> trials;
  MovieSettings settings;
};

TEST(RunPictures, EveryFrameAsRecorded) {
  const std::vector<RunCase> cases = {
      // Titles (one with letters beyond ASCII), holds and blanks, a trial of one point.
      {"titled",
       {curve(0, 120, 100), TrialPoints{{3, 4, 60, 2}}, curve(2, 90, 100)},
       {.titles = std::vector<std::string>{"First trial", "Dot", "Third: ÄÖÜ"}, .plot_area_max_size = {2, 1.5}}},
      // Inverted colours, large dots, another speed, frame rate and black pressure.
      {"inverted",
       {curve(1, 150, 100), curve(3, 100, 100)},
       {.speedup_factor = 2, .end_of_dataset_delay = 1, .fps = 30, .plot_area_max_size = {1.5, 2}, .point_size = 20,
        .black_pressure = 70, .invert = true}},
  };
  const auto recorded = recorded_checksums();
  for (const RunCase& run : cases) {
    FrameStepsPlotter plotter(run.trials, "unused.mp4", run.settings);
    const std::vector<std::uint64_t> sums = run_checksums(plotter);
    const std::vector<std::uint64_t>& expected = recorded.at(run.name);
    ASSERT_EQ(sums.size(), expected.size()) << run.name;
    for (std::size_t i = 0; i < sums.size(); ++i) {
      ASSERT_EQ(sums[i], expected[i]) << run.name << ": first different frame " << i;
    }
  }
}

}  // namespace
}  // namespace vovirido
