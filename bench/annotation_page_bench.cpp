// The annotation page (--annotate) of a 100,000-sample trial with 2,000 segments, in headless
// Chromium where it is installed: the time from the start of loading to the first picture (as
// the page measures it), and the time each step of a drag on a bar's edge takes to update the
// tracks and the picture's rings (median, 95th percentile and longest of 200 steps), with the
// whole trial in view and zoomed in to 50 labelled bars.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/movie_plotter.h"

namespace vovirido {
namespace {

// 100,000 samples at 200 Hz last 500 s. The drag script falls back on segment 1000 of the list, so
// the segment count has to stay above 1,000.
constexpr int kSamples = 100'000;
constexpr int kSegments = 2'000;

// A point file of handwriting-like scribble at 200 Hz, the pen in the air for about a fifth
// of the time.
void write_scribble(const std::filesystem::path& path) {
  std::ofstream out(path);
  out << "x,y,pressure,time,on_paper\n";
  for (int k = 0; k < kSamples; ++k) {
    const double t = k / 200.0;
    const double x = 400 * std::sin(2 * std::numbers::pi * t / 37) + 60 * std::cos(2 * std::numbers::pi * t * 3.1);
    const double y = 320 * std::sin(2 * std::numbers::pi * t / 23) + 40 * std::sin(2 * std::numbers::pi * t * 2.3);
    // The raw value swings from 10 to 130. Taking off 30 and stopping at 0 writes 0 to 100, so
    // on_paper is 1 exactly where the written pressure was above 0 before rounding.
    const double pressure = 70 + 60 * std::sin(2 * std::numbers::pi * t * 0.7);
    out << x << ',' << y << ',' << std::max(0.0, pressure - 30) << ',' << t << ',' << (pressure > 30 ? 1 : 0) << '\n';
  }
}

// The progress hooks do nothing, so plot() draws no bar among the benchmark's results.
class QuietPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void init_progress_bar() override {}
  void update_progress_bar(double) override {}
};

// The process id keeps two runs at the same time out of each other's files. The path is worked out
// once; creating the folder again on later calls does no harm.
std::filesystem::path folder() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vovirido_bench_annotation_" + std::to_string(getpid()));
  std::filesystem::create_directories(path);
  return path;
}

// The page, with 2,000 segments of 50 samples each.
std::filesystem::path annotation_page() {
  const std::filesystem::path segments = folder() / "segments.csv";
  {
    // The inner block closes this stream, so the rows are on disk before the plotter reads them.
    std::ofstream out(segments);
    out << "file,level,label,start,end\n";
    // Ends are inclusive: segment 0 runs from 0 to 0.245 s (sample 49) and segment 1 starts at
    // 0.25 s (sample 50). Times reach 499.995, just within the stream's default six significant
    // digits; from 1,000 s on they would be rounded. The level "letter" is also the one the drag
    // script asks for.
    const int per = kSamples / kSegments;
    for (int k = 0; k < kSegments; ++k)
      out << "scribble.csv,letter,s" << k << ',' << (k * per) / 200.0 << ',' << (k * per + per - 1) / 200.0 << '\n';
  }
  const std::filesystem::path page = folder() / "annotate.html";
  MovieSettings settings{.titles = std::vector<std::string>{"Trial"}};
  settings.annotate = true;
  settings.segments = segments.string();
  write_scribble(folder() / "scribble.csv");
  QuietPlotter plotter({(folder() / "scribble.csv").string()}, page.string(), settings);
  plotter.plot();
  return page;
}

// Drags the right edge of the segment in the middle of the view 200 steps, timing each.
constexpr const char* kDrag = R"js(
<script>
// Run at once, before the page's load ends the headless run (virtual time would stop the clock).
(() => {
  const vo = window.vovirido, tracks = document.getElementById('tracks');
  function dragTimes(zoom) {
    for (let k = 0; k < zoom; k++) tracks.dispatchEvent(new WheelEvent('wheel', { deltaY: -1, clientX: tracks.getBoundingClientRect().left + 500, bubbles: true, cancelable: true }));
    const list = vo.segments();
    const box = tracks.getBoundingClientRect();
    let s = list.find((s) => vo.trackPoint('letter', s.end).x >= box.left + 500) || list[1000];
    const at = vo.trackPoint('letter', s.end);
    const send = (type, x) => tracks.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: at.y, pointerId: 1, button: 0, buttons: 1, bubbles: true }));
    send('pointerdown', at.x);
    const times = [];
    for (let k = 1; k <= 200; k++) {
      const before = performance.now();
      send('pointermove', at.x + (k % 40) - 20);
      tracks.getContext('2d').getImageData(0, 0, 1, 1);  // the drawing done, not only asked for
      times.push(performance.now() - before);
    }
    send('pointercancel', at.x);
    times.sort((a, b) => a - b);
    return [times[100], times[190], times[199]];
  }
  const whole = dragTimes(0);
  const zoomed = dragTimes(22);  // 1.2^22: about 55 of the 2,000 bars in view
  const pre = document.createElement('pre');
  pre.id = 'result';
  pre.textContent = JSON.stringify({ whole: whole, zoomed: zoomed, segments: window.vovirido.segments().length });
  document.body.appendChild(pre);
})();
</script>
)js";

// Loads the page in a fresh browser profile and returns the DOM as it stands afterwards, which is
// how figures written by the page's scripts get back here. A failed run gives an empty string, in
// which the callers' patterns find nothing.
std::string chromium(const std::filesystem::path& page, const std::string& profile) {
  const std::filesystem::path dom = folder() / "dom.html";
  // Chromium refuses to start as root with its sandbox on.
  const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
  const std::string command = "/usr/bin/chromium --headless" + sandbox +
                              " --disable-gpu --no-first-run --proxy-server=127.0.0.1:9 --window-size=1200,900"
                              " --host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir='" +
                              (folder() / profile).string() + "' --dump-dom 'file://" + page.string() + "' >'" +
                              dom.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  std::ifstream in(dom);
  std::stringstream text;
  text << in.rdbuf();
  // Without the old profile, the next run cannot gain from its caches.
  std::filesystem::remove_all(folder() / profile);
  return text.str();
}

// The pattern needs one group around the number. No match gives -1, which cannot be mistaken for a
// measured time.
double number_after(const std::string& html, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(html, match, std::regex(pattern)) ? std::stod(match[1].str()) : -1;
}

void BM_AnnotationPageFirstPictureInChromium(benchmark::State& state) {
  if (access("/usr/bin/chromium", X_OK) != 0) return state.SkipWithError("Chromium is not installed");
  // Made before the loop, so writing the page is not part of the benchmark's own time.
  const std::filesystem::path page = annotation_page();
  std::vector<double> times;
  for (auto _ : state) times.push_back(number_after(chromium(page, "first"), "data-first-frame-ms=\"([0-9.]+)\""));
  // The middle of the sorted times is the median: with three runs, index 3 / 2 = 1.
  std::sort(times.begin(), times.end());
  state.counters["first_picture_ms"] = times[times.size() / 2];
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(page));
}
// Each iteration starts a whole browser, so the count is fixed rather than left to the library.
BENCHMARK(BM_AnnotationPageFirstPictureInChromium)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnnotationPageDragInChromium(benchmark::State& state) {
  if (access("/usr/bin/chromium", X_OK) != 0) return state.SkipWithError("Chromium is not installed");
  const std::filesystem::path page = annotation_page();
  std::ifstream in(page);
  std::stringstream text;
  text << in.rdbuf();
  std::string html = text.str();
  // Placed last in the body, the script runs after the page's own inline scripts, whose
  // window.vovirido it uses at once.
  html.insert(html.rfind("</body>"), kDrag);
  const std::filesystem::path driven = folder() / "drag.html";
  // The temporary stream closes at the end of this statement, so Chromium finds the file complete.
  std::ofstream(driven) << html;
  std::string dom;
  for (auto _ : state) dom = chromium(driven, "drag");
  // The three groups are the script's sorted times at indices 100, 190 and 199 of 200.
  const std::string numbers = "\\[([0-9.]+),([0-9.]+),([0-9.]+)\\]";
  std::smatch match;
  // The dumped DOM also holds the script's source, but there the key has no quotes, so only the
  // JSON result matches. Without a result these counters are left out.
  if (std::regex_search(dom, match, std::regex("\"whole\":" + numbers))) {
    state.counters["whole_median_ms"] = std::stod(match[1].str());
    state.counters["whole_p95_ms"] = std::stod(match[2].str());
    state.counters["whole_max_ms"] = std::stod(match[3].str());
  }
  if (std::regex_search(dom, match, std::regex("\"zoomed\":" + numbers))) {
    state.counters["zoomed_median_ms"] = std::stod(match[1].str());
    state.counters["zoomed_p95_ms"] = std::stod(match[2].str());
    state.counters["zoomed_max_ms"] = std::stod(match[3].str());
  }
  // Read back from the page: 2,000 shows that it loaded every segment, -1 that the script left no
  // result.
  state.counters["segments"] = number_after(dom, "\"segments\":([0-9]+)");
}
// One run is enough, as the script itself times 200 steps in each view.
BENCHMARK(BM_AnnotationPageDragInChromium)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vovirido

BENCHMARK_MAIN();
