// Reading one trial file in whichever format it is: point files keep their own reader, device
// recordings go through the readers and give the engine their samples on the surface.
#include "plotter/mplotter/trial_file_loading.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "number_text.h"
#include "engine_errors.h"
#include "readers/points_reader.h"
#include "readers/recording_reader.h"

namespace vovirido {
namespace {

// The median positive step between successive times; 0 without any.
double median_interval(const Dataset& points) {
  std::vector<double> times;
  times.reserve(points.size());
  for (const Point& p : points) times.push_back(p.t);
  return median_positive_step(std::move(times));
}

// A point list given by the caller must hold drawable numbers: a NaN or an infinity would
// turn every normalised position of its trial into NaN.
void check_points_are_finite(const Dataset& points, std::size_t trial) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    const std::pair<std::string_view, double> fields[] = {
        {"x", p.x}, {"y", p.y}, {"z (pressure)", p.z}, {"t (time)", p.t}};
    for (const auto& [name, value] : fields) {
      if (!std::isfinite(value)) {
        throw MoviePlotterError("Trial #" + std::to_string(trial) + ", point #" + std::to_string(i) + ": " +
                                std::string(name) + " is not a finite number (" + shortest_text(value) + ").");
      }
    }
  }
}

}  // namespace

// More than a second between samples is no pen recording in seconds: tablets sample at 100 Hz
// and more. Such times are almost surely milliseconds. A step of exactly one second is left
// alone: hand-made point files count whole seconds.
std::optional<std::string> milliseconds_warning(const std::string& path, double median) {
  if (median <= 1) return std::nullopt;
  return path + ": the median interval between samples is " + shortest_text(median) +
         " s, so its times are probably milliseconds; --time-unit ms reads them as such";
}

LoadedTrialFile trial_from_source(DatasetSource&& source, std::size_t trial, const ImportOptions& options,
                                  double full_ink_pressure) {
  if (const auto* path = std::get_if<std::string>(&source)) return load_trial_file(*path, options, full_ink_pressure);
  Dataset& points = std::get<Dataset>(source);
  if (points.empty()) throw MoviePlotterError("Each dataset must contain at least one Point.");
  check_points_are_finite(points, trial);
  LoadedTrialFile loaded;
  loaded.reading = {"points", points.size(), 0};
  loaded.points = std::move(points);
  return loaded;
}

LoadedTrialFile load_trial_file(const std::string& path, const ImportOptions& options, double full_ink_pressure,
                                bool keep_in_air) {
  const std::string format = detect_format(path, options);
  LoadedTrialFile loaded;
  Dataset& points = loaded.points;
  double median = 0;
  if (format == "points") {
    std::size_t pen_up_rows = 0;
    points = read_point_file(path, options, &pen_up_rows, keep_in_air ? &loaded.in_air : nullptr);
    median = median_interval(points);
    loaded.reading = {format, points.size(), pen_up_rows};
  } else {
    RecordedTrial trial = read_recording(path, format, options);
    // In-air samples are kept in the recording; the movie draws the samples on the surface,
    // in full ink where the format records no pressure.
    points.reserve(trial.samples_on_surface());
    for (const RecordedSample& s : trial.samples) {
      if (!s.on_surface) {
        if (keep_in_air) {
          TrialSamplesInAir& air = loaded.in_air;
          if (air.lifts.empty() || air.lifts.back() != points.size()) air.lifts.push_back(points.size());
          air.in_air.push_back({s.x, s.y, 0, s.time});
        }
        continue;
      }
      points.push_back({s.x, s.y, trial.has_pressure ? s.pressure : full_ink_pressure, s.time});
    }
    if (points.empty()) throw MoviePlotterError(path + ": the recording has no samples on the surface");
    median = median_sample_interval(trial);
    loaded.reading = {format, points.size(), trial.samples_in_air()};
    loaded.recording = std::move(trial);
  }
  loaded.warning = milliseconds_warning(path, median);
  return loaded;
}

}  // namespace vovirido
