#pragma once
// What the tables' columns are read from (measure_columns.h): the totals of a trial, gathered
// as its signals come, and the sums of one stroke.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace vovirido::measures {

inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();  // a missing value

// Mean, population standard deviation, median and maximum of the values gathered.
struct Statistics {
  std::vector<double> values;

  void add(double value) {
    if (!std::isnan(value)) values.push_back(value);
  }
  double mean() const {
    if (values.empty()) return kMissing;
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
  }
  double sd() const {  // numpy's std: divided by n
    if (values.empty()) return kMissing;
    const double m = mean();
    double sum = 0;
    for (double v : values) sum += (v - m) * (v - m);
    return std::sqrt(sum / static_cast<double>(values.size()));
  }
  double max() const { return values.empty() ? kMissing : *std::max_element(values.begin(), values.end()); }
  double median() {  // numpy's median: the mean of the two middle values of an even count
    if (values.empty()) return kMissing;
    const std::size_t n = values.size();
    const auto upper = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), upper, values.end());
    if (n % 2 == 1) return *upper;
    return (*std::max_element(values.begin(), upper) + *upper) / 2;
  }
};

// Mean and population standard deviation of the values that are numbers, worked out as they
// come, so a long trial's values are not held: the mean is their sum over their count, the
// deviation Welford's update (within a few units in the last place of the two-pass one).
struct Moments {
  std::size_t count = 0;
  double sum = 0, running_mean = 0, squares = 0;

  void add(double value) {
    if (std::isnan(value)) return;
    ++count;
    sum += value;
    const double delta = value - running_mean;
    running_mean += delta / static_cast<double>(count);
    squares += delta * (value - running_mean);
  }
  double mean() const { return count == 0 ? kMissing : sum / static_cast<double>(count); }
  double sd() const { return count == 0 ? kMissing : std::sqrt(squares / static_cast<double>(count)); }
};

// Width and height of the samples of some strokes.
struct Extent {
  double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
  void add(double x, double y) {
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
  bool empty() const { return min_x > max_x; }
  double width() const { return empty() ? kMissing : max_x - min_x; }
  double height() const { return empty() ? kMissing : max_y - min_y; }
};

// The statistics of some speeds, taken once they are all in.
struct SpeedSummary {
  double mean = kMissing, median = kMissing, sd = kMissing, max = kMissing;
};

// A trial's totals (TrialMeasurer).
struct TrialTotals {
  std::size_t samples = 0, samples_on_surface = 0, in_air_runs = 0, interruptions = 0;
  double first_time = kMissing, last_time = kMissing;
  double on_surface_time = 0, in_air_time = 0, length = 0;
  int last_state = -1;  // pen state of the latest sample; -1: none yet
  Statistics speed;  // held whole for its median
  Moments acceleration, jerk, pressure;
  Extent extent;
  std::size_t pauses = 0;
  double pause_time = 0, last_drawn = kMissing;
  std::size_t strokes = 0, velocity_changes = 0, acceleration_changes = 0;
  SpeedSummary speed_summary;  // of `speed`, once the trial is all in

  // The mean over on-surface strokes of a count; none without one.
  double per_stroke(std::size_t count) const {
    return strokes == 0 ? kMissing : static_cast<double>(count) / static_cast<double>(strokes);
  }
};

// One stroke's sums (measure_stroke).
struct StrokeTotals {
  double start = kMissing, end = kMissing, duration = kMissing;  // seconds
  std::size_t samples = 0;
  double length = 0;
  Extent extent;
  SpeedSummary speed;  // from the stroke's second sample
};

// The hover of some samples (measure_hover): the stretches between successive in-air samples,
// in range or out of it, and the heights of the in-air samples.
struct HoverTotals {
  std::size_t in_air_samples = 0;
  double hover_time = 0, out_of_range_time = 0, hover_length = 0;
  Moments height;
  double lowest = kMissing;
};

}  // namespace vovirido::measures
