// The frame path and the memory of a long trial, in CPU seconds so that other programs on the
// machine matter less than in wall time:
//  - frames made ready for the encoder (drawn and converted to YUV 4:2:0) per CPU second, over
//    three 10-second trials on a 20 x 16 inch plot area (1456 x 1098 pixels), and at the
//    default size with and without --strip speed,pressure;
//  - peak resident memory per point of a 2,000,000-point trial given as a point list, for the
//    dry run (engine and timeline) and for the whole movie, each in a child process of its own;
//  - the same per sample of a 2,000,000-sample ioHub recording that keeps the pen's height (a
//    third of it hovering), as a movie with --in-air and a height strip: what a recording with
//    the optional channels costs.
//
//   frame_path_bench [--frames-only | --memory-only]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/frame_conversion.h"
#include "engine/video/ffmpeg_log.h"
#include "engine/api/movie_plotter.h"
#include "readers/iohub_file_writer.h"

namespace {

using namespace vovirido;

double cpu_seconds_of(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double own_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return cpu_seconds_of(usage);
}

// Handwriting-like scribble sampled at 200 Hz, extents in the proportions 5 : 4.
TrialPoints scribble(long long n_points) {
  TrialPoints points;
  points.reserve(static_cast<std::size_t>(n_points));
  for (long long k = 0; k < n_points; ++k) {
    const double t = static_cast<double>(k) / 200.0;
    const double x = 400 * std::sin(2 * std::numbers::pi * t / 37) + 60 * std::cos(2 * std::numbers::pi * t * 3.1);
    const double y = 320 * std::sin(2 * std::numbers::pi * t / 23) + 40 * std::sin(2 * std::numbers::pi * t * 2.3);
    const double z = 70 + 60 * std::sin(2 * std::numbers::pi * t * 0.7);
    points.push_back({x, y, z, t});
  }
  return points;
}

class QuietPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void init_progress_bar() override {}
  void update_progress_bar(double) override {}
  void timeline() { _init_data_to_plot(); }
  void start_run() { _init_data_to_plot(); _setup_figure(); last_ind_in_segment_.reset(); }
  FramePicture frame(long long i) { return _paint_frame(static_cast<double>(i) / settings().fps); }
};

// Each frame as the writer makes it ready: drawn in place, converted into a reused frame
// unless it is the same picture as the frame before it; three 10-second trials, five times.
struct FramePath {
  long long frames = 0;
  double cpu = 0;  // seconds
  int width = 0, height = 0;
  double cpu_per_frame() const { return cpu / static_cast<double>(frames); }
};
FramePath frame_path(const MovieSettings& settings) {
  std::vector<TrialSource> trials;
  for (int i = 0; i < 3; ++i) trials.emplace_back(scribble(2000));
  QuietPlotter engine(std::move(trials), "bench.mp4", settings);
  FramePath path;
  std::optional<YuvConverter> converter;
  YuvFrame yuv;
  const double start = own_cpu_seconds();
  for (int repeat = 0; repeat < 5; ++repeat) {
    engine.start_run();
    for (long long i = 0; i <= engine.plt_total_n_frames(); ++i) {
      const FramePicture picture = engine.frame(i);
      if (!converter) {
        path.width = picture.width;
        path.height = picture.height;
        converter.emplace(path.width, path.height);
        yuv = converter->new_frame();
      }
      if (!picture.unchanged) converter->convert(picture, yuv);
      ++path.frames;
    }
  }
  path.cpu = own_cpu_seconds() - start;
  return path;
}

void frames_per_cpu_second() {
  const FramePath path = frame_path({.plot_area_max_size = {20, 16}});
  std::printf("frames drawn and converted to yuv420p at %dx%d: %lld in %.2f CPU s, %.0f frames per CPU second\n",
              path.width, path.height, path.frames, path.cpu, static_cast<double>(path.frames) / path.cpu);
}

// The frame path with --strip speed,pressure against the same movie without it, default
// settings otherwise: the strip adds rows, and its colours must not cost the canvas its grey path.
void strip_frame_path() {
  const FramePath plain = frame_path({});
  const FramePath strip = frame_path({.strip = {"speed", "pressure"}});
  std::printf("frame path at %dx%d: %.3f ms per frame; with --strip speed,pressure at %dx%d: %.3f ms, %.2f times\n",
              plain.width, plain.height, plain.cpu_per_frame() * 1e3, strip.width, strip.height,
              strip.cpu_per_frame() * 1e3, strip.cpu_per_frame() / plain.cpu_per_frame());
}

// Runs `work` in a child process: its peak resident memory in bytes.
double peak_bytes_of(const std::function<void()>& work) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    try {
      work();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "failed: %s\n", failure.what());
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "child did not exit cleanly\n");
  return usage.ru_maxrss * 1024.0;
}

void memory_per_point() {
  constexpr long long kPoints = 2'000'000;
  // A small picture and a high speed: 10,000 s of writing in 2,000 frames.
  const MovieSettings settings{.speedup_factor = 100, .plot_area_max_size = {1.5, 1.0}};
  const double baseline = peak_bytes_of([] { QuietPlotter engine({TrialPoints{{0, 0, 10, 0}}}, "unused.mp4"); });
  const double dry_run = peak_bytes_of([&] {
    std::vector<TrialSource> trials;
    trials.emplace_back(scribble(kPoints));
    QuietPlotter engine(std::move(trials), "unused.mp4", settings);
    engine.timeline();
  });
  const std::string movie = "/tmp/frame_path_bench-" + std::to_string(getpid()) + ".mp4";
  // What a movie costs whatever its trials: fonts, Cairo, the encoder and its frames.
  const double movie_baseline = peak_bytes_of([&] {
    QuietPlotter engine({TrialPoints{{0, 0, 10, 0}, {1, 1, 10, 10000}}}, movie, settings);
    engine.plot();
  });
  const double whole_movie = peak_bytes_of([&] {
    std::vector<TrialSource> trials;
    trials.emplace_back(scribble(kPoints));
    QuietPlotter engine(std::move(trials), movie, settings);
    engine.plot();
  });
  // An ioHub recording of the same length: two thirds on the surface, a third hovering.
  const std::string recording = "/tmp/frame_path_bench-" + std::to_string(getpid()) + ".hdf5";
  {
    std::vector<vovirido::testing_files::WintabSample> samples;
    samples.reserve(kPoints);
    for (long long i = 0; i < kPoints; ++i) {
      const bool down = (i / 500) % 3 != 2;
      samples.push_back({.time = static_cast<double>(i) * 0.005,
                         .x = static_cast<std::int32_t>(5000 * std::sin(static_cast<double>(i) / 700.0)) +
                              static_cast<std::int32_t>(i / 2000),
                         .y = static_cast<std::int32_t>(3000 * std::cos(static_cast<double>(i) / 300.0)),
                         .z = down ? 0 : static_cast<std::int32_t>(i % 500) / 10,
                         .pressure = down ? 400u : 0u});
    }
    vovirido::testing_files::write_iohub_file(recording, samples);
  }
  MovieSettings hover = settings;
  hover.in_air = true;
  hover.strip = {"height"};
  const double hover_movie = peak_bytes_of([&] {
    QuietPlotter engine({recording}, movie, hover);
    engine.plot();
  });
  std::remove(recording.c_str());
  std::remove(movie.c_str());
  const auto per_point = [&](double bytes) { return bytes / static_cast<double>(kPoints); };
  std::printf("2,000,000-point trial: baseline (engine of one point) %.0f MB\n", baseline / 1e6);
  std::printf("  dry run:     peak %.0f MB, %.1f bytes per point (%.1f above the baseline)\n", dry_run / 1e6,
              per_point(dry_run), per_point(dry_run - baseline));
  std::printf("  whole movie: peak %.0f MB, %.1f bytes per point (%.1f above the baseline; %.1f above a movie of"
              " two points, which peaks at %.0f MB)\n",
              whole_movie / 1e6, per_point(whole_movie), per_point(whole_movie - baseline),
              per_point(whole_movie - movie_baseline), movie_baseline / 1e6);
  std::printf("2,000,000-sample ioHub recording with height, --in-air --strip height: whole movie peak %.0f MB, %.1f"
              " bytes per sample\n",
              hover_movie / 1e6, per_point(hover_movie));
}

}  // namespace

int main(int argc, char** argv) {
  vovirido::configure_ffmpeg_logging();  // FFmpeg's lines stay out of the figures
  const std::string only = argc > 1 ? argv[1] : "";
  if (only != "--memory-only") frames_per_cpu_second();
  if (only != "--memory-only") strip_frame_path();
  if (only != "--frames-only") memory_per_point();
  return 0;
}
