// The front end's progress hooks: rounding, limits, one report per shown percentage, stop on
// request.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/gui/ui_movie_plotter.h"

namespace vovirido {
namespace {

using Report = std::pair<int, std::optional<std::string>>;

std::vector<TrialSource> one_trial() {
  return {TrialPoints{{0, 0, 50, 0}, {10, 5, 60, 0.1}, {20, 0, 70, 0.2}}};
}

struct PercentageCase {
  double progress;
  int expected;
};

void PrintTo(const PercentageCase& c, std::ostream* out) { *out << c.progress << " -> " << c.expected; }

class ProgressPercentageTest : public ::testing::TestWithParam<PercentageCase> {};

TEST_P(ProgressPercentageTest, RoundsHalvesToEvenWithinZeroToHundred) {
  EXPECT_EQ(progress_percentage(GetParam().progress), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressPercentageTest,
    ::testing::Values(PercentageCase{99.5, 100}, PercentageCase{2.5, 2}, PercentageCase{1.5, 2},
                      PercentageCase{3.5, 4}, PercentageCase{-3, 0}, PercentageCase{-0.4, 0},
                      PercentageCase{250, 100}, PercentageCase{100.4, 100}, PercentageCase{36.6, 37},
                      PercentageCase{0, 0}, PercentageCase{std::nan(""), 0},
                      PercentageCase{std::numeric_limits<double>::infinity(), 0},
                      PercentageCase{-std::numeric_limits<double>::infinity(), 0}),
    [](const ::testing::TestParamInfo<PercentageCase>& info) {
      // "99.5 -> 100" as a test name: "99_5_to_100", "minus_inf_to_0".
      std::ostringstream name;
      name << info.param.progress << "_to_" << info.param.expected;
      std::string text;
      for (char c : name.str()) text += c == '.' ? std::string("_") : c == '-' ? std::string("minus_") : std::string(1, c);
      return text;
    });

TEST(UIMoviePlotterTest, HooksReportEachChangeOfTheShownPercentageAndPrintNothing) {
  std::vector<Report> reports;
  UIMoviePlotter plotter(one_trial(), "unused.mp4",
                         [&](int percent, std::optional<std::string> msg) { reports.emplace_back(percent, msg); });

  ::testing::internal::CaptureStdout();
  plotter.init_progress_bar();
  plotter.update_progress_bar(0.2);   // still the 0 that "Starting…" showed
  plotter.update_progress_bar(36.6);
  plotter.update_progress_bar(37.4);  // same whole percentage: each report crosses threads, so none
  plotter.update_progress_bar(std::nan(""));
  plotter.update_progress_bar(100);
  plotter.init_progress_bar();  // a new run starts afresh
  plotter.update_progress_bar(100);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  const std::vector<Report> expected{{0, "Starting…"},      {37, std::nullopt}, {0, std::nullopt},
                                     {100, std::nullopt}, {0, "Starting…"},    {100, std::nullopt}};
  EXPECT_EQ(reports, expected);
}

TEST(UIMoviePlotterTest, WithoutCallbackTheHooksDoNothing) {
  UIMoviePlotter plotter(one_trial(), "unused.mp4");
  ::testing::internal::CaptureStdout();
  plotter.init_progress_bar();
  plotter.update_progress_bar(50);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(UIMoviePlotterTest, StopRequestEndsTheRunAtAFrameReportWithoutReportingIt) {
  std::vector<Report> reports;
  bool stop = false;
  UIMoviePlotter plotter(
      one_trial(), "unused.mp4",
      [&](int percent, std::optional<std::string> msg) { reports.emplace_back(percent, msg); }, {},
      [&] { return stop; });

  plotter.update_progress_bar(10);
  stop = true;
  EXPECT_THROW(plotter.update_progress_bar(20), PlotStopRequested);
  EXPECT_THROW(plotter.update_progress_bar(std::nan("")), PlotStopRequested);
  // The closing report comes after the movie is written: a late stop no longer ends the run.
  EXPECT_NO_THROW(plotter.update_progress_bar(100));

  const std::vector<Report> expected{{10, std::nullopt}, {100, std::nullopt}};
  EXPECT_EQ(reports, expected);
}

// A stop is seen while the trials load, not only once frames are drawn.
TEST(UIMoviePlotterTest, StopRequestEndsTheLoadingBeforeTheNextFile) {
  int asked = 0;
  const std::vector<TrialSource> trials{one_trial()[0], std::string("/nonexistent/trial.csv")};
  EXPECT_THROW(UIMoviePlotter(trials, "unused.mp4", {}, {}, [&] { return ++asked == 2; }), PlotStopRequested);
  EXPECT_EQ(asked, 2);
}

TEST(UIMoviePlotterTest, BaseConstructionFailureIsTheConstructionsFailure) {
  bool called = false;
  try {
    UIMoviePlotter plotter({}, "unused.mp4", [&](int, std::optional<std::string>) { called = true; });
    FAIL() << "construction succeeded";
  } catch (const std::exception& failure) {
    EXPECT_STREQ(failure.what(), "No datasets provided.");
  }
  EXPECT_FALSE(called);
}

TEST(UIMoviePlotterTest, SettingsReachTheEngine) {
  MovieSettings settings;
  settings.fps = 12;
  settings.titles = std::vector<std::string>{"Trial #1"};
  UIMoviePlotter plotter(one_trial(), "out.mp4", {}, settings);
  EXPECT_EQ(plotter.filename(), "out.mp4");
  EXPECT_EQ(plotter.settings().fps, 12);
  EXPECT_EQ(plotter.settings().titles, settings.titles);
}

}  // namespace
}  // namespace vovirido
