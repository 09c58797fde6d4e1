// The colour kinds: each registered kind is found by its name, gives a finite value for every
// drawn sample and names its unit on the legend's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/prepare/prepared_trials.h"
#include "signals/colour_kinds.h"

namespace vovirido {
namespace {

// A curved stroke, a lift, and a second stroke; pressure and speed change along them.
TrialPoints two_strokes() {
  TrialPoints points;
  for (int i = 0; i < 40; ++i) {
    const double theta = i * 0.15, r = 20 + 4 * theta;
    points.push_back({r * std::cos(theta), r * std::sin(theta), i == 20 ? 0.0 : 10.0 + 3 * i, i * (0.01 + i * 1e-4)});
  }
  return points;
}

TEST(ColourKinds, EachGivesAFiniteValuePerDrawnSampleAndItsUnit) {
  for (const ColourKind& kind : kColourKinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(color_by_named(kind.name), kind.key);
    const MovieSettings settings{.color_by = kind.key, .legend = true};
    const PreparedTrials prepared = prepare_trials(load_trials({two_strokes(), two_strokes()}, settings), settings);
    ASSERT_TRUE(prepared.colour_scale);
    EXPECT_EQ(prepared.colour_scale->unit, kind.unit);
    EXPECT_LE(prepared.colour_scale->low, prepared.colour_scale->high);
    for (const PreparedTrial& trial : prepared.trials) {
      const std::vector<double> values =
          kind.values({.points = trial.samples,
                       .stroke_starts = trial.view.stroke_starts,
                       .units_to_engine = trial.placement.factor,
                       .deviations = trial.spiral ? &trial.spiral->deviations : nullptr,
                       .strokes = trial.strokes ? &trial.strokes->drawn_stroke : nullptr});
      ASSERT_EQ(values.size(), trial.samples.size());
      for (double value : values) EXPECT_TRUE(std::isfinite(value));
      EXPECT_EQ(trial.view.levels.size(), trial.samples.size());
    }
  }
}

}  // namespace
}  // namespace vovirido
