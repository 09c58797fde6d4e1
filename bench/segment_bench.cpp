// Segments: --per segment over one large SVC recording cut into 10,000 words (and the same
// words each cut into 3 letters), against --per trial over it, in MB/s of CPU time; and the
// agreement of two 10,000-segment files of it, from reading the files to the table; and the
// pictures' preparation of the trial with the ink of its 30,000 letters coloured
// (--segments --show-level letter) against its preparation without them, and the strip's
// band tracks of those segments painted.
//
// Usage: segment_bench [megabytes, default 20] [segments, default 10000] [directory]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/number_text.h"
#include "engine/look/cairo_owners.h"
#include "engine/paint/band_tracks.h"
#include "engine/prepare/prepared_trials.h"
#include "bench_recordings.h"
#include "measures/csv_table_sink.h"
#include "measures/measure_run.h"
#include "measures/segment_agreement.h"
#include "readers/trial_samples.h"

namespace {

using namespace vovirido;
using vovirido::bench::cpu_seconds;

struct Timing {
  double cpu = 0, wall = 0;
};

template <class Work>
Timing timed(const Work& work) {
  const double cpu_start = cpu_seconds();
  const auto wall_start = std::chrono::steady_clock::now();
  work();
  return {cpu_seconds() - cpu_start, std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count()};
}

// `count` words over [first, last], each followed by a gap of a tenth of it; with `letters`, each
// word also cut into 3 letters. `shift` (seconds) moves every boundary.
void write_segments(const std::filesystem::path& path, const std::string& trial, double first, double last,
                    std::size_t count, bool letters, double shift) {
  std::ofstream out(path);
  out << "file,level,label,start,end\n";
  const double span = (last - first) / static_cast<double>(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double start = first + span * static_cast<double>(k) + shift, end = start + span * 0.9;
    out << trial << ",word,w" << k << ',' << shortest_text(start) << ',' << shortest_text(end) << '\n';
    if (!letters) continue;
    for (int l = 0; l < 3; ++l) {
      const double a = start + (end - start) * l / 3, b = start + (end - start) * (l + 1) / 3;
      out << trial << ",letter,l" << l << ',' << shortest_text(a) << ',' << shortest_text(b == end ? b : b - 1e-6) << '\n';
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::uintmax_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20;
  const std::size_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000;
  const std::filesystem::path folder =
      (argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path()) / "segment_bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  const std::string svc = (folder / "large.svc").string();
  bench::generate_svc(svc, megabytes * 1000 * 1000);
  const double size = static_cast<double>(std::filesystem::file_size(svc)) / 1e6;
  const measures::TrialSamples samples = measures::load_trial_samples(svc, {});
  const double first = samples.trial.samples.front().time, last = samples.trial.samples.back().time;
  const std::size_t sample_count = samples.trial.samples.size();

  const auto measure = [&](const measures::MeasureRequest& request) {
    std::ostringstream table;
    measures::CsvTableSink sink(table);
    const std::vector<std::string> failures = measures::run_measures(request, sink);
    if (!failures.empty()) std::fprintf(stderr, "failed: %s\n", failures.front().c_str());
  };
  const Timing trial = timed([&] { measure({.groups = {{.files = {svc}}}}); });
  std::printf("--per trial   %6.1f MB SVC (%zu samples): %7.1f MB/s CPU (%.2f s CPU, %.2f s wall)\n", size,
              sample_count, size / trial.cpu, trial.cpu, trial.wall);
  for (const bool letters : {false, true}) {
    const std::filesystem::path file = folder / (letters ? "letters.csv" : "words.csv");
    write_segments(file, svc, first, last, count, letters, 0);
    const Timing t = timed([&] {
      auto table = std::make_shared<const SegmentTable>(read_segments_file(file));
      measure({.per = measures::Per::kSegment, .groups = {{.files = {svc}}}, .segments = table});
    });
    std::printf("--per segment %6.1f MB SVC, %zu segments: %7.1f MB/s CPU (%.2f s CPU, %.2f s wall), %.0f%% of --per trial\n",
                size, letters ? 4 * count : count, size / t.cpu, t.cpu, t.wall, 100 * trial.cpu / t.cpu);
  }

  // Agreement: the words against the same words 4 ms later.
  write_segments(folder / "a.csv", svc, first, last, count, false, 0);
  write_segments(folder / "b.csv", svc, first, last, count, false, 0.004);
  const Timing agreement = timed([&] {
    const SegmentTable a = read_segments_file(folder / "a.csv"), b = read_segments_file(folder / "b.csv");
    std::ostringstream table;
    measures::CsvTableSink sink(table);
    measures::run_agreement({.groups = {{.files = {svc}}}}, a, b, 20, sink);
    sink.flush();  // the sink gathers the table before writing it
    std::printf("agreement table: %s", table.str().c_str());
  });
  std::printf("agreement of two %zu-segment files: %.3f s wall, %.3f s CPU (reading the files and the trial)\n", count,
              agreement.wall, agreement.cpu);

  // Pictures: the letters' colours on top of preparing the trial.
  const std::string picture = (folder / "picture.png").string();
  const Timing plain = timed([&] { load_and_prepare_trials({svc}, picture, {}); });
  const MovieSettings coloured{.segments = (folder / "letters.csv").string(), .show_level = "letter"};
  std::size_t held = 0;
  const Timing letters = timed([&] {
    const PreparedTrials trials = load_and_prepare_trials({svc}, picture, coloured);
    for (std::uint8_t level : trials.trials.front().view.levels) held += level < kSegmentShadeFloor;
  });
  std::printf("pictures of %zu samples: prepared in %.2f s CPU, with %zu letters coloured in %.2f s CPU "
              "(%.2f s more; %zu samples in a letter)\n",
              sample_count, plain.cpu, 3 * count, letters.cpu, letters.cpu - plain.cpu, held);
  // The strip's band tracks of those 40,000 segments, painted once (a trial's start paints
  // them twice: faint and written).
  MovieSettings with_strip = coloured;
  with_strip.strip = {"speed"};
  const PreparedTrials strip_trials = load_and_prepare_trials({svc}, picture, with_strip);
  const StripLayout& layout = *strip_trials.strip;
  const CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.right + kStripRightColumns, layout.rows));
  const CairoContext cr(cairo_create(surface.get()));
  const PreparedTrial& prepared = strip_trials.trials.front();
  const Timing tracks = timed([&] { paint_band_tracks(cr.get(), prepared, layout, strip_duration(prepared), false, true); });
  std::printf("band tracks of %zu segments on a %d-column time axis: painted in %.3f s CPU\n", 4 * count,
              layout.right - layout.left, tracks.cpu);
  std::filesystem::remove_all(folder);
}
