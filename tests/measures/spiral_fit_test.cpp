// The reference spiral: fitting r = a + b*theta recovers a known spiral, whichever way it is
// drawn; deviations and the Hausdorff distance measure what they say.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "signals/spiral_fit.h"

namespace vovirido::measures {
namespace {

constexpr double kPi = std::numbers::pi;

struct Trace {
  std::vector<double> x, y;
};

// Three turns of r = a + b*theta about (cx, cy), theta from half a radian (clear of the
// wrap at 0, where the first theta may fall either side of a whole turn), drawn counter-clockwise or
// clockwise, outward or (the same path backwards) inward, with Gaussian noise on each position.
Trace synthetic_spiral(double a, double b, double cx, double cy, int turning, bool inward, double noise,
                       std::size_t samples = 2000) {
  std::mt19937 random(7);
  std::normal_distribution<double> jitter(0, noise > 0 ? noise : 1);
  Trace trace;
  for (std::size_t i = 0; i < samples; ++i) {
    const double t = 0.5 + 6 * kPi * static_cast<double>(i) / static_cast<double>(samples - 1);
    const double r = a + b * t;
    trace.x.push_back(cx + r * std::cos(turning * t) + (noise > 0 ? jitter(random) : 0));
    trace.y.push_back(cy + r * std::sin(turning * t) + (noise > 0 ? jitter(random) : 0));
  }
  if (inward) {
    std::reverse(trace.x.begin(), trace.x.end());
    std::reverse(trace.y.begin(), trace.y.end());
  }
  return trace;
}

TEST(SpiralFit, RecoversAKnownSpiralWithinOnePercent) {
  const struct {
    int turning;
    bool inward;
    double cx, cy, noise;
  } cases[] = {
      {1, false, 0, 0, 0},        {-1, false, 0, 0, 0},      {1, true, 0, 0, 0},
      {-1, true, 0, 0, 0},        {1, false, 250, -80, 0},   {-1, true, -3000, 4000, 0},
      {1, false, 0, 0, 0.3},      {-1, false, 40, 12, 0.3},  {1, true, -7, 9, 0.3},
      {-1, true, 1000, 1000, 0.6},
  };
  const double a = 4, b = 2.5;
  const double largest_radius = a + b * (0.5 + 6 * kPi);
  // Neighbouring samples on the outer turn lie this far apart: the Hausdorff distance of an
  // exact trace is at most half of it.
  const double largest_spacing = largest_radius * 6 * kPi / 1999;
  for (const auto& c : cases) {
    const Trace trace = synthetic_spiral(a, b, c.cx, c.cy, c.turning, c.inward, c.noise);
    const std::optional<SpiralReport> report = spiral_report(trace.x, trace.y);
    ASSERT_TRUE(report.has_value());
    const SpiralFit& fit = report->fit;
    // Drawn inward, theta still runs with the pen, which turns the other way: it starts at
    // 2*pi - 0.5 at the outer end (theta 0.5 + 6*pi of the outward path), so a is the radius
    // at 8*pi of that path, and the radius shrinks.
    const double want_a = c.inward ? a + b * 8 * kPi : a;
    const double want_b = c.inward ? -b : b;
    const std::string where = "turning " + std::to_string(c.turning) + (c.inward ? " inward" : " outward") +
                              ", centre " + std::to_string(c.cx) + "," + std::to_string(c.cy) + ", noise " +
                              std::to_string(c.noise);
    EXPECT_NEAR(fit.a, want_a, 0.01 * want_a) << where;
    EXPECT_NEAR(fit.b, want_b, 0.01 * std::abs(want_b)) << where;
    EXPECT_NEAR(fit.centre_x, c.cx, 0.01 * largest_radius) << where;
    EXPECT_NEAR(fit.centre_y, c.cy, 0.01 * largest_radius) << where;
    EXPECT_EQ(fit.turning, c.inward ? -c.turning : c.turning) << where;
    if (c.noise == 0) {
      EXPECT_LT(report->deviation_max, 1e-6 * largest_radius) << where;
      EXPECT_LT(report->hausdorff, 0.51 * largest_spacing) << where;
    } else {
      // The mean radial distance of Gaussian noise is about sigma * sqrt(2/pi).
      EXPECT_NEAR(report->deviation_mean, c.noise * std::sqrt(2 / kPi), 0.3 * c.noise) << where;
      EXPECT_GE(report->deviation_max, report->deviation_mean) << where;
      EXPECT_LT(report->hausdorff, 6 * c.noise) << where;
    }
  }
}

TEST(SpiralFit, TooFewDistinctSamplesHaveNoFit) {
  // Empty, one sample, two, one position repeated, and five samples at two positions.
  const std::vector<std::vector<double>> xs{{}, {1}, {1, 2}, {3, 3, 3, 3}, {0, 4, 0, 4, 4}};
  const std::vector<std::vector<double>> ys{{}, {1}, {1, 5}, {-2, -2, -2, -2}, {1, 2, 1, 2, 2}};
  for (std::size_t k = 0; k < xs.size(); ++k) {
    EXPECT_FALSE(fit_spiral(xs[k], ys[k]).has_value()) << "case " << k;
    EXPECT_FALSE(spiral_report(xs[k], ys[k]).has_value()) << "case " << k;
  }
}

TEST(SpiralFit, ShapesThatAreNoSpiralStillGetAFiniteFit) {
  Trace circle, line, zigzag;
  for (int i = 0; i < 200; ++i) {
    const double t = 2 * kPi * i / 200;
    circle.x.push_back(10 + 30 * std::cos(t));
    circle.y.push_back(-5 + 30 * std::sin(t));
    line.x.push_back(i);
    line.y.push_back(0.5 * i);
    zigzag.x.push_back(i);
    zigzag.y.push_back(i % 2 ? 10 : -10);
  }
  const std::optional<SpiralReport> round = spiral_report(circle.x, circle.y);
  ASSERT_TRUE(round.has_value());
  EXPECT_NEAR(round->fit.a, 30, 0.3);
  EXPECT_NEAR(round->fit.b, 0, 0.01);
  EXPECT_NEAR(round->fit.centre_x, 10, 0.3);
  EXPECT_NEAR(round->fit.centre_y, -5, 0.3);
  for (const Trace* shape : {&line, &zigzag}) {
    const std::optional<SpiralReport> report = spiral_report(shape->x, shape->y);
    ASSERT_TRUE(report.has_value());
    for (double value : {report->fit.a, report->fit.b, report->fit.centre_x, report->fit.centre_y,
                         report->deviation_mean, report->deviation_max, report->hausdorff}) {
      EXPECT_TRUE(std::isfinite(value));
    }
  }
}

TEST(HausdorffDistance, IsTheFarthestNearestPointEitherWay) {
  const std::vector<CurvePoint> two{{0, 0}, {1, 0}};
  const std::vector<CurvePoint> three{{0, 0}, {1, 0}, {1, 3}};
  EXPECT_DOUBLE_EQ(hausdorff_distance(two, three), 3);
  EXPECT_DOUBLE_EQ(hausdorff_distance(three, two), 3);
  EXPECT_DOUBLE_EQ(hausdorff_distance(two, two), 0);
  // Against the direct search over every pair, on scattered sets of different spreads and
  // a set far from the other (queries outside the grid).
  std::mt19937 random(11);
  std::uniform_real_distribution<double> place(-50, 50);
  for (int round = 0; round < 20; ++round) {
    std::vector<CurvePoint> first(37 + round * 13), second(5 + round * 29);
    const double offset = round % 4 == 0 ? 500 : 0;
    for (CurvePoint& p : first) p = {place(random), place(random) * 0.1};
    for (CurvePoint& p : second) p = {place(random) + offset, place(random)};
    const auto direct = [](const std::vector<CurvePoint>& from, const std::vector<CurvePoint>& to) {
      double farthest = 0;
      for (const CurvePoint& p : from) {
        double nearest = INFINITY;
        for (const CurvePoint& q : to) nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
        farthest = std::max(farthest, nearest);
      }
      return farthest;
    };
    EXPECT_DOUBLE_EQ(hausdorff_distance(first, second), std::max(direct(first, second), direct(second, first)))
        << "round " << round;
  }
}

// 400 turns, whose dense spiral has more than a million points: the samples lie on it, 50 a
// turn, so no point of either is farther from the other than about half the outer turn's
// spacing of samples; a spiral that stopped short would leave the outer turns' samples farther
// off. A stop request ends the search.
TEST(SpiralReport, FollowsASpiralOfManyTurnsToItsEndAndStopsOnRequest) {
  Trace trace;
  const double b = 0.1;
  for (int i = 0; i < 20000; ++i) {
    const double t = 1 + 2 * kPi * i / 50.0, r = 3 + b * t;
    trace.x.push_back(r * std::cos(t));
    trace.y.push_back(r * std::sin(t));
  }
  const std::optional<SpiralReport> report = spiral_report(trace.x, trace.y);
  ASSERT_TRUE(report.has_value());
  EXPECT_NEAR(report->fit.b, b, 1e-6);
  const double outer_radius = 3 + b * (1 + 2 * kPi * 19999 / 50.0);
  EXPECT_LT(report->hausdorff, 1.05 * kPi * outer_radius / 50);
  int asked = 0;
  EXPECT_THROW(spiral_report(trace.x, trace.y, [&asked] { return ++asked > 3; }), PlotStopRequested);
}

TEST(SpiralCurve, RunsOverTheSamplesThetaRangeInSmallSteps) {
  SpiralFit fit{.a = 2, .b = 1, .centre_x = 5, .centre_y = 5, .turning = -1, .theta_first = 1, .theta_last = 9};
  const std::vector<CurvePoint> curve = spiral_curve(fit, 0.05);
  ASSERT_GE(curve.size(), 2u);
  EXPECT_DOUBLE_EQ(curve.front().x, fit.x_at(1));
  EXPECT_DOUBLE_EQ(curve.back().y, fit.y_at(9));
  for (std::size_t i = 1; i < curve.size(); ++i) {
    EXPECT_LE(std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y), 0.051) << i;
  }
}

}  // namespace
}  // namespace vovirido::measures
