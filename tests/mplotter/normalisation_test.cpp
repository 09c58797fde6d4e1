/*
 * Checks how trials are scaled, centred and stripped of undrawn samples, and how large a plot area
 * they share. The tests build a PreparedFixture from hand-written trials, or call normalise_trials
 * and bounding_box directly, and compare the outcome with numbers worked out by hand. At scale 1
 * the plot area is the largest width and the largest height among the trials, plus 30 pixels each.
 * A trial then grows by the smaller of its two side ratios, unless one scale is set for all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/movie_plotter.h"
#include "engine/prepare/normalisation.h"
#include "prepared_fixture.h"

namespace vovirido {
namespace {

// The factor that fits a trial of extent w x h into the prepared trials' plot area.
double fit_factor_of(const PreparedFixture& prepared, double w, double h) {
  return fit_factor(w, h, prepared.trials.plot_area_size_pixels);
}

// A trial through the given (x, y) positions, all retained, 0.1 s apart.
TrialPoints trial(std::initializer_list<std::pair<double, double>> xy) {
  TrialPoints points;
  double t = 0;
  for (auto [x, y] : xy) {
    points.push_back({x, y, 50, t});
    t += 0.1;
  }
  return points;
}

std::vector<std::pair<double, double>> positions(const TrialPoints& dataset) {
  std::vector<std::pair<double, double>> xy;
  for (const Point& p : dataset) xy.emplace_back(p.x, p.y);
  return xy;
}

using Positions = std::vector<std::pair<double, double>>;

// Its extent of 100 x 50 gives the 130 x 80 plot area that several tests expect. The third point
// is the middle of that extent, so it must land on (0, 0).
const TrialPoints kFirstTrial = trial({{0, 0}, {100, 50}, {50, 25}});

TEST(Normalisation, ScalesAndCentresOneTrial) {
  const PreparedFixture prepared({kFirstTrial});
  EXPECT_EQ(prepared.trials.plot_area_size_pixels, std::make_pair(130.0, 80.0));
  EXPECT_EQ(fit_factor_of(prepared, 100, 50), 1.3);  // min(1.3, 1.6)
  EXPECT_EQ(positions(prepared.dataset(0)), (Positions{{-65, -32.5}, {65, 32.5}, {0, 0}}));
  EXPECT_EQ(prepared.dataset(0)[0].t, 0);
  EXPECT_EQ(prepared.dataset(0)[0].z, 50);
}

TEST(Normalisation, EachTrialHasItsOwnFactor) {
  const PreparedFixture prepared({kFirstTrial, trial({{0, 0}, {20, 40}})});
  EXPECT_EQ(prepared.trials.plot_area_size_pixels, std::make_pair(130.0, 80.0));
  EXPECT_EQ(fit_factor_of(prepared, 20, 40), 2.0);  // min(6.5, 2.0)
  EXPECT_EQ(positions(prepared.dataset(1)), (Positions{{-20, -40}, {20, 40}}));
  EXPECT_EQ(positions(prepared.dataset(0)), (Positions{{-65, -32.5}, {65, 32.5}, {0, 0}}));
}

// The plot area takes the scale twice (the dry run reports it so); the trial fills it at every
// scale, as it does at 1: its wide side spans the plot area's width.
struct ScaleCase {
  double scale;
  std::pair<double, double> plot_area;
  double half_width;  // of the normalised trial, half the plot area's width
  double half_height;
};

class NormalisationAtScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(NormalisationAtScale, TrialFillsThePlotArea) {
  const ScaleCase& c = GetParam();
  // The wide trial has the smaller factor of the two, so sharing one scale leaves it unchanged and
  // its expected values hold for both settings.
  for (const bool same_scale : {false, true}) {
    const PreparedFixture prepared({kFirstTrial, trial({{0, 0}, {20, 40}})},
                                   {.scale = c.scale, .same_scale = same_scale});
    EXPECT_EQ(prepared.trials.plot_area_size_pixels, c.plot_area);
    const TrialPoints& wide = prepared.dataset(0);
    EXPECT_DOUBLE_EQ(wide[1].x, c.half_width) << same_scale;
    EXPECT_DOUBLE_EQ(wide[1].y, c.half_height) << same_scale;
    EXPECT_DOUBLE_EQ(wide[0].x, -c.half_width) << same_scale;
    // The tall trial fills the height alone, or keeps the wide one's factor with one scale.
    const double tall_half_height = same_scale ? 20 * c.half_width / 50 : c.plot_area.second / 2;
    // The point (20, 40) lies 20 from its trial's middle in y. At scale 1 it lands at 40, half of
    // 80, with its own factor, and at 20 * 65 / 50 = 26 with the shared one.
    EXPECT_DOUBLE_EQ(prepared.dataset(1)[1].y, tall_half_height) << same_scale;
  }
}

// Cases are named by position, Scale0 to Scale3, because a test name may not hold the dot of 0.5.
INSTANTIATE_TEST_SUITE_P(Scales, NormalisationAtScale,
                         testing::Values(
                             // 100 x 50 at scale s: 100 s^2 + 30 by 50 s^2 + 30, the width limiting.
                             ScaleCase{1, {130, 80}, 65, 32.5}, ScaleCase{0.5, {55, 42.5}, 27.5, 13.75},
                             ScaleCase{2, {430, 230}, 215, 107.5}, ScaleCase{10, {10030, 5030}, 5015, 2507.5}),
                         [](const auto& info) { return "Scale" + std::to_string(info.index); });

// A side of zero extent counts as the ratio 1.0, and the smaller ratio wins, so the stroke keeps
// its height of 40 although the plot area would allow twice that.
TEST(Normalisation, StrokeWithoutWidthIsNeverEnlarged) {
  const PreparedFixture prepared({kFirstTrial, trial({{0, 0}, {0, 40}})});
  EXPECT_EQ(fit_factor_of(prepared, 0, 40), 1.0);  // min(1.0, 2.0)
  EXPECT_EQ(positions(prepared.dataset(1)), (Positions{{0, -20}, {0, 20}}));
}

// The sample at x = 200 has pressure 0: it is left out of the dataset but counts for the extent,
// giving 200 + 30 = 230 and the factor 1.15. Centring uses the drawn points alone, whose middle is
// (50, 25), so x runs from -50 * 1.15 to 50 * 1.15. Measured from the drawn points, the factor
// would be 1.6.
TEST(Normalisation, PointsNotDrawnStillWidenThePlotArea) {
  TrialPoints points = {{0, 0, 50, 0}, {200, 0, 0, 0.1}, {100, 50, 50, 0.2}};
  const PreparedFixture prepared({points});
  EXPECT_EQ(prepared.trials.plot_area_size_pixels, std::make_pair(230.0, 80.0));
  EXPECT_DOUBLE_EQ(fit_factor_of(prepared, 200, 50), 1.15);  // min(1.15, 1.6)
  const TrialPoints& ds = prepared.dataset(0);
  ASSERT_EQ(ds.size(), 2u);
  EXPECT_DOUBLE_EQ(ds[0].x, -57.5);
  EXPECT_DOUBLE_EQ(ds[0].y, -28.75);
  EXPECT_DOUBLE_EQ(ds[1].x, 57.5);
  EXPECT_DOUBLE_EQ(ds[1].y, 28.75);
}

TEST(Normalisation, OnePointTrial) {
  const PreparedFixture prepared({TrialPoints{{7, -3, 20, 12.5}}});
  EXPECT_EQ(prepared.trials.plot_area_size_pixels, std::make_pair(30.0, 30.0));
  EXPECT_EQ(prepared.dataset(0), (TrialPoints{{0, 0, 20, 0}}));
}

// The sample at time -1 and those with pressure 0 and -5 are dropped. Times count from 5.0, the
// earliest one kept.
TEST(Normalisation, TimesStartAtZeroAndUndrawnSamplesAreDropped) {
  const TrialPoints points = {{0, 0, 10, 5.0}, {1, 1, 10, -1}, {2, 2, 10, 5.1}, {3, 3, 0, 5.2},
                          {4, 4, -5, 5.25}, {5, 5, 30, 5.3}};
  const PreparedFixture prepared({points});
  const TrialPoints& ds = prepared.dataset(0);
  ASSERT_EQ(ds.size(), 3u);
  EXPECT_EQ(ds[0].t, 0);
  // Exact equality needs the same subtraction here: 5.1 - 5.0 in doubles is not exactly 0.1, hence
  // the tolerance further down.
  EXPECT_EQ(ds[1].t, 5.1 - 5.0);
  EXPECT_EQ(ds[2].t, 5.3 - 5.0);
  EXPECT_NEAR(ds[1].t, 0.1, 1e-12);
  EXPECT_NEAR(ds[2].t, 0.3, 1e-12);
  EXPECT_EQ(ds[0].z, 10);
  EXPECT_EQ(ds[2].z, 30);
}

// The smallest time, 1, is subtracted rather than the first, 3, and the samples keep their order.
TEST(Normalisation, TimesAreNotSorted) {
  const TrialPoints points = {{0, 0, 10, 3}, {1, 1, 10, 1}, {2, 2, 10, 2}};
  const PreparedFixture prepared({points});
  const TrialPoints& ds = prepared.dataset(0);
  EXPECT_EQ((std::vector<double>{ds[0].t, ds[1].t, ds[2].t}), (std::vector<double>{2, 0, 1}));
}

TEST(Normalisation, FactorIsOneWithoutExtent) {
  const PreparedFixture prepared({kFirstTrial});
  EXPECT_EQ(fit_factor_of(prepared, 0, 0), 1.0);
}

TEST(Normalisation, AllPointsAtOnePositionLieAtTheCentre) {
  const PreparedFixture prepared({kFirstTrial, TrialPoints{{9, 9, 1, 0}, {9, 9, 1, 1}}});
  EXPECT_EQ(positions(prepared.dataset(1)), (Positions{{0, 0}, {0, 0}}));
}

// The normalisation step as a function of its own: trials in, trials and plot area out.
TEST(NormalisationFunction, GivesTheEnginesTrialsAndPlotArea) {
  const std::vector<TrialPoints> trials{kFirstTrial, trial({{0, 0}, {20, 40}})};
  for (const bool same_scale : {false, true}) {
    const NormalisedTrials normalised = normalise_trials(trials, {.same_scale = same_scale});
    const MoviePlotter plotter({kFirstTrial, trial({{0, 0}, {20, 40}})}, "out.mp4", {.same_scale = same_scale});
    EXPECT_EQ(normalised.plot_area_size_pixels, std::make_pair(130.0, 80.0));
    EXPECT_EQ(normalised.trials, plotter.datasets()) << same_scale;
  }
  // One scale for all: the wide trial limits both (130 / 100), so the tall one stays smaller.
  const NormalisedTrials same = normalise_trials(trials, {.same_scale = true});
  EXPECT_EQ(positions(same.trials[1]), (Positions{{-13, -26}, {13, 26}}));
}

// Each sample of the second trial fails one condition: pressure 0 in one, time -1 in the other.
// The message counts trials from zero, so #1 is the second.
TEST(NormalisationFunction, NamesTheTrialThatHasNothingToDraw) {
  const std::vector<TrialPoints> trials{kFirstTrial, TrialPoints{{1, 1, 0, 0}, {2, 2, 50, -1}}};
  try {
    normalise_trials(trials, {}, {"a.csv", "b.csv"});
    FAIL() << "no failure";
  } catch (const MoviePlotterError& e) {
    EXPECT_STREQ(e.what(), "Trial #1 (b.csv) has no sample with time >= 0 and pressure > 0, so nothing of it can be drawn.");
  }
}

TEST(BoundingBox, HoldsEveryPoint) {
  const BoundingBox box = bounding_box(trial({{3, -1}, {-2, 4}, {0, 0}}));
  EXPECT_EQ((std::vector<double>{box.min_x, box.max_x, box.min_y, box.max_y}), (std::vector<double>{-2, 3, -1, 4}));
  EXPECT_EQ(box.width(), 5);
  EXPECT_EQ(box.height(), 5);
  // A box grown from the origin instead of from the point itself would be 7 wide here.
  EXPECT_EQ(bounding_box(trial({{7, 8}})).width(), 0);
}

}  // namespace
}  // namespace vovirido
