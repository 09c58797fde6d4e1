// Inputs the fuzzers found faults with (fuzz/regressions/), checked here for the exact
// outcome; the replay programs of fuzz/ run the same files for crashes and sanitizer reports.

#include <gtest/gtest.h>

#include <string>

#include "engine/api/movie_plotter.h"

namespace vovirido {
namespace {

const std::string kRegressions = VOVIRIDO_SOURCE_DIR "/fuzz/regressions/";

std::string run_failure(MoviePlotter& engine) {
  try {
    engine.plot();
  } catch (const MoviePlotterError& failure) {
    return failure.what();
  }
  return "";
}

// A time column far from seconds made the frame count overflow its integer type.
TEST(FuzzFindings, TrialLastingLongerThanAnyMovieFailsWithAMessage) {
  const std::string trial = kRegressions + "point_file/trial_lasting_1e66_seconds.csv";
  MoviePlotter engine({trial}, "/nonexistent/movie.mp4");
  // The failure names the trial's file.
  EXPECT_EQ(run_failure(engine),
            "Trial #0 (" + trial + "): 1e+65 seconds of movie would need more than 10000000 frames; are the times in seconds?");
}

TEST(FuzzFindings, DelayLongerThanAnyMovieFailsWithAMessage) {
  MoviePlotter engine({TrialPoints{{0, 0, 10, 0}, {1, 1, 10, 1}}}, "/nonexistent/movie.mp4",
                      MovieSettings{.end_of_dataset_delay = 1e300});
  EXPECT_EQ(run_failure(engine), "1e+300 seconds of movie would need more than 10000000 frames; are the times in seconds?");
}

// Extents of 1e-320 made the scale factor infinite and every position NaN. Such a trial is
// now scaled by 1, like one without extent, and only centred.
TEST(FuzzFindings, SubnormalExtentsAreScaledByOne) {
  MoviePlotter engine({kRegressions + "point_file/subnormal_extent.csv"}, "/nonexistent/movie.mp4");
  const double half = 1e-320 / 2;
  EXPECT_EQ(engine.datasets()[0], (TrialPoints{{-half, -half, 1, 0}, {half, half, 1, 1}}));
}

}  // namespace
}  // namespace vovirido
