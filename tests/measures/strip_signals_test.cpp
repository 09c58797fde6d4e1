// The strip's signals: each registered one is found by its name and reads its own signal,
// one value per sample, or says that the trial does not record it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/engine_errors.h"
#include "signals/strip_signals.h"
#include "signals/trial_signals.h"

namespace vovirido {
namespace {

// A straight stroke at 30 units/s along x and 40 along y (50 along it), pressure 0.5.
measures::TrialSignals straight_stroke(bool has_pressure) {
  std::vector<RecordedSample> samples;
  for (int i = 0; i < 10; ++i) samples.push_back({0.3 * i, 0.4 * i, 0.5, i * 0.01, true});
  return measures::compute_signals(samples, has_pressure, {});
}

TEST(StripSignals, EachReadsItsOwnSignalOfAStraightStroke) {
  // What each signal shows in the middle of the stroke; none: not recorded. A new signal
  // says here what it shows.
  const std::map<std::string, std::optional<double>> expected{
      {"speed", 50},        {"pressure", 0.5}, {"vx", 30},
      {"vy", 40},           {"acceleration", 0}, {"jerk", 0},
      {"altitude", std::nullopt}, {"azimuth", std::nullopt}, {"height", std::nullopt},
  };
  for (bool has_pressure : {true, false}) {
    const measures::TrialSignals signals = straight_stroke(has_pressure);
    for (const StripSignalKind& kind : kStripSignals) {
      SCOPED_TRACE(std::string(kind.name) + (has_pressure ? "" : " without pressure"));
      EXPECT_EQ(strip_signal_named(kind.name), kind.key);
      EXPECT_TRUE(is_strip_signal(kind.name));
      ASSERT_TRUE(expected.contains(kind.name)) << "no expected value for this signal";
      std::optional<double> value = expected.at(kind.name);
      if (kind.key == StripSignal::kPressure && !has_pressure) value.reset();
      if (!value) {
        EXPECT_THROW(strip_signal_values(signals, kind.key, "a.csv"), MoviePlotterError);
        continue;
      }
      const std::span<const double> values = strip_signal_values(signals, kind.key, "a.csv");
      ASSERT_EQ(values.size(), signals.size());
      EXPECT_NEAR(values[5], *value, 1e-6);
    }
  }
  EXPECT_FALSE(is_strip_signal("sped"));
}

}  // namespace
}  // namespace vovirido
