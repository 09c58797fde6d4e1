// The measures against values worked out by hand for small trials.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "measures/csv_table_sink.h"
#include "measures/measure_table.h"
#include "measures/trial_measures.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

RecordedSample on(double x, double y, double t, double pressure = 1) { return {x, y, pressure, t, true}; }
RecordedSample air(double x, double y, double t) { return {x, y, 0, t, false}; }

double measure(const TrialMeasures& values, std::string_view name) {
  for (std::size_t i = 0; i < kTrialMeasureNames.size(); ++i) {
    if (kTrialMeasureNames[i] == name) return values[i];
  }
  ADD_FAILURE() << "no measure " << name;
  return 0;
}

// Each expected value, NaN meaning an empty cell.
void expect_measures(const TrialMeasures& values, const std::vector<std::pair<std::string_view, double>>& expected) {
  for (const auto& [name, value] : expected) {
    const double got = measure(values, name);
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(got)) << name << " is " << got;
    } else {
      EXPECT_NEAR(got, value, 1e-9 * std::max(1.0, std::abs(value))) << name;
    }
  }
}

TEST(TrialMeasures, StraightStrokeAtConstantSpeed) {
  // 1 unit per 10 ms along x: speed 100 units/s, no acceleration, no jerk.
  const std::vector<RecordedSample> samples{on(0, 0, 0, 0.2), on(1, 0, 0.01, 0.4), on(2, 0, 0.02, 0.6),
                                            on(3, 0, 0.03, 0.8), on(4, 0, 0.04, 1.0)};
  const TrialSignals s = compute_signals(samples, true, {});
  EXPECT_TRUE(std::isnan(s.speed[0]));
  EXPECT_TRUE(std::isnan(s.acceleration[1]));
  EXPECT_TRUE(std::isnan(s.jerk[2]));
  EXPECT_NEAR(s.vx[4], 100, 1e-9);
  EXPECT_EQ(s.vy[4], 0);
  expect_measures(measure_trial(s, {}), {{"duration", 0.04},
                                         {"duration_on_surface", 0.04},
                                         {"duration_in_air", kNone},
                                         {"strokes", 1},
                                         {"interruptions", 0},
                                         {"path_length", 4},
                                         {"width", 4},
                                         {"height", 0},
                                         {"speed_mean", 100},
                                         {"speed_median", 100},
                                         {"speed_sd", 0},
                                         {"speed_max", 100},
                                         {"speed_cv", 0},
                                         {"acceleration_mean", 0},
                                         {"acceleration_sd", 0},
                                         {"jerk_mean", 0},
                                         {"ncv", 0},
                                         {"nca", 0},
                                         {"pressure_mean", 0.6},
                                         {"pressure_sd", std::sqrt(0.08)},
                                         {"pauses", 0},
                                         {"pause_time", 0},
                                         {"samples", 5},
                                         {"samples_in_air", 0}});
}

TEST(TrialMeasures, TwoStrokesWithALift) {
  // Stroke 1: a 3-4-5 step in 0.1 s (speed 50). In the air for 0.1 s. Stroke 2: up 3 then 6
  // units in 0.1 s steps (speeds 30, 60; acceleration 300).
  const std::vector<RecordedSample> samples{on(0, 0, 0.0),  on(3, 4, 0.1),  air(5, 4, 0.2), air(7, 4, 0.3),
                                            on(7, 4, 0.4),  on(7, 7, 0.5),  on(7, 13, 0.6)};
  const TrialSignals s = compute_signals(samples, false, {});
  ASSERT_EQ(s.strokes.size(), 3u);
  EXPECT_EQ(s.stroke, (std::vector<std::uint32_t>{0, 0, 1, 1, 2, 2, 2}));
  EXPECT_TRUE(std::isnan(s.speed[4])) << "no speed across the lift";
  const double mean = (50.0 + 30 + 60) / 3;
  const double sd = std::sqrt((std::pow(50 - mean, 2) + std::pow(30 - mean, 2) + std::pow(60 - mean, 2)) / 3);
  expect_measures(measure_trial(s, {.pause_ms = 150}), {{"duration", 0.6},
                                                         {"duration_on_surface", 0.1 + 0.2},
                                                         {"duration_in_air", 0.1},
                                                         {"strokes", 2},
                                                         {"interruptions", 2},
                                                         {"path_length", 5 + 3 + 6},
                                                         {"width", 7},
                                                         {"height", 13},
                                                         {"speed_mean", mean},
                                                         {"speed_median", 50},
                                                         {"speed_sd", sd},
                                                         {"speed_max", 60},
                                                         {"speed_cv", sd / mean},
                                                         {"acceleration_mean", 300},
                                                         {"acceleration_sd", 0},
                                                         {"jerk_mean", kNone},
                                                         {"pressure_mean", kNone},
                                                         {"pressure_sd", kNone},
                                                         {"pauses", 1},
                                                         {"pause_time", 0.3},
                                                         {"samples", 7},
                                                         {"samples_in_air", 2}});

  const StrokeMeasures in_air = measure_stroke(s, s.strokes[1]);
  EXPECT_EQ(stroke_kind(s.strokes[1]), "in_air");
  const StrokeMeasures expected{0.2, 0.3, 0.1, 2, 2, 2, 0, 20, 20, 0, 20};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(in_air[i], expected[i], 1e-9) << kStrokeMeasureNames[i];
}

TEST(TrialMeasures, PauseOnTheSurface) {
  // Samples every 10 ms, then 200 ms without a sample while the pen stays down.
  const std::vector<RecordedSample> samples{on(0, 0, 0), on(1, 0, 0.01), on(2, 0, 0.02), on(3, 0, 0.22),
                                            on(4, 0, 0.23)};
  const TrialSignals s = compute_signals(samples, true, {});
  expect_measures(measure_trial(s, {}), {{"pauses", 1}, {"pause_time", 0.2}, {"strokes", 1}});
  expect_measures(measure_trial(s, {.pause_ms = 250}), {{"pauses", 0}, {"pause_time", 0}});
}

TEST(TrialSignals, ARepeatedTimeGivesNoDerivativeForItsPair) {
  const std::vector<RecordedSample> samples{on(0, 0, 0), on(1, 0, 0.01), on(2, 0, 0.01), on(3, 0, 0.02),
                                            on(5, 0, 0.03)};
  const TrialSignals s = compute_signals(samples, true, {});
  EXPECT_NEAR(s.speed[1], 100, 1e-9);
  EXPECT_TRUE(std::isnan(s.speed[2]));
  EXPECT_TRUE(std::isnan(s.vx[2]));
  EXPECT_NEAR(s.speed[3], 100, 1e-9);
  EXPECT_TRUE(std::isnan(s.acceleration[2]));
  EXPECT_TRUE(std::isnan(s.acceleration[3])) << "needs the missing speed before it";
  EXPECT_NEAR(s.acceleration[4], (200 - 100) / 0.01, 1e-6);
  EXPECT_TRUE(std::isnan(s.jerk[4]));
  for (double v : s.speed) EXPECT_FALSE(std::isinf(v));
}

// Times in seconds of a millisecond clock: the steps are whole milliseconds to the bit, far
// from 0 too; steps that are no whole number of milliseconds are left as they are.
TEST(TrialSignals, ClockStepsAreWholeMilliseconds) {
  struct Case {
    double earlier, later, step;
  };
  const Case cases[] = {
      {354642410 * 0.001, 354642417 * 0.001, 0.007},  // a device's clock read as seconds
      {354642.41, 354642.417, 0.007},   {3.637, 3.642, 0.005},     {0, 0.007, 0.007},
      {1e9, 1e9 + 0.004, 0.004},        {5, 5, 0},                 {0.0105, 0.021, 0.021 - 0.0105},
      {1, 1.0000005, 1.0000005 - 1},    {0.5, 0.4, -0.1},
  };
  for (const Case& c : cases) EXPECT_EQ(clock_step(c.earlier, c.later), c.step) << c.earlier << " " << c.later;
  // Integer positions on a millisecond clock 354642 s from its start: exact derivatives.
  std::vector<RecordedSample> samples;
  for (int i = 0; i < 5; ++i) samples.push_back(on(1000 - 56 * i, 500, (354642410 + 7 * i) * 0.001, 100));
  const TrialSignals s = compute_signals(samples, true, {});
  for (std::size_t i = 1; i < samples.size(); ++i) {
    EXPECT_EQ(s.vx[i], -8000) << i;
    EXPECT_EQ(s.speed[i], 8000) << i;
  }
  EXPECT_EQ(s.acceleration[4], 0);
  EXPECT_EQ(s.jerk[4], 0);
  const TrialMeasures m = measure_trial(s, {});
  EXPECT_EQ(measure(m, "duration"), 0.028);
}

TEST(TrialSignals, UnitsPerMillimetreScaleLengthsAndSpeeds) {
  const std::vector<RecordedSample> samples{on(0, 0, 0), on(20, 0, 0.1), on(40, 0, 0.2)};
  const TrialSignals s = compute_signals(samples, true, {.units_per_mm = 10});
  EXPECT_NEAR(s.x[2], 4, 1e-12);
  EXPECT_NEAR(s.speed[2], 20, 1e-9);
  expect_measures(measure_trial(s, {}), {{"path_length", 4}, {"width", 4}});
}

TEST(TrialSignals, WithoutPenStateATrialIsOneStroke) {
  const std::vector<RecordedSample> samples{on(0, 0, 0), on(1, 1, 0.01)};
  const TrialSignals s = compute_signals(samples, true, {.segment = Segmentation::kSpeedMinima});
  EXPECT_EQ(s.strokes, (std::vector<Stroke>{{0, 2, true}}));
}

TEST(TrialMeasures, AStrokeOfOneSampleHasNoSpeed) {
  const std::vector<RecordedSample> samples{on(1, 2, 0.5)};
  const TrialSignals s = compute_signals(samples, true, {});
  const StrokeMeasures m = measure_stroke(s, s.strokes[0]);
  EXPECT_EQ(m[0], 0.5);
  EXPECT_EQ(m[2], 0);  // duration
  for (std::size_t i = 7; i < m.size(); ++i) EXPECT_TRUE(std::isnan(m[i])) << kStrokeMeasureNames[i];
  expect_measures(measure_trial(s, {}), {{"duration", 0}, {"speed_mean", kNone}, {"ncv", 0}, {"speed_cv", kNone}});
}

TEST(TrialMeasures, SignChangesOfTheFirstDifference) {
  const struct {
    std::vector<double> values;
    std::size_t changes;
  } cases[] = {
      {{}, 0},
      {{1, 2}, 0},
      {{1, 2, 1, 2, 1}, 3},
      {{1, 2, 3, 4}, 0},
      {{1, 2, 2, 1}, 1},       // a flat top turns once
      {{100, 100.00000000000001, 100, 100.00000000000001}, 2},
      {{3, 1, 3}, 1},
      {{1, kNone, 3, 2}, 1},   // missing values are passed over
  };
  for (const auto& c : cases) EXPECT_EQ(sign_changes_of_difference(c.values), c.changes) << ::testing::PrintToString(c.values);
  // Rounding wobble within the flat band is no turn.
  const std::vector<double> wobble{100, 100.00000000000001, 100, 100.00000000000001, 90};
  EXPECT_EQ(sign_changes_of_difference(wobble, 1e-7), 0u);
  EXPECT_EQ(sign_changes_of_difference(std::vector<double>{1, 2, 1.5, 3}, 1), 0u);
}

TEST(TrialMeasures, NcvIsTheMeanOverOnSurfaceStrokes) {
  // Stroke 1 speeds 10, 20, 10 (one change); stroke 2 speeds 10, 10 (none): ncv 0.5.
  const std::vector<RecordedSample> samples{on(0, 0, 0),   on(0.1, 0, 0.01), on(0.3, 0, 0.02), on(0.4, 0, 0.03),
                                            air(1, 0, 0.04), on(2, 0, 0.05),  on(2.1, 0, 0.06), on(2.2, 0, 0.07)};
  const TrialSignals s = compute_signals(samples, true, {});
  expect_measures(measure_trial(s, {}), {{"strokes", 2}, {"ncv", 0.5}, {"nca", 0}});
}

// A long trial measured a few thousand samples at a time: long and short strokes across the
// parts' borders, repeated times, a start in the air.
std::vector<RecordedSample> long_trial() {
  std::vector<RecordedSample> samples;
  double t = 0;
  for (std::size_t i = 0; samples.size() < 30000; ++i) {
    const std::size_t length = i % 5 == 0 ? 5000 : 3 + i % 40;  // some strokes longer than a part
    const bool drawn = i % 2 == 1;
    for (std::size_t k = 0; k < length; ++k) {
      const double u = static_cast<double>(samples.size());
      if (k % 97 != 5) t += 0.005;  // now and then a repeated time
      samples.push_back({std::sin(u / 30) * 40 + u / 100, std::cos(u / 17) * 25, 100 + std::fmod(u, 37), t, drawn});
    }
    if (i % 11 == 0) t += 0.3;  // a pause
  }
  return samples;
}

// Without and with smoothing and cuts at speed minima.
const struct {
  double smooth_ms;
  Segmentation segment;
} kPartCases[] = {{0, Segmentation::kLifts}, {25, Segmentation::kLifts}, {0, Segmentation::kSpeedMinima},
                  {25, Segmentation::kSpeedMinima}};

// Measured in parts, a long trial gives the very numbers of its whole signals.
TEST(TrialMeasures, MeasuredInPartsAsWhole) {
  const std::vector<RecordedSample> samples = long_trial();
  for (const auto& c : kPartCases) {
    const MeasureSettings settings{.smooth_ms = c.smooth_ms, .segment = c.segment, .pause_ms = 100};
    const TrialMeasures whole = measure_trial(compute_signals(samples, true, settings), settings);
    const TrialMeasures parts = measure_samples(samples, true, settings, smoothing_window(samples, settings));
    for (std::size_t m = 0; m < whole.size(); ++m) {
      if (std::isnan(whole[m])) {
        EXPECT_TRUE(std::isnan(parts[m])) << kTrialMeasureNames[m];
      } else {
        EXPECT_EQ(parts[m], whole[m]) << kTrialMeasureNames[m] << " smoothing " << c.smooth_ms;
      }
    }
  }
}

// Written in parts, its table per sample is the table of its whole signals, byte for byte:
// the strokes numbered on across the parts.
TEST(TrialMeasures, SampleRowsInPartsAsWhole) {
  const std::vector<RecordedSample> samples = long_trial();
  const TrialLabels labels{.file = "long.csv", .trial = 3, .labels = {"P01", std::nullopt}};
  for (const auto& c : kPartCases) {
    const MeasureSettings settings{.smooth_ms = c.smooth_ms, .segment = c.segment, .pause_ms = 100};
    std::ostringstream whole, parts;
    {
      CsvTableSink sink(whole);
      write_trial_rows(sink, Per::kSample, labels, compute_signals(samples, true, settings), settings);
    }
    {
      CsvTableSink sink(parts);
      write_sample_rows(sink, labels, samples, true, settings, smoothing_window(samples, settings));
    }
    // The first line that differs, rather than tables of 30,000 rows.
    std::istringstream whole_rows(whole.str()), part_rows(parts.str());
    std::string whole_row, part_row;
    for (int line = 1; std::getline(whole_rows, whole_row); ++line) {
      ASSERT_TRUE(std::getline(part_rows, part_row)) << "ends at line " << line;
      ASSERT_EQ(part_row, whole_row) << "line " << line << ", smoothing " << c.smooth_ms;
    }
    EXPECT_FALSE(std::getline(part_rows, part_row)) << "more rows in parts";
  }
}

}  // namespace
}  // namespace vovirido::measures
