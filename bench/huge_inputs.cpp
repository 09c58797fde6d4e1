// Huge inputs, each handled in a child process so that its peak memory can be measured alone:
//  - a 1 GB point file of which 1 row in 100 is kept (pen-down), loaded and normalised;
//  - a trial of 10 million points, loaded, normalised and made into a movie;
//  - a point file whose second line is 100 MB long with no line end, through the point-file
//    loader and the raw trajectory reader, which must fail with their usual messages;
//  - a row of 10^8 commas and a header of 5*10^7 columns, which must be refused before they
//    are held in memory.
// Prints the time and the peak resident memory of each.
//
//   huge_inputs [folder for the generated files, default: the system's temporary folder]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "commonio/trajectory.h"
#include "engine/api/movie_plotter.h"
#include "engine/video/ffmpeg_log.h"

namespace {

namespace fs = std::filesystem;
using vovirido::MoviePlotter;

// Writes rows until the file reaches `bytes`; row i is kept when keep(i).
void write_point_file(const fs::path& path, long long bytes_or_rows, bool count_rows, int keep_one_in) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path.string());
  std::fputs("x,y,pressure,time,on_paper\n", out);
  long long written = 0;
  for (long long i = 0; count_rows ? i < bytes_or_rows : written < bytes_or_rows; ++i) {
    const int kept = i % keep_one_in == 0 ? 1 : 0;
    // Handwriting-like numbers: two decimals, a millisecond clock.
    written += std::fprintf(out, "%.2f,%.2f,%lld,%.3f,%d\n", 100 + (i % 9973) * 0.37, 50 + (i % 7919) * 0.21,
                            20 + i % 200, i * 0.001, kept);
  }
  std::fclose(out);
}

void write_long_line(const fs::path& path, std::size_t bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fputs("x,y,pressure,time\n", out);
  std::string chunk(1 << 20, '7');
  for (std::size_t done = 0; done < bytes; done += chunk.size()) std::fwrite(chunk.data(), 1, chunk.size(), out);
  std::fclose(out);  // no line end
}

// A file of `fields` empty fields on one line: as its header, or as the row after a header.
void write_wide_line(const fs::path& path, std::size_t fields, bool as_header) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!as_header) std::fputs("x,y,pressure,time\n", out);
  std::string chunk(1 << 20, ',');
  for (std::size_t done = 1; done < fields; done += chunk.size()) {
    std::fwrite(chunk.data(), 1, std::min(chunk.size(), fields - done), out);
  }
  std::fputs("\n", out);
  std::fclose(out);
}

// Settings for a small picture, so the movie's time goes to the dots, not to the encoder.
vovirido::MovieSettings small_picture() {
  vovirido::MovieSettings settings;
  settings.plot_area_max_size = {1.5, 1.0};
  settings.end_of_dataset_delay = 0;
  settings.speedup_factor = 20;  // 10,000 s of writing in 10,000 frames
  return settings;
}

class QuietPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void init_progress_bar() override {}
  void update_progress_bar(double) override {}
};

// Runs `work` in a child process; prints what it returns, its time and its peak memory.
void measure(const std::string& name, const std::function<std::string()>& work) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::string outcome;
    try {
      outcome = work();
    } catch (const std::exception& failure) {
      std::string message = failure.what();
      if (message.size() > 160) message = message.substr(0, 160) + "… (" + std::to_string(message.size()) + " bytes)";
      outcome = "failed: " + message;
    }
    std::printf("%-52s %s\n", name.c_str(), outcome.c_str());
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-52s %.1f s, peak RSS %.0f MB%s\n", "", seconds, usage.ru_maxrss / 1024.0,
              WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  (child did not exit cleanly)");
}

std::string mb(const fs::path& path) { return std::to_string(fs::file_size(path) >> 20) + " MB"; }

}  // namespace

int main(int argc, char** argv) {
  vovirido::configure_ffmpeg_logging();
  const fs::path folder = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) / "vovirido-huge-inputs";
  fs::create_directories(folder);
  const fs::path big = folder / "one_gigabyte.csv";
  const fs::path many = folder / "ten_million_points.csv";
  const fs::path long_line = folder / "long_line.csv";

  std::printf("Generating the files in %s ...\n", folder.c_str());
  write_point_file(big, 1LL << 30, false, 100);
  write_point_file(many, 10'000'000, true, 1);
  write_long_line(long_line, 100u << 20);
  measure("baseline: an engine of one point", [] {
    MoviePlotter engine({vovirido::TrialPoints{{0, 0, 10, 0}}}, "unused.mp4");
    return std::to_string(engine.datasets()[0].size()) + " point";
  });

  measure("1 GB point file (" + mb(big) + "), 1 row in 100 kept", [&] {
    MoviePlotter engine({big.string()}, "unused.mp4");
    return std::to_string(engine.points_loaded()[0]) + " points loaded and normalised";
  });

  measure("10 million points (" + mb(many) + "): load", [&] {
    MoviePlotter engine({many.string()}, "unused.mp4");
    return std::to_string(engine.points_loaded()[0]) + " points loaded and normalised";
  });

  measure("10 million points: load and make the movie", [&] {
    QuietPlotter engine({many.string()}, (folder / "ten_million_points.mp4").string(), small_picture());
    engine.plot();
    return std::to_string(engine.plt_total_n_frames() + 1) + " frames, " + mb(folder / "ten_million_points.mp4");
  });

  measure("100 MB line without line end: point-file loader", [&] {
    MoviePlotter engine({long_line.string()}, "unused.mp4");
    return std::string("loaded?!");
  });

  measure("100 MB line without line end: trajectory reader", [&] {
    return std::to_string(vovirido::load_trajectory(long_line).size()) + " points?!";
  });

  const fs::path wide_row = folder / "wide_row.csv";
  const fs::path wide_header = folder / "wide_header.csv";
  write_wide_line(wide_row, 100'000'000, false);
  write_wide_line(wide_header, 50'000'000, true);
  for (const auto& [name, path] : {std::pair{"row of 10^8 fields: point-file loader", wide_row},
                                   std::pair{"header of 5*10^7 columns: point-file loader", wide_header}}) {
    measure(name, [&] {
      MoviePlotter engine({path.string()}, "unused.mp4");
      return std::string("loaded?!");
    });
  }

  fs::remove_all(folder);
  return 0;
}
