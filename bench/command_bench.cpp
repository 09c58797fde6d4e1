// The commands as a user runs them, each in a child process of its own (user plus system CPU,
// wall-clock time and peak resident memory of the whole process, as /usr/bin/time gives them):
//  - vovirido-measure --per sample of the 60 MB SVC recording of measure_bench;
//  - vovirido-movie of a 60-second scribble with and without --strip speed,pressure: the
//    strip's CPU as a multiple of the plain movie's, with the encoder's own threads and with one;
//    then the encoder's floor (encoder_floor.h): libx264 alone on the plain movie's decoded
//    frames and on the same padded with white rows to the strip movie's size;
//  - vovirido-movie of a 2,000,000-row point file at the default frame size (speed-up 100,
//    2,000 frames): peak resident bytes per point.
// The best of N runs is kept for times (other programs share the machine), the largest peak
// for memory. Give another build's folder of commands to compare two versions.
//
//   command_bench [COMMANDS_FOLDER, default this build's src] [runs, default 3] [work folder]
//                 [measure | strip TRIAL_FILE...]
//
// With `measure` last, only the table per sample; with `strip` and trial files, only the strip
// and its floor, for the movie of those files (such as examples/trial_0*.csv).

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
#include <numbers>
#include <string>
#include <vector>

#include "bench_recordings.h"
#include "encoder_floor.h"

namespace {

namespace fs = std::filesystem;

struct ChildCost {
  double cpu = 0;          // user plus system seconds
  double wall = 0;         // seconds from start to end
  double peak_bytes = 0;   // largest resident set
};

// Runs the command with its output thrown away; exits on failure.
ChildCost run(const std::vector<std::string>& command) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.front().c_str());
    std::exit(1);
  }
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), wall.count(), usage.ru_maxrss * 1024.0};
}

ChildCost best_of(int runs, const std::vector<std::string>& command) {
  ChildCost best{1e300, 1e300, 0};
  for (int i = 0; i < runs; ++i) {
    const ChildCost cost = run(command);
    best.cpu = std::min(best.cpu, cost.cpu);
    best.wall = std::min(best.wall, cost.wall);
    best.peak_bytes = std::max(best.peak_bytes, cost.peak_bytes);
  }
  return best;
}

// A smooth scribble as an SVC file at 200 Hz: strokes of 1.5 s and lifts of 0.3 s.
void write_scribble_svc(const fs::path& path, double seconds) {
  std::ofstream out(path);
  const long n = std::lround(seconds * 200);
  out << n << '\n';
  for (long i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 200;
    const double phase = std::fmod(t, 1.8);
    const bool on = phase < 1.5;
    const int pressure = on ? static_cast<int>(300 + 600 * std::sqrt(std::sin(std::numbers::pi * phase / 1.5))) : 0;
    out << static_cast<int>(20000 + 8000 * std::sin(1.3 * t) + 2500 * std::sin(7.1 * t)) << ' '
        << static_cast<int>(12000 + 5000 * std::cos(0.9 * t) + 2000 * std::sin(5.3 * t + 1)) << ' '
        << 354642400 + i * 5 << ' ' << (on ? 1 : 0) << " 1800 600 " << pressure << '\n';
  }
}

// The same scribble as a point file of `rows` rows, every sixth in the air.
void write_point_file(const fs::path& path, long rows) {
  std::ofstream out(path);
  out << "x,y,pressure,time,on_paper\n";
  char line[128];
  for (long i = 0; i < rows; ++i) {
    const double t = static_cast<double>(i) / 200;
    const double phase = std::fmod(t, 1.8);
    const bool on = phase < 1.5;
    const int pressure = on ? static_cast<int>(20 + 60 * std::sqrt(std::sin(std::numbers::pi * phase / 1.5))) : 0;
    const int n = std::snprintf(line, sizeof line, "%.2f,%.2f,%d,%.3f,%d\n",
                                80 + 30 * std::sin(1.3 * t) + 9 * std::sin(7.1 * t),
                                60 + 20 * std::cos(0.9 * t) + 7 * std::sin(5.3 * t + 1), pressure, t, on ? 1 : 0);
    out.write(line, n);
  }
}

// The command followed by the trial files.
std::vector<std::string> with_inputs(std::vector<std::string> command, const std::vector<std::string>& inputs) {
  command.insert(command.end(), inputs.begin(), inputs.end());
  return command;
}

// The movie of `inputs` with and without --strip speed,pressure, then the encoder's floor.
void strip_costs(int runs, const std::string& movie, const std::vector<std::string>& inputs, const fs::path& folder,
                 const std::string& label) {
  const std::string out = (folder / "movie.mp4").string();
  const ChildCost plain = best_of(runs, with_inputs({movie, "-q", "-o", out}, inputs));
  const ChildCost strip = best_of(runs, with_inputs({movie, "-q", "-o", out, "--strip", "speed,pressure"}, inputs));
  std::printf("vovirido-movie, %s: %.2f s CPU; with --strip speed,pressure %.2f s CPU, %.2f times\n", label.c_str(),
              plain.cpu, strip.cpu, strip.cpu / plain.cpu);
  // One encoder thread: the work alone, without the threads' hand-offs, whose cost swings
  // with the load of the machine.
  const ChildCost plain_one = best_of(runs, with_inputs({movie, "-q", "--encoder-threads", "1", "-o", out}, inputs));
  const ChildCost strip_one =
      best_of(runs, with_inputs({movie, "-q", "--encoder-threads", "1", "-o", out, "--strip", "speed,pressure"}, inputs));
  std::printf("  the same with --encoder-threads 1: %.2f s CPU; with the strip %.2f s CPU, %.2f times\n", plain_one.cpu,
              strip_one.cpu, strip_one.cpu / plain_one.cpu);

  // The encoder's floor: libx264 with our settings, fed the plain movie's frames and the same
  // padded with white rows, costs this much more for the strip's rows whatever they hold; no
  // change of our painting or conversion can bring the command's ratio below it.
  const std::string plain_movie = (folder / "plain.mp4").string(), strip_movie = (folder / "strip.mp4").string();
  run(with_inputs({movie, "-q", "--encoder-threads", "1", "-o", plain_movie}, inputs));
  run(with_inputs({movie, "-q", "--encoder-threads", "1", "-o", strip_movie, "--strip", "speed,pressure"}, inputs));
  // In a child of its own: the decoded frames (hundreds of MB) would stay in this process's
  // heap and count in the peak of every command started after it.
  std::fflush(stdout);
  const pid_t floor_child = fork();
  if (floor_child != 0) {
    int status = 0;
    waitpid(floor_child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    return;
  }
  const vovirido::bench::DecodedMovie decoded = vovirido::bench::decode_movie(plain_movie);
  const vovirido::bench::DecodedMovie strip_size = vovirido::bench::decode_movie(strip_movie, false);
  const std::vector<vovirido::ffmpeg::FramePtr> padded =
      vovirido::bench::padded_frames(decoded, strip_size.width, strip_size.height);
  std::printf("  the encoder's floor, libx264 alone on the plain movie's %zu frames (%dx%d) and on the same padded "
              "with white to %dx%d:\n",
              decoded.frames.size(), decoded.width, decoded.height, strip_size.width, strip_size.height);
  for (const int threads : {1, 0}) {
    const auto [alone, taller] = vovirido::bench::best_encode_costs(runs, decoded.frames, padded, decoded.frame_rate, threads);
    const double command_ratio = threads == 1 ? strip_one.cpu / plain_one.cpu : strip.cpu / plain.cpu;
    // x264 sizes its frame and lookahead threads by the frame's rows and the cores it may use.
    const auto thread_text = [](const vovirido::bench::EncodeCost& cost) {
      return std::to_string(cost.threads) + ", lookahead " + std::to_string(cost.lookahead_threads);
    };
    const std::string which = threads == 1 ? std::string("one thread")
                                           : "x264's threads (frame threads " + thread_text(alone) + "; padded " +
                                                 thread_text(taller) + ")";
    std::printf("    %s: %.2f s CPU; padded %.2f s CPU, %.2f times (the command: %.2f times)\n", which.c_str(),
                alone.cpu, taller.cpu, taller.cpu / alone.cpu, command_ratio);
  }
  std::fflush(stdout);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path commands = argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path().parent_path() / "src";
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const fs::path folder = (argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path()) / "command_bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string measure = (commands / "vovirido-measure").string();
  const std::string movie = (commands / "vovirido-movie").string();

  if (argc > 4 && std::string(argv[4]) == "strip") {
    const std::vector<std::string> inputs(argv + 5, argv + argc);
    if (inputs.empty()) {
      std::fprintf(stderr, "strip: give the trial files\n");
      return 1;
    }
    std::string label = std::to_string(inputs.size()) + " trial file" + (inputs.size() > 1 ? "s" : "");
    strip_costs(runs, movie, inputs, folder, label);
    fs::remove_all(folder);
    return 0;
  }
  const fs::path svc = folder / "large.svc";
  vovirido::bench::generate_svc(svc.string(), 60'000'000);
  const ChildCost table = best_of(runs, {measure, "--per", "sample", "-o", (folder / "samples.csv").string(), svc.string()});
  std::printf("vovirido-measure --per sample, 60 MB SVC: %.2f s CPU, %.2f s wall, peak %.0f MB\n", table.cpu,
              table.wall, table.peak_bytes / 1e6);
  if (argc > 4 && std::string(argv[4]) == "measure") {
    fs::remove_all(folder);
    return 0;
  }

  const fs::path scribble = folder / "scribble.svc";
  write_scribble_svc(scribble, 60);
  strip_costs(runs, movie, {scribble.string()}, folder, "60 s scribble");

  const std::string out = (folder / "movie.mp4").string();
  constexpr long kPoints = 2'000'000;
  const fs::path points = folder / "points.csv";
  write_point_file(points, kPoints);
  const ChildCost long_movie = best_of(runs, {movie, "-q", "-o", out, "--speedup-factor", "100", points.string()});
  std::printf("vovirido-movie, 2,000,000-row point file: peak %.1f MB, %.1f bytes per point\n", long_movie.peak_bytes / 1e6,
              long_movie.peak_bytes / static_cast<double>(kPoints));
  fs::remove_all(folder);
  return 0;
}
