// Reading one trial file in whichever format it is: point files keep their own reader, device
// recordings go through the readers and give the engine their samples on the surface.
#include "readers/trial_file_loading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "base/number_text.h"
#include "base/engine_errors.h"
#include "base/regular_file_check.h"
#include "readers/hover.h"
#include "readers/pen_state.h"
#include "readers/points_reader.h"
#include "readers/recording_reader.h"

namespace vovirido {
namespace {

// The median positive step between successive times; 0 without any.
double median_interval(const TrialPoints& points) {
  std::vector<double> times;
  times.reserve(points.size());
  for (const Point& p : points) times.push_back(p.t);
  return median_positive_step(std::move(times));
}

// A point list given by the caller must hold drawable numbers: a NaN or an infinity would
// turn every normalised position of its trial into NaN.
void check_points_are_finite(const TrialPoints& points, std::size_t trial) {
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

// Positions spread wider than this lose the unit steps of a double and scale a drawing of
// writing down to nothing: such a file holds no pen positions a picture can show.
constexpr double kWidestExtent = 1e15;

// Refuses a trial whose positions spread further in x or y than a picture can hold.
void check_extent(const std::string& path, const TrialPoints& points, const TrialPoints& in_air) {
  for (const bool x_axis : {true, false}) {
    double lowest = 0, highest = 0;
    bool any = false;
    for (const TrialPoints* list : {&points, &in_air}) {
      for (const Point& p : *list) {
        const double v = x_axis ? p.x : p.y;
        lowest = any ? std::min(lowest, v) : v;
        highest = any ? std::max(highest, v) : v;
        any = true;
      }
    }
    if (any && !(highest - lowest <= kWidestExtent)) {
      const double far = std::abs(highest) >= std::abs(lowest) ? highest : lowest;
      throw MoviePlotterError(path + ": the " + (x_axis ? "x" : "y") + " value " + shortest_text(far) +
                              " lies too far from the others to draw (positions may spread over at most " +
                              shortest_text(kWidestExtent) + ")");
    }
  }
}

// A point file records no height nor range: its in-air rows are out of range across a gap
// over the limit with no loaded row between them (readers/hover.h).
void tell_point_file_hover(const TrialPoints& loaded, TrialSamplesInAir& air, double out_of_range_ms) {
  std::vector<double> loaded_times;
  loaded_times.reserve(loaded.size());
  for (const Point& p : loaded) loaded_times.push_back(p.t);
  std::sort(loaded_times.begin(), loaded_times.end());
  const TrialPoints& rows = air.in_air;
  air.height.assign(rows.size(), std::numeric_limits<double>::quiet_NaN());
  air.out_of_range.assign(rows.size(), 0);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const double from = rows[k - 1].t, to = rows[k].t;
    const auto between = std::upper_bound(loaded_times.begin(), loaded_times.end(), from);
    const bool same_stretch = between == loaded_times.end() || *between >= to;
    air.out_of_range[k] = same_stretch && to - from > out_of_range_ms / 1000 ? 1 : 0;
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

LoadedTrialFile trial_from_source(TrialSource&& source, std::size_t trial, const ImportOptions& options,
                                  double full_ink_pressure) {
  if (const auto* path = std::get_if<std::string>(&source)) return load_trial_file(*path, options, full_ink_pressure);
  TrialPoints& points = std::get<TrialPoints>(source);
  if (points.empty()) throw MoviePlotterError("Each dataset must contain at least one Point.");
  check_points_are_finite(points, trial);
  LoadedTrialFile loaded;
  loaded.reading = {"points", points.size(), 0};
  loaded.points = std::move(points);
  return loaded;
}

LoadedTrialFile load_trial_file(const std::string& path, const ImportOptions& options, double full_ink_pressure,
                                bool keep_in_air) {
  require_no_special_file(path);
  const std::string format = detect_format(path, options);
  LoadedTrialFile loaded;
  TrialPoints& points = loaded.points;
  double median = 0;
  if (format == "points") {
    std::size_t pen_up_rows = 0;
    points = read_point_file(path, options, &pen_up_rows, keep_in_air ? &loaded.in_air : nullptr,
                             &loaded.time_back_line);
    median = median_interval(points);
    if (keep_in_air && options.out_of_range_ms) tell_point_file_hover(points, loaded.in_air, *options.out_of_range_ms);
    // Rows with the pen down but no pressure are loaded, yet in the air by the lift rule.
    const auto pressing = static_cast<std::size_t>(
        std::count_if(points.begin(), points.end(), [](const Point& p) { return presses(p.z); }));
    loaded.reading = {format, pressing, pen_up_rows + (points.size() - pressing)};
  } else {
    RecordedTrial trial = read_recording(path, format, options);
    // In-air samples are kept in the recording; the movie draws the samples on the surface,
    // in full ink where the format records no pressure. Samples with the pen down but no
    // pressure are loaded as points, which the movie lays out but does not draw.
    points.reserve(trial.samples_on_surface());
    const std::vector<bool> pressure_recorded_at = pressure_recorded(trial);
    // The research view shows the hover of a recording whose hover is told.
    const bool hover = keep_in_air && tells_hover(trial, options.out_of_range_ms);
    const std::vector<std::uint8_t> out_of_range = hover ? out_of_range_steps(trial, options.out_of_range_ms)
                                                         : std::vector<std::uint8_t>();
    for (std::size_t i = 0; i < trial.samples.size(); ++i) {
      const RecordedSample& s = trial.samples[i];
      if (!s.on_surface) {
        if (keep_in_air) {
          TrialSamplesInAir& air = loaded.in_air;
          if (air.lifts.empty() || air.lifts.back() != points.size()) air.lifts.push_back(points.size());
          air.in_air.push_back({s.x, s.y, 0, s.time});
          if (hover) {
            const std::vector<double>& height = trial.channels.height;
            air.height.push_back(height.empty() ? std::numeric_limits<double>::quiet_NaN() : height[i]);
            air.out_of_range.push_back(out_of_range[i]);
          }
        }
        continue;
      }
      points.push_back({s.x, s.y, pressure_recorded_at[i] ? s.pressure : full_ink_pressure, s.time});
    }
    if (points.empty()) throw MoviePlotterError(path + ": the recording has no samples on the surface");
    apply_lift_rule(trial);
    median = median_sample_interval(trial);
    loaded.reading = {format, trial.samples_on_surface(), trial.samples_in_air()};
    loaded.warnings = std::move(trial.warnings);
    loaded.recording = std::move(trial);
  }
  check_extent(path, points, loaded.in_air.in_air);
  loaded.ink_advice =
      ink_pressure_advice(path, points, format == "points" || loaded.recording->has_pressure, full_ink_pressure);
  if (loaded.ink_advice) loaded.warnings.push_back(loaded.ink_advice->text);
  // Times already read in milliseconds (the format's unit or --time-unit) get no advice to read them so.
  const bool read_in_seconds = loaded.recording ? loaded.recording->times_in_seconds
                                                : options.time_unit.value_or(TimeUnit::kSeconds) == TimeUnit::kSeconds;
  if (read_in_seconds) {
    if (auto warning = milliseconds_warning(path, median)) loaded.warnings.push_back(std::move(*warning));
  }
  return loaded;
}

}  // namespace vovirido
