// Whole movie run against the encode-only floor, and peak memory against movie length.
//
//   movie_run_bench [--runs N] [--keep FOLDER] [--plot-area WIDTH HEIGHT] [--dpi N] [--skip-memory]
//
// --plot-area sets the largest plot area in inches (default 5 x 4), --dpi the frames'
// resolution (default 72; run at 72 and 144 to see what a resolution costs); --skip-memory
// leaves out step 1. Compare CPU seconds rather than wall time where other programs share the machine.
//
// 1. Peak memory (maximum resident set, each run in a child process of its own) of the run
//    for 10 trials and for 100 trials, 4 s each at 200 Hz, default settings.
// 2. Wall time of the whole run (plot(): timeline, scene, rendering, encoding, file) for the
//    10 trials, against the floor: the same frames rendered beforehand and encoded with the
//    same libx264 settings by the ffmpeg command from a raw rgb24 pipe. Runs alternate and
//    the best of N is reported, since other programs share the machine.
//    Also the CPU time of libx264 alone (the same frames converted to yuv420p beforehand and
//    fed to the command), so that the CPU per frame spent outside libx264 can be told.
// 3. Quality: PSNR of the decoded movie against the rendered frames, overall and around the dots.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/api/movie_plotter.h"
#include "engine/video/video_writer.h"
#include "engine/video/ffmpeg_log.h"

namespace {

using namespace vovirido;
using Clock = std::chrono::steady_clock;

// One cursive-like trial: loops drifting to the right, 4 s at 200 Hz, pressure swelling and
// fading with each stroke.
TrialPoints generated_trial(int index, double seconds = 4.0, double rate = 200.0) {
  std::mt19937 random(1234 + index);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  TrialPoints points;
  const int samples = static_cast<int>(seconds * rate);
  for (int i = 0; i < samples; ++i) {
    const double t = i / rate;
    const double x = 40 * t + 25 * std::cos(2 * M_PI * 2.5 * t + index) + jitter(random);
    const double y = 40 * std::sin(2 * M_PI * 2.5 * t) + 15 * std::sin(2 * M_PI * 0.4 * t + index) + jitter(random);
    const double pressure = 15 + 70 * std::pow(std::sin(M_PI * 2.5 * t), 2);
    points.push_back({x, y, pressure, 1.5 + t});
  }
  return points;
}

std::vector<TrialSource> generated_trials(int count) {
  std::vector<TrialSource> trials;
  for (int i = 0; i < count; ++i) trials.emplace_back(generated_trial(i));
  return trials;
}

// The engine's own hooks are kept for the timed run; this one only renders frames.
class FrameRenderer : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void init_progress_bar() override {}
  void update_progress_bar(double) override {}

  // Renders the frames a run writes into a raw rgb24 file; gives (width, height, frames).
  std::tuple<int, int, long long> render_to(const std::filesystem::path& raw) {
    plt_total_duration_ = _init_data_to_plot();
    _setup_figure();
    last_ind_in_segment_.reset();
    const long long frames = movie_frame_count(plt_total_duration_, settings_.fps, plt_total_n_frames() + 1);
    std::ofstream file(raw, std::ios::binary);
    int width = 0, height = 0;
    for (long long i = 0; i < frames; ++i) {
      const RgbImage image = _generate_frame(static_cast<double>(i) / settings_.fps);
      width = image.width;
      height = image.height;
      file.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    }
    return {width, height, frames};
  }
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ChildResult {
  double seconds = 0;      // wall time
  double cpu_seconds = 0;  // user and system time of all its threads
  long max_rss_kib = 0;
};

double cpu_seconds_of(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time of the finished child processes so far (for the ffmpeg command run by system()).
double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return cpu_seconds_of(usage);
}

// Runs plot() on `trials` trials in a child process: its wall time and peak resident memory.
ChildResult run_in_child(int trials, const std::filesystem::path& output, const MovieSettings& settings = {}) {
  std::cout.flush();
  std::fflush(stdout);  // or the child's stdout redirection would write our buffer again
  const pid_t child = fork();
  if (child == 0) {
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the progress bar
    (void)quiet;
    try {
      MoviePlotter plotter(generated_trials(trials), output.string(), settings);
      plotter.plot();
      _exit(0);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "run failed: %s\n", error.what());
      _exit(1);
    }
  }
  const auto start = Clock::now();
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ChildResult result{seconds_since(start), cpu_seconds_of(usage), usage.ru_maxrss};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "child run failed\n";
    std::exit(1);
  }
  return result;
}

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string encode_command(int width, int height, double fps, const std::filesystem::path& raw,
                           const std::filesystem::path& output, const std::string& raw_format = "rgb24") {
  return "ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt " + raw_format + " -s " + std::to_string(width) + "x" +
         std::to_string(height) + " -r " + std::to_string(static_cast<int>(fps)) + " -i - -c:v libx264 -preset " +
         kX264Settings.preset + " -tune " + kX264Settings.tune + " -crf " + std::to_string(kX264Settings.crf) + " -mbtree " + (kX264Settings.mbtree ? "1" : "0") +
         " -x264-params sync-lookahead=" + std::to_string(kX264Settings.sync_lookahead) +
         " -pix_fmt yuv420p -movflags +faststart -an " + shell_quote(output.string()) + " < " +
         shell_quote(raw.string());
}

struct Quality {
  double psnr_all = 0;         // dB over every sample of every frame
  double worst_frame = 1e9;    // dB, the worst single frame
  double psnr_ink = 0;         // dB over the pixels within 2 pixels of a drawn (non-background) pixel
  double worst_ink_frame = 1e9;
  int max_error = 0;           // largest difference of one sample, in grey levels
};

double psnr_of(double squared_error, double samples) {
  return squared_error == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (squared_error / samples));
}

// Decodes the movie with the ffmpeg command and compares it with the rendered frames, overall
// and around the dots, where the white background cannot hide a faded dot.
Quality movie_quality(const std::filesystem::path& movie, const std::filesystem::path& raw, int width, int height,
                      const std::filesystem::path& decoded) {
  const std::string command = "ffmpeg -v error -nostdin -y -i " + shell_quote(movie.string()) +
                              " -f rawvideo -pix_fmt rgb24 " + shell_quote(decoded.string());
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream rendered_file(raw, std::ios::binary), decoded_file(decoded, std::ios::binary);
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> rendered(pixels * 3), decoded_frame(pixels * 3);
  std::vector<char> near_ink(pixels);
  Quality quality;
  double error_all = 0, error_ink = 0, samples_all = 0, samples_ink = 0;
  while (rendered_file.read(reinterpret_cast<char*>(rendered.data()), static_cast<std::streamsize>(rendered.size())) &&
         decoded_file.read(reinterpret_cast<char*>(decoded_frame.data()), static_cast<std::streamsize>(decoded_frame.size()))) {
    std::fill(near_ink.begin(), near_ink.end(), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &rendered[(static_cast<std::size_t>(y) * width + x) * 3];
        if (p[0] == rendered[0] && p[1] == rendered[1] && p[2] == rendered[2]) continue;  // background
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx)
            if (y + dy >= 0 && y + dy < height && x + dx >= 0 && x + dx < width)
              near_ink[static_cast<std::size_t>(y + dy) * width + x + dx] = 1;
      }
    double frame_all = 0, frame_ink = 0, frame_ink_samples = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      const int difference = std::abs(int(rendered[i]) - int(decoded_frame[i]));
      frame_all += double(difference) * difference;
      if (near_ink[i / 3]) {
        frame_ink += double(difference) * difference;
        ++frame_ink_samples;
        quality.max_error = std::max(quality.max_error, difference);
      }
    }
    error_all += frame_all;
    samples_all += double(rendered.size());
    error_ink += frame_ink;
    samples_ink += frame_ink_samples;
    quality.worst_frame = std::min(quality.worst_frame, psnr_of(frame_all, double(rendered.size())));
    if (frame_ink_samples > 0) quality.worst_ink_frame = std::min(quality.worst_ink_frame, psnr_of(frame_ink, frame_ink_samples));
  }
  quality.psnr_all = psnr_of(error_all, samples_all);
  quality.psnr_ink = psnr_of(error_ink, samples_ink);
  return quality;
}

// The same frames encoded by this program's writer, read back from the raw file: the writer's
// own floor, without the ffmpeg command's start-up and pipe.
double encode_raw_in_process(const std::filesystem::path& raw, int width, int height, long long frames, double fps,
                             const std::filesystem::path& output) {
  std::ifstream file(raw, std::ios::binary);
  VideoJob job;
  job.fps = fps;
  job.duration = static_cast<double>(frames) / fps;
  job.timeline_frames = frames;
  job.output_path = output.string();
  job.frame_source = [&](double) {
    RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    file.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    return image;
  };
  const auto start = Clock::now();
  write_video(job);
  return seconds_since(start);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  vovirido::configure_ffmpeg_logging();
  int runs = 3;
  std::filesystem::path keep;
  MovieSettings settings;
  bool skip_memory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--keep" && i + 1 < argc) keep = argv[++i];
    else if (arg == "--plot-area" && i + 2 < argc) {
      settings.plot_area_max_size.first = std::atof(argv[++i]);
      settings.plot_area_max_size.second = std::atof(argv[++i]);
    } else if (arg == "--dpi" && i + 1 < argc) {
      settings.dpi = std::atof(argv[++i]);
    } else if (arg == "--skip-memory") skip_memory = true;
  }
  const std::filesystem::path folder =
      keep.empty() ? std::filesystem::temp_directory_path() / ("movie_run_bench-" + std::to_string(getpid())) : keep;
  std::filesystem::create_directories(folder);
  const auto movie = folder / "run.mp4";
  const auto floor_movie = folder / "floor.mp4";
  const auto raw = folder / "frames.rgb";

  std::cout << "Movie run benchmark: 10 trials of 4 s at 200 Hz, default settings at " << settings.dpi << " dpi ("
            << kX264Settings.preset << ", tune " << kX264Settings.tune << ", crf " << kX264Settings.crf
            << ", mbtree " << kX264Settings.mbtree << ", sync-lookahead " << kX264Settings.sync_lookahead << ")\n";

  // Memory first, while this process is still small (children start as copies of it).
  if (!skip_memory) {
    const ChildResult short_run = run_in_child(10, movie, settings);
    const ChildResult long_run = run_in_child(100, folder / "long.mp4", settings);
    std::cout << "peak memory, 10 trials:  " << short_run.max_rss_kib / 1024.0 << " MiB (" << short_run.seconds
              << " s)\n";
    std::cout << "peak memory, 100 trials: " << long_run.max_rss_kib / 1024.0 << " MiB (" << long_run.seconds
              << " s)\n";
  }

  FrameRenderer renderer(generated_trials(10), movie.string(), settings);
  const auto render_start = Clock::now();
  const auto [width, height, frames] = renderer.render_to(raw);
  const double render_seconds = seconds_since(render_start);
  std::cout << "frames: " << frames << " of " << width << "x" << height << " pixels; rendering alone "
            << render_seconds << " s\n";

  const std::string command = encode_command(width, height, renderer.settings().fps, raw, floor_movie);
  // The same frames in yuv420p, converted once, for the CPU time of libx264 alone.
  const auto yuv = folder / "frames.yuv";
  const std::string to_yuv = "ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt rgb24 -s " + std::to_string(width) +
                             "x" + std::to_string(height) + " -i " + shell_quote(raw.string()) +
                             " -f rawvideo -pix_fmt yuv420p " + shell_quote(yuv.string());
  if (std::system(to_yuv.c_str()) != 0) {
    std::cerr << "ffmpeg failed: " << to_yuv << "\n";
    return 1;
  }
  const std::string x264_command =
      encode_command(width, height, renderer.settings().fps, yuv, folder / "x264_only.mp4", "yuv420p");
  std::vector<double> whole, floor, in_process, whole_cpu, floor_cpu, x264_cpu;
  for (int run = 0; run < runs; ++run) {
    const ChildResult child = run_in_child(10, movie, settings);
    whole.push_back(child.seconds);
    whole_cpu.push_back(child.cpu_seconds);
    in_process.push_back(encode_raw_in_process(raw, width, height, frames, renderer.settings().fps, folder / "writer_only.mp4"));
    const double cpu_before = children_cpu_seconds();
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      std::cerr << "ffmpeg failed: " << command << "\n";
      return 1;
    }
    floor.push_back(seconds_since(start));
    floor_cpu.push_back(children_cpu_seconds() - cpu_before);
    const double cpu_before_x264 = children_cpu_seconds();
    if (std::system(x264_command.c_str()) != 0) {
      std::cerr << "ffmpeg failed: " << x264_command << "\n";
      return 1;
    }
    x264_cpu.push_back(children_cpu_seconds() - cpu_before_x264);
  }
  const double best_whole = *std::min_element(whole.begin(), whole.end());
  const double best_floor = *std::min_element(floor.begin(), floor.end());
  std::cout << "whole run:  best " << best_whole << " s, median " << median(whole) << " s\n";
  std::cout << "floor:      best " << best_floor << " s, median " << median(floor) << " s  (" << command.substr(0, command.find(" < ")) << ")\n";
  std::cout << "writer alone on the rendered frames: best " << *std::min_element(in_process.begin(), in_process.end())
            << " s, median " << median(in_process) << " s\n";
  std::cout << "ratio:      " << best_whole / best_floor << " (best), " << median(whole) / median(floor)
            << " (median); target 1.15\n";
  std::cout << "CPU time:   whole run median " << median(whole_cpu) << " s, floor median " << median(floor_cpu)
            << " s, ratio " << median(whole_cpu) / median(floor_cpu) << " (best " << 
            *std::min_element(whole_cpu.begin(), whole_cpu.end()) / *std::min_element(floor_cpu.begin(), floor_cpu.end())
            << ")\n";
  std::cout << "libx264 alone on yuv420p frames: CPU median " << median(x264_cpu) << " s; outside libx264 the run spends "
            << (median(whole_cpu) - median(x264_cpu)) / static_cast<double>(frames) * 1000
            << " CPU ms per frame, the floor " << (median(floor_cpu) - median(x264_cpu)) / static_cast<double>(frames) * 1000
            << " CPU ms per frame\n";
  std::cout << "file sizes: run " << std::filesystem::file_size(movie) / 1024 << " KiB, floor "
            << std::filesystem::file_size(floor_movie) / 1024 << " KiB\n";
  const Quality quality = movie_quality(movie, raw, width, height, folder / "decoded.rgb");
  std::cout << "quality of the run's movie against the rendered frames: PSNR " << quality.psnr_all
            << " dB (worst frame " << quality.worst_frame << "), around the dots " << quality.psnr_ink
            << " dB (worst frame " << quality.worst_ink_frame << "), largest error " << quality.max_error
            << " grey levels\n";

  if (keep.empty()) std::filesystem::remove_all(folder);
  return 0;
}
