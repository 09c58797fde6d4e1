// Loading speed of device recordings: SVC, tablet exports, mapped tables and InkML.
//
// Generates one large file per format (default 100 MB; InkML as large), reads each with the
// recording reader and reports MB/s of CPU time (user + system, so other work on the machine
// counts little) and of wall time.
//
// Usage: recording_bench [megabytes] [directory for the generated files]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench_recordings.h"
#include "readers/recording_reader.h"

namespace {

using vovirido::ImportOptions;
using vovirido::bench::cpu_seconds;
using vovirido::bench::generate;
using vovirido::bench::noise;

// Times one read of a finished file. The file size is taken before either clock starts, and the
// CPU interval encloses the wall interval. The trial stays alive until after the printout, so
// freeing its samples is not counted. Both speeds divide the size by their own time.
void measure(const char* name, const std::string& path, const char* format, const ImportOptions& options) {
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  const double cpu_start = cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  const vovirido::RecordedTrial trial = vovirido::read_recording(path, format, options);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const double cpu = cpu_seconds() - cpu_start;
  std::printf("%-12s %8.1f MB %10zu samples  %7.1f MB/s CPU (%.2f s)  %7.1f MB/s wall\n", name, megabytes,
              trial.samples.size(), megabytes / cpu, cpu, megabytes / wall);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uintmax_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
  const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  // Decimal megabytes, matching the division by 1e6 in measure: the default 100 gives a target of
  // 100,000,000 bytes per file.
  const std::uintmax_t bytes = megabytes * 1000 * 1000;

  const std::string svc = (folder / "bench_recording.svc").string();
  vovirido::bench::generate_svc(svc, bytes);
  const std::string tablet = (folder / "bench_recording_tablet.csv").string();
  generate(tablet, bytes, "EventType;T;X;Y;P;Altitude;Azimuth;Distance\n", "", [&](std::size_t i, char* line) {
    // Every ninth row, starting with row 0, has event type 3 and distance 5; the others have 1 and
    // 0. Row 9 therefore begins "3;8036;". The callback returns the length snprintf reports, so a
    // row has to fit in the 256 bytes given here.
    return std::snprintf(line, 256, "%d;%zu;%.3f;%.3f;%.4f;%u;%u;%u\n", i % 9 ? 1 : 3, 8000 + i * 4,
                         (noise(i) % 100000) / 100.0, (noise(i + 1) % 100000) / 100.0, (noise(i + 2) % 10000) / 10000.0,
                         noise(i) % 90, noise(i) % 360, i % 9 ? 0 : 5);
  });
  const std::string table = (folder / "bench_recording_table.csv").string();
  generate(table, bytes, "stamp,px,py,force,state\n", "", [&](std::size_t i, char* line) {
    // Rows are 0.005 apart in stamp, so row 200 has 1.0000. Rows whose index divides by 5 say
    // "up", the rest "down".
    return std::snprintf(line, 256, "%.4f,%.3f,%.3f,%u,%s\n", static_cast<double>(i) * 0.005,
                         (noise(i) % 100000) / 100.0, (noise(i + 1) % 100000) / 100.0, noise(i + 2) % 1024,
                         i % 5 ? "down" : "up");
  });
  const std::string inkml = (folder / "bench_recording.inkml").string();
  generate(inkml, bytes,
           "<ink xmlns=\"http://www.w3.org/2003/InkML\"><traceFormat><channel name=\"X\"/><channel name=\"Y\"/>"
           "<channel name=\"F\"/><channel name=\"T\"/></traceFormat>\n",
           "</trace></ink>\n", [&](std::size_t i, char* line) {
             // Each 200th sample starts a trace with absolute values and closes the one before.
             // Sample 0 has none to close, and the last trace is closed by the footer text passed
             // above.
             if (i % 200 == 0) {
               return std::snprintf(line, 256, "%s<trace>%u %u %u %zu", i ? "</trace>\n" : "", noise(i) % 30000,
                                    noise(i + 1) % 20000, noise(i + 2) % 1024, i * 8);
             }
             // The quote marks a difference from the previous sample. The cast to int comes before
             // the subtraction so that it can go negative: a remainder of 3 gives -7. The time
             // step of 8 agrees with i * 8 at the next trace start: sample 199 reaches 1592,
             // sample 200 states 1600.
             return std::snprintf(line, 256, ", '%d '%d '%d '8", static_cast<int>(noise(i) % 21) - 10,
                                  static_cast<int>(noise(i + 1) % 21) - 10, static_cast<int>(noise(i + 2) % 41) - 20);
           });

  measure("svc", svc, "svc", {});
  measure("tablet-csv", tablet, "tablet-csv", {});
  // These names must match the header line written to the table file, and "down" the text in its
  // state column.
  ImportOptions mapped{.columns = vovirido::ColumnMapping{.x = "px", .y = "py", .pressure = "force", .time = "stamp",
                                                          .pen = "state"},
                       .pen_down = {"down"}};
  measure("table", table, "table", mapped);
  measure("inkml", inkml, "inkml", {});
  for (const std::string& path : {svc, tablet, table, inkml}) std::filesystem::remove(path);
  return 0;
}
