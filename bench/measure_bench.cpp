// Measuring speed: --per trial, stroke and sample over one large SVC recording (MB/s of CPU time, the table
// counted as it is written and not kept), and a study of many small trials with a trials.csv (wall and CPU
// seconds for the whole table). command_bench times the command itself, writing its file.
//
// Usage: measure_bench [megabytes, default 60] [small trials, default 1000] [directory]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>

#include "bench_recordings.h"
#include "measures/csv_table_sink.h"
#include "measures/measure_run.h"

namespace {

using namespace vovirido;
using vovirido::bench::cpu_seconds;

struct Timing {
  double cpu = 0, wall = 0;
  std::size_t bytes_written = 0;
};

// Takes the table as a file would, counting its bytes without holding them: a string of the
// whole table would cost its own growth (a table per sample is some 190 MB).
class CountingBuffer : public std::streambuf {
 public:
  std::size_t bytes() const { return bytes_; }

 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override {
    bytes_ += static_cast<std::size_t>(count);
    return count;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes_;
    return traits_type::not_eof(c);
  }

 private:
  std::size_t bytes_ = 0;
};

Timing time_run(const measures::MeasureRequest& request) {
  CountingBuffer counted;
  std::ostream table(&counted);
  const double cpu_start = cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  std::vector<std::string> failures;
  {
    measures::CsvTableSink sink(table);  // writes the last of the table when it ends
    failures = measures::run_measures(request, sink);
  }
  Timing t{cpu_seconds() - cpu_start,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count(), counted.bytes()};
  if (!failures.empty()) std::fprintf(stderr, "failed: %s\n", failures.front().c_str());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uintmax_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 60;
  const std::size_t small_trials = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
  const std::filesystem::path folder =
      (argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path()) / "measure_bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  const std::string svc = (folder / "large.svc").string();
  bench::generate_svc(svc, megabytes * 1000 * 1000);
  const double size = static_cast<double>(std::filesystem::file_size(svc)) / 1e6;
  for (measures::Per per : {measures::Per::kTrial, measures::Per::kStroke, measures::Per::kSample}) {
    const measures::MeasureRequest request{.per = per, .groups = {{.files = {svc}}}};
    const Timing t = time_run(request);
    std::printf("--per %-6s %6.1f MB SVC: %7.1f MB/s CPU (%.2f s CPU, %.2f s wall, %zu bytes of table)\n",
                measures::to_string(per).c_str(), size, size / t.cpu, t.cpu, t.wall, t.bytes_written);
  }

  // Small trials: 3 s each at 200 Hz (600 samples, a lift every 7th), a row each in trials.csv.
  std::ofstream titles(folder / "trials.csv");
  titles << "traj_file_name,participant,task\n";
  measures::TrialGroup group;
  std::uintmax_t small_bytes = 0;
  for (std::size_t i = 0; i < small_trials; ++i) {
    const std::string name = "t" + std::to_string(i) + ".svc";
    bench::generate_svc((folder / name).string(), 600 * 36);
    small_bytes += std::filesystem::file_size(folder / name);
    titles << name << ",P" << i % 40 << ",task" << i % 25 << '\n';
    group.files.push_back((folder / name).string());
  }
  titles.close();
  const measures::MeasureRequest study{.groups = {group}};
  const Timing t = time_run(study);
  std::printf("study of %zu small trials (%.1f MB): %.2f s wall, %.2f s CPU\n", small_trials,
              static_cast<double>(small_bytes) / 1e6, t.wall, t.cpu);
  std::filesystem::remove_all(folder);
}
