// The dialog's live picture: one setting changed, the trial's finished picture and the movie's
// figures worked out anew, and the picture turned into the QImage the pane shows. The pane
// must follow a change within 100 ms for a 10,000-point trial and 150 ms for 100,000 points.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "engine/api/movie_preview.h"

namespace vovirido {
namespace {

// A point file of handwriting-like scribble sampled at 200 Hz, pressure swelling and fading.
std::string scribble_file(int n_points) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vovirido_preview_bench_" + std::to_string(n_points) + ".csv");
  std::ofstream out(path);
  out << "x,y,pressure,time\n";
  for (int k = 0; k < n_points; ++k) {
    const double t = k / 200.0;
    out << 400 * std::sin(2 * std::numbers::pi * t / 37) + 60 * std::cos(2 * std::numbers::pi * t * 3.1) << ','
        << 320 * std::sin(2 * std::numbers::pi * t / 23) + 40 * std::sin(2 * std::numbers::pi * t * 2.3) << ','
        << 70 + 60 * std::sin(2 * std::numbers::pi * t * 0.7) << ',' << t << '\n';
  }
  return path.string();
}

void show(const MoviePreview& preview) {
  const RgbImage& picture = preview.picture;
  QImage image =
      QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
  benchmark::DoNotOptimize(image.bits());
}

// A picture setting changes each time, as the pane's previewer sees it: the trial is read
// once and only prepared and drawn again. The pane's budget is 150 ms for 100,000 points.
void BM_PreviewUpdate(benchmark::State& state) {
  const std::string file = scribble_file(static_cast<int>(state.range(0)));
  MovieSettings settings{.titles = std::vector<std::string>{"Trial #1"}};
  MoviePreviewer previewer;
  show(previewer.preview({file}, 0, settings));  // the pane's first picture reads the file
  int dot_size = 5;
  for (auto _ : state) {
    settings.point_size = dot_size = dot_size % 30 + 1;
    show(previewer.preview({file}, 0, settings));
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_PreviewUpdate)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// Many dots are painted on several threads: the CPU of all of them, against the wall time above.
BENCHMARK(BM_PreviewUpdate)->Arg(100'000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The first picture of a trial, or one after its reading options changed: the file is read.
void BM_PreviewFirstPicture(benchmark::State& state) {
  const std::string file = scribble_file(static_cast<int>(state.range(0)));
  MovieSettings settings{.titles = std::vector<std::string>{"Trial #1"}};
  int dot_size = 5;
  for (auto _ : state) {
    settings.point_size = dot_size = dot_size % 30 + 1;
    show(preview_movie({file}, 0, settings));
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_PreviewFirstPicture)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vovirido

BENCHMARK_MAIN();
