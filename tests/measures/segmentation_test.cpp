// Strokes: pen-state runs, cuts at slow speed minima, and smoothing before differencing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <limits>
#include <vector>

#include "signals/savitzky_golay.h"
#include "measures/trial_measures.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

TEST(PenStateRuns, AlternateSurfaceAndAir) {
  const std::vector<std::uint8_t> pen{1, 1, 0, 0, 0, 1, 0};
  EXPECT_EQ(pen_state_runs(pen), (std::vector<Stroke>{{0, 2, true}, {2, 5, false}, {5, 6, true}, {6, 7, false}}));
  EXPECT_TRUE(pen_state_runs({}).empty());
}

TEST(SpeedMinima, CutWhereSpeedFallsBelowTheThresholdAndPiecesAreLongEnough) {
  // Two speed bumps every 10 ms; the valley at sample 5 is 5% of the peak.
  const std::vector<double> speed{kNone, 10, 50, 100, 50, 5, 50, 100, 50, 10};
  std::vector<double> time;
  for (std::size_t i = 0; i < speed.size(); ++i) time.push_back(0.01 * static_cast<double>(i));
  const Stroke run{0, speed.size(), true};
  const struct {
    double threshold, min_seconds;
    std::vector<Stroke> pieces;
  } cases[] = {
      {0.1, 0.03, {{0, 6, true}, {5, 10, true}}},  // the cut sample ends one piece and starts the next
      {0.04, 0.03, {{0, 10, true}}},   // 5 is not below 4% of 100
      {0.1, 0.05, {{0, 10, true}}},    // the second piece would last 40 ms only
      {1.0, 0.0, {{0, 6, true}, {5, 10, true}}},  // every minimum, here one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cut_at_speed_minima(run, speed, time, c.threshold, c.min_seconds), c.pieces)
        << "threshold " << c.threshold << ", min " << c.min_seconds;
  }
}

TEST(SpeedMinima, ComputeSignalsNumbersThePiecesAndKeepsTheDerivatives) {
  // Out at 100 units/s, a near stop, and on again: one lift-free stroke cut in two.
  const double xs[] = {0, 1, 2, 3, 3.05, 4.05, 5.05, 6.05};
  std::vector<RecordedSample> samples;
  for (std::size_t i = 0; i < std::size(xs); ++i) samples.push_back({xs[i], 0, 1, 0.01 * static_cast<double>(i), true});
  const TrialSignals lifts = compute_signals(samples, true, {});
  const TrialSignals cut = compute_signals(samples, true, {.segment = Segmentation::kSpeedMinima, .min_stroke_ms = 20});
  EXPECT_EQ(lifts.strokes.size(), 1u);
  EXPECT_EQ(cut.strokes, (std::vector<Stroke>{{0, 5, true}, {4, 8, true}}));
  EXPECT_EQ(cut.stroke, (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 1, 1, 1}));
  for (std::size_t i = 1; i < samples.size(); ++i) EXPECT_EQ(cut.speed[i], lifts.speed[i]);
}

// Every step between two samples of a run belongs to one of its pieces: the strokes' lengths
// and durations add up to the trial's, however many cuts.
TEST(SpeedMinima, PiecesAddUpToTheRun) {
  // Three bursts of motion separated by near stops, then a lift and a second run.
  std::vector<RecordedSample> samples;
  double x = 0;
  for (int i = 0; i < 60; ++i) {
    x += (i % 20 == 10) ? 0.01 : 1.0 + 0.3 * std::sin(i);
    samples.push_back({x, 0.5 * x, 1, 0.01 * i, i < 45});
  }
  for (int i = 60; i < 70; ++i) samples.push_back({x += 1, 2, 1, 0.01 * i, true});
  const MeasureSettings settings{.segment = Segmentation::kSpeedMinima, .min_stroke_ms = 20};
  const TrialSignals s = compute_signals(samples, true, settings);
  const TrialMeasures trial = measure_trial(s, settings);
  double length = 0, duration = 0;
  std::size_t on_surface = 0;
  for (const Stroke& stroke : s.strokes) {
    if (!stroke.on_surface) continue;
    ++on_surface;
    const StrokeMeasures m = measure_stroke(s, stroke);
    length += m[4];
    duration += m[2];
  }
  EXPECT_EQ(on_surface, 4u);  // two cuts in the first run
  EXPECT_NEAR(length, trial[5], 1e-9);    // path_length
  EXPECT_NEAR(duration, trial[1], 1e-9);  // duration_on_surface
}

TEST(SavitzkyGolay, KeepsParabolasAndMatchesScipy) {
  std::vector<double> parabola;
  for (int i = 0; i < 9; ++i) parabola.push_back(0.5 * i * i - 3 * i + 2);
  std::vector<double> smoothed = parabola;
  savitzky_golay_smooth(smoothed, 5);
  for (std::size_t i = 0; i < parabola.size(); ++i) EXPECT_NEAR(smoothed[i], parabola[i], 1e-9);

  // scipy.signal.savgol_filter([0, 1, 0, 3, 2, 5, 4, 7], 5, 2)
  std::vector<double> values{0, 1, 0, 3, 2, 5, 4, 7};
  const double scipy[] = {0, 0.6, 1.2, 1.62857142857, 3.37142857143, 3.62857142857, 4.91428571429, 6.77142857143};
  savitzky_golay_smooth(values, 5);
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], scipy[i], 1e-9) << i;

  std::vector<double> short_run{0, 1, 0};
  savitzky_golay_smooth(short_run, 7);  // a 3-sample parabola fits exactly: left as it is
  EXPECT_NEAR(short_run[1], 1, 1e-12);
}

// The least-squares parabola through the window around (or, near the ends, nearest to) each
// value, solved afresh in long double: what every window width must give.
std::vector<double> reference_smoothing(const std::vector<double>& values, std::size_t window) {
  const std::size_t n = values.size(), half = window / 2;
  std::vector<double> result(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t first = std::clamp(i, half, n - 1 - half) - half;
    long double s[5] = {}, t[3] = {};
    for (std::size_t j = first; j < first + window; ++j) {
      const long double u = static_cast<long double>(j) - static_cast<long double>(i), y = values[j];
      long double power = 1;
      for (int k = 0; k < 5; ++k, power *= u) {
        s[k] += power;
        if (k < 3) t[k] += power * y;
      }
    }
    // The constant term of [s0 s1 s2; s1 s2 s3; s2 s3 s4] c = t, by Cramer's rule.
    const auto det = [](long double a, long double b, long double c, long double d, long double e, long double f,
                        long double g, long double h, long double k) {
      return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    };
    result[i] = static_cast<double>(det(t[0], s[1], s[2], t[1], s[2], s[3], t[2], s[3], s[4]) /
                                    det(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]));
  }
  return result;
}

// Narrow windows, wide ones and one as wide as the run (a single parabola) give the
// least-squares values, also far from the origin.
TEST(SavitzkyGolay, EveryWindowWidthGivesTheLeastSquaresParabolas) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 0.3);
  const struct {
    std::size_t samples, window;
  } cases[] = {{60, 5}, {60, 21}, {1500, 511}, {1500, 513}, {1500, 701}, {1501, 1501}, {1500, 4001}};
  for (const auto& c : cases) {
    std::vector<double> values;
    for (std::size_t i = 0; i < c.samples; ++i) values.push_back(354642 + 0.02 * i + std::sin(0.01 * i) + noise(random));
    const std::vector<double> expected = reference_smoothing(values, std::min(c.window, c.samples % 2 ? c.samples : c.samples - 1));
    savitzky_golay_smooth(values, c.window);
    for (std::size_t i = 0; i < values.size(); ++i) {
      ASSERT_NEAR(values[i], expected[i], 1e-7) << "window " << c.window << ", value " << i;
    }
  }
}

TEST(SavitzkyGolay, SmoothingTakesTheWindowInMilliseconds) {
  // Noise of +-0.1 on a straight line at 100 Hz: a 50 ms window (5 samples) calms the speed.
  std::vector<RecordedSample> samples;
  for (int i = 0; i < 40; ++i) samples.push_back({i + (i % 2 ? 0.1 : -0.1), 0, 1, 0.01 * i, true});
  const TrialSignals raw = compute_signals(samples, true, {});
  const TrialSignals smooth = compute_signals(samples, true, {.smooth_ms = 50});
  double raw_spread = 0, smooth_spread = 0;
  for (int i = 5; i < 35; ++i) {
    raw_spread = std::max(raw_spread, std::abs(raw.speed[i] - 100));
    smooth_spread = std::max(smooth_spread, std::abs(smooth.speed[i] - 100));
  }
  EXPECT_NEAR(raw_spread, 20, 1e-6);
  EXPECT_LT(smooth_spread, raw_spread / 2);
}

}  // namespace
}  // namespace vovirido::measures
