// Loading speed of the recordings of collections and apps: HandSpy and IAM-OnDB XML, Curious
// drawing exports, SVC2004 signatures, UCI spirals, BDALab JSON (samples and pointer events)
// and ioHub HDF5 files.
//
// Generates one large file per format (default 50 MB), reads each with the recording reader
// and reports MB/s of CPU time (user + system) and of wall time.
//
// Usage: more_formats_bench [megabytes] [directory for the generated files]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_recordings.h"
#include "readers/iohub_file_writer.h"
#include "readers/recording_reader.h"

namespace {

using vovirido::bench::cpu_seconds;
using vovirido::bench::generate;
using vovirido::bench::noise;

// Sizes the file first, so that lookup stays outside the timers, then divides the megabytes by the
// CPU and wall seconds of a single read. The file must be completely written before the call.
void measure(const char* name, const std::string& path, const char* format) {
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  // The CPU clock starts before the wall clock and is read after it, so the CPU figure also covers
  // the few clock calls in between.
  const double cpu_start = cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  // The trial lives until the function returns: its sample count goes into the report, and freeing
  // it is not timed.
  const vovirido::RecordedTrial trial = vovirido::read_recording(path, format, {});
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const double cpu = cpu_seconds() - cpu_start;
  std::printf("%-12s %8.1f MB %10zu samples  %7.1f MB/s CPU (%.2f s)  %7.1f MB/s wall\n", name, megabytes,
              trial.samples.size(), megabytes / cpu, cpu, megabytes / wall);
}

// A JSON object of parallel series of `count` numbers each, made by value(series, i).
void write_json_series(const std::string& path, const std::string& head, const std::string& tail,
                       const std::vector<const char*>& names, std::size_t count,
                       double (*value)(std::size_t series, std::size_t i)) {
  std::ofstream out(path, std::ios::binary);
  out << head;
  // Ten significant digits with sign, point and exponent take at most 17 characters; with the
  // separator and terminator that stays well below 64, so the length snprintf returns is also the
  // number of characters stored.
  char number[64];
  for (std::size_t s = 0; s < names.size(); ++s) {
    // The separator goes in front of every series but the first, so no comma trails the last one.
    // Names are written unescaped and must not contain quotes.
    out << (s ? ",\n" : "") << '"' << names[s] << "\": [";
    for (std::size_t i = 0; i < count; ++i) {
      const int n = std::snprintf(number, sizeof number, "%s%.10g", i ? ", " : "", value(s, i));
      out.write(number, n);
    }
    out << ']';
  }
  // The tail has to close whatever the head opened; this function only balances its own arrays.
  out << tail;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uintmax_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50;
  const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  // Decimal megabytes, matching the 1e6 divisor in measure: 50 gives 50,000,000 bytes.
  const std::uintmax_t bytes = megabytes * 1000 * 1000;

  // Runs of 50 points.
  const std::string handspy = (folder / "bench_handspy.xml").string();
  generate(handspy, bytes, "<protocol code=\"1\"><header/>\n<strokes>\n", "</strokes></protocol>\n",
           [](std::size_t i, char* line) {
             // The break comes before the point, so row 49 closes one run and opens the next,
             // which holds rows 49 to 98. The head opens the first run and the tail closes the
             // last, which keeps the XML balanced wherever the rows stop.
             return std::snprintf(line, 256, "%s<stroke X=\"%u\" Y=\"%u\" Time=\"%zu\"/>\n",
                                  i % 50 == 49 ? "</strokes><strokes>\n" : "", noise(i) % 20000, noise(i + 1) % 20000,
                                  1600000000000 + i * 13);
           });
  const std::string iam = (folder / "bench_iam.xml").string();
  generate(iam, bytes, "<WhiteboardCaptureSession><StrokeSet>\n<Stroke>\n", "</Stroke></StrokeSet></WhiteboardCaptureSession>\n",
           [](std::size_t i, char* line) {
             // Times are in seconds and grow by 0.01 a row, the last digit printed; with fewer
             // decimals neighbouring points would share a time.
             return std::snprintf(line, 256, "%s<Point x=\"%u\" y=\"%u\" time=\"%.2f\"/>\n",
                                  i % 50 == 49 ? "</Stroke><Stroke>\n" : "", noise(i) % 7000, noise(i + 1) % 1500,
                                  1162907401.0 + static_cast<double>(i) * 0.01);
           });
  const std::string curious = (folder / "bench_curious.csv").string();
  generate(curious, bytes, "line_number,x,y,UTC_Timestamp,seconds\n", "", [](std::size_t i, char* line) {
    return std::snprintf(line, 256, "%zu,%.3f,%.3f,%zu,%.3f\n", i / 50, (noise(i) % 100000) / 100.0,
                         (noise(i + 1) % 100000) / 100.0, 1600000000000 + i * 16, static_cast<double>(i) * 0.016);
  });
  const std::string svc2004 = (folder / "bench_svc2004.txt").string();
  generate(svc2004, bytes, "0\n", "", [](std::size_t i, char* line) {
    // The last column is 0 on every seventh row (0, 7, 14) and 1 on the others.
    return std::snprintf(line, 256, "%u %u %zu %d\n", 2000 + noise(i) % 8000, 3000 + noise(i + 1) % 6000,
                         31275775 + i * 10, i % 7 ? 1 : 0);
  });
  const std::string uci = (folder / "bench_uci.txt").string();
  generate(uci, bytes, "X ; Y; Z; Pressure; GripAngle; Timestamp; Test ID\n", "", [](std::size_t i, char* line) {
    return std::snprintf(line, 256, "%u;%u;0;%u;%u;%zu;0\n", noise(i) % 600, noise(i + 1) % 600, noise(i + 2) % 1024,
                         600 + noise(i) % 900, 71928755 + i * 8);
  });
  // About 60 bytes a sample in each JSON layout.
  const std::size_t json_samples = static_cast<std::size_t>(bytes / 60);
  const std::string bdalab = (folder / "bench_bdalab.json").string();
  // The order of the names fixes the numbers in the switch below: series 2 is time and 3 is
  // pen_status. Inserting a name means renumbering the cases.
  write_json_series(bdalab, "{\"meta_data\": {\"samples_count\": 0}, \"data\": {\n", "}}\n",
                    {"x", "y", "time", "pen_status", "azimuth", "tilt", "pressure"}, json_samples,
                    [](std::size_t s, std::size_t i) -> double {
                      switch (s) {
                        case 2: return 1600000000000.0 + static_cast<double>(i) * 7;
                        case 3: return i % 7 ? 1 : 0;
                        default: return (noise(i + s) % 100000) / 100.0;
                      }
                    });
  const std::string pointer = (folder / "bench_pointer.json").string();
  // The tail begins with its own comma because write_json_series puts none after the last series.
  write_json_series(pointer, "{\n", ", \"pointerType\": \"pen\"}\n", {"x", "y", "time", "pressure", "buttons"},
                    json_samples, [](std::size_t s, std::size_t i) -> double {
                      // Here series 3 is pressure, from 0 to 0.999, and series 4 is buttons,
                      // unlike the numbering of the previous layout.
                      switch (s) {
                        case 2: return 15000.0 + static_cast<double>(i) * 16.6;
                        case 3: return (noise(i) % 1000) / 1000.0;
                        case 4: return i % 9 ? 1 : 0;
                        default: return (noise(i + s) % 200000) / 128.0;
                      }
                    });
  // ioHub's rows are binary: the same bytes hold fewer, larger-valued samples.
  const std::string iohub = (folder / "bench_iohub.hdf5").string();
  // The count comes from the size of a row in the file, not of the WintabSample held in memory.
  std::vector<vovirido::testing_files::WintabSample> samples(bytes / sizeof(vovirido::testing_files::WintabRow));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Buttons and pressure test the same i % 9, so samples 0, 9, 18 and so on have no button and
    // no pressure together. Time grows by 0.005 a sample: sample 200 is at 11.
    samples[i] = {.time = 10 + static_cast<double>(i) * 0.005, .x = static_cast<std::int32_t>(noise(i) % 40000),
                  .y = static_cast<std::int32_t>(noise(i + 1) % 30000), .z = 0, .buttons = i % 9 ? 1 : 0,
                  .pressure = i % 9 ? noise(i + 2) % 1024 : 0};
  }
  vovirido::testing_files::write_iohub_file(iohub, samples);

  measure("handspy", handspy, "handspy");
  measure("iam-ondb", iam, "iam-ondb");
  measure("curious", curious, "curious");
  measure("svc2004", svc2004, "svc");
  measure("uci-spiral", uci, "uci-spiral");
  measure("bdalab-json", bdalab, "bdalab-json");
  // Both JSON layouts are read under the same format name; only the label in the report differs.
  measure("pointer-json", pointer, "bdalab-json");
  measure("iohub-hdf5", iohub, "iohub-hdf5");
  // Only the eight generated files are deleted; the folder, which may be the user's own, stays.
  for (const std::string& path : {handspy, iam, curious, svc2004, uci, bdalab, pointer, iohub}) std::filesystem::remove(path);
  return 0;
}
