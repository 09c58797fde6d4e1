#pragma once
// Shared by the worker and progress-dialog tests: a Qt application for the offscreen
// platform, and small point files in a temporary folder that make short real movies.

#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "ui/qt_application.h"
#include "settings/movie_settings.h"

namespace vovirido::testing {

// A trial of `samples` points on a slanted line, one sample every 0.05 s, full pressure.
inline void write_point_file(const std::string& path, int samples) {
  std::ofstream out(path);
  out << "x,y,pressure,time\n";
  for (int i = 0; i < samples; ++i) out << i << ',' << (i % 7) << ",80," << i * 0.05 << '\n';
}

// Settings for a tiny, quick movie.
inline MovieSettings small_movie_config() {
  MovieSettings config;
  config.fps = 10;
  config.plot_area_max_size = {1.0, 1.0};
  config.end_of_dataset_delay = 0.2;
  config.inter_dataset_delay = 0.1;
  return config;
}

inline std::string path_in(const QTemporaryDir& dir, const char* name) {
  return dir.filePath(name).toStdString();
}

}  // namespace vovirido::testing
