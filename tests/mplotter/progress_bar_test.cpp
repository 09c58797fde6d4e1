/*
 * Checks the exact text the plotter's progress bar writes to standard output. The tests feed
 * percentages to a fresh plotter, capture what it prints and compare that with a 50-cell bar built
 * here; the plotter remembers its last percentage between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/api/movie_plotter.h"

namespace vovirido {
namespace {

MoviePlotter make_plotter() {
  return MoviePlotter({TrialPoints{{0, 0, 50, 0}, {10, 5, 50, 1}}}, "unused.mp4");
}

// `filled` must lie in 0..50, since a negative count would turn into a huge string length.
std::string bar(int filled, const std::string& percent) {
  return "\r[" + std::string(filled, '#') + std::string(50 - filled, '-') + "] " + percent + "%";
}

std::string output_of(MoviePlotter& plotter, std::initializer_list<double> progress) {
  ::testing::internal::CaptureStdout();
  for (double value : progress) plotter.update_progress_bar(value);
  return ::testing::internal::GetCapturedStdout();
}

TEST(ProgressBar, CellsRoundHalfToEven) {
  struct Case {
    double progress;
    int filled;
    const char* shown;
  };
  // A cell stands for two percent, so odd percentages are ties: 3 makes 1.5 cells and 5 makes 2.5,
  // and both fill 2.
  const Case cases[] = {
      {0, 0, "0"},    {1, 0, "1"},    {3, 2, "3"},    {5, 2, "5"},     {37, 18, "37"},
      {50, 25, "50"}, {97, 48, "97"}, {99, 50, "99"}, {100, 50, "100"},
      {36.5, 18, "36"},  // the percentage itself rounds half to even
      {37.5, 19, "38"}, {0.4, 0, "0"}, {99.5, 50, "100"},
  };
  for (const Case& c : cases) {
    MoviePlotter plotter = make_plotter();
    EXPECT_EQ(output_of(plotter, {c.progress}), bar(c.filled, c.shown)) << c.progress;
  }
}

TEST(ProgressBar, RepeatedPercentageWritesOnce) {
  MoviePlotter plotter = make_plotter();
  EXPECT_EQ(output_of(plotter, {36.6, 37.4, 37.0}), bar(18, "37"));
  EXPECT_EQ(output_of(plotter, {100, 100}), bar(50, "100"));
  EXPECT_EQ(output_of(plotter, {37.2}), bar(18, "37"));  // only the last one counts as a repeat
}

TEST(ProgressBar, InitStartsAFreshBarBelowTwoBlankLines) {
  MoviePlotter plotter = make_plotter();
  // Leaves the plotter at 100 and drops that output, so the next capture holds only the fresh bar.
  output_of(plotter, {0, 100});
  ::testing::internal::CaptureStdout();
  plotter.init_progress_bar();
  plotter.update_progress_bar(0.3);  // still 0: nothing more
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n\n" + bar(0, "0"));
}

}  // namespace
}  // namespace vovirido
