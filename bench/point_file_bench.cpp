// Loading speed and memory of point files.
//
// Generates a large point file (default 160 MB), then loads it in fresh child processes:
// the point-file loader alone, and a whole engine construction (loading + normalisation).
// Reports MB/s, points/s and the peak resident memory of each child, for a file whose rows
// are all kept and for the same size of file where only every fourth row is kept, so the
// memory can be compared with the points kept.
//
// Usage: point_file_bench [megabytes] [directory for the generated files]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/api/movie_plotter.h"

namespace {

using vovirido::TrialPoints;
using vovirido::MoviePlotter;

class Loader : public MoviePlotter {
 public:
  Loader() : MoviePlotter({TrialPoints{{0, 0, 1, 0}}}, "unused.mp4") {}
  using MoviePlotter::_load_points_from_csv;
};

struct Generated {
  std::uintmax_t bytes = 0;
  std::size_t rows = 0;
  std::size_t kept = 0;
};

// A pen recording: six columns with values of typical lengths. With keep_every > 1 only
// every keep_every-th row is on paper.
Generated generate(const std::string& path, std::uintmax_t target_bytes, int keep_every) {
  std::ofstream out(path, std::ios::binary);
  out << "x,y,pressure,time,on_paper,char_num\n";
  Generated g;
  char line[128];
  std::uint64_t state = 12345;
  std::uintmax_t written = 0;
  while (written < target_bytes) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double x = 100 + static_cast<double>(state >> 40) / 4096.0;
    const double y = -50 + static_cast<double>((state >> 16) & 0xFFFFFF) / 8192.0;
    const int pressure = static_cast<int>((state >> 8) & 1023);
    const double time = static_cast<double>(g.rows) * 0.005;
    const bool on_paper = g.rows % keep_every == 0;
    const int n = std::snprintf(line, sizeof line, "%.4f,%.4f,%d,%.6f,%d,%d\n", x, y, pressure, time,
                                on_paper ? 1 : 0, static_cast<int>(g.rows / 500 % 9) + 1);
    out.write(line, n);
    written += static_cast<std::uintmax_t>(n);
    ++g.rows;
    if (on_paper) ++g.kept;
  }
  out.close();
  g.bytes = std::filesystem::file_size(path);
  return g;
}

struct Measurement {
  double seconds = 0;      // wall clock
  double cpu_seconds = 0;  // user + system: what the load costs when other work shares the cores
  long peak_kib = 0;
  std::size_t points = 0;
};

double cpu_seconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the load in a fresh child so its peak memory is its own.
template <typename Load>
Measurement in_child(Load load) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Measurement m;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    m.points = load();
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    m.cpu_seconds = cpu_seconds(after) - cpu_seconds(before);
    m.peak_kib = after.ru_maxrss;
    if (write(fds[1], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  Measurement m;
  if (read(fds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) std::exit(4);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return m;
}

long baseline_peak_kib() {
  return in_child([] {
           Loader loader;
           return std::size_t{0};
         }).peak_kib;
}

void report(const char* what, const Generated& g, const Measurement& wall, const Measurement& cpu, long baseline_kib) {
  const double mb = static_cast<double>(g.bytes) / 1e6;
  const double points_mb = static_cast<double>(wall.points) * sizeof(vovirido::Point) / 1e6;
  std::printf("%s:\n  wall %.2f s: %.1f MB/s, %.2f M rows/s, %.2f M points/s\n", what, wall.seconds, mb / wall.seconds,
              static_cast<double>(g.rows) / wall.seconds / 1e6, static_cast<double>(wall.points) / wall.seconds / 1e6);
  std::printf("  cpu  %.2f s: %.1f MB/s, %.2f M rows/s, %.2f M points/s\n", cpu.cpu_seconds, mb / cpu.cpu_seconds,
              static_cast<double>(g.rows) / cpu.cpu_seconds / 1e6,
              static_cast<double>(cpu.points) / cpu.cpu_seconds / 1e6);
  std::printf("  peak memory %.1f MB above a tiny engine's process; the %zu points kept take %.1f MB\n",
              static_cast<double>(wall.peak_kib - baseline_kib) * 1024 / 1e6, wall.points, points_mb);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uintmax_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 160;
  const std::filesystem::path dir =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "vovirido_point_file_bench";
  std::filesystem::create_directories(dir);
  const long baseline_kib = baseline_peak_kib();
  std::printf("baseline peak of a process with a tiny engine: %.1f MB\n", static_cast<double>(baseline_kib) / 1024.0);

  for (const int keep_every : {1, 4}) {
    const std::string path = (dir / ("points_keep_1_in_" + std::to_string(keep_every) + ".csv")).string();
    const Generated g = generate(path, megabytes * 1000 * 1000, keep_every);
    std::printf("\n%s: %.1f MB, %zu rows, %zu kept\n", path.c_str(), static_cast<double>(g.bytes) / 1e6, g.rows,
                g.kept);
    // Best of three by wall clock and by processor time, each.
    Measurement load_wall, load_cpu, construct_wall, construct_cpu;
    for (int run = 0; run < 3; ++run) {
      const Measurement load = in_child([&] {
        Loader loader;
        return loader._load_points_from_csv(path).size();
      });
      const Measurement construct = in_child([&] {
        MoviePlotter plotter({path}, "unused.mp4");
        return plotter.datasets()[0].size();
      });
      if (run == 0 || load.seconds < load_wall.seconds) load_wall = load;
      if (run == 0 || load.cpu_seconds < load_cpu.cpu_seconds) load_cpu = load;
      if (run == 0 || construct.seconds < construct_wall.seconds) construct_wall = construct;
      if (run == 0 || construct.cpu_seconds < construct_cpu.cpu_seconds) construct_cpu = construct;
    }
    report("load point file", g, load_wall, load_cpu, baseline_kib);
    report("construct engine (load + normalise)", g, construct_wall, construct_cpu, baseline_kib);
    std::filesystem::remove(path);
  }
  return 0;
}
