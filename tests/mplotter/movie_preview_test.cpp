// The preview of a movie: the picture is the trial's finished picture and the figures are
// the dry run's, for the same files and settings; a failure is the run's failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/api/movie_plan.h"
#include "engine/api/movie_plotter.h"
#include "engine/api/movie_preview.h"

namespace vovirido {
namespace {

// Each test gets its own three CSV files from SetUp, in the order of `files`, so index 0 to 2
// names the same trial in every call; TearDown deletes the folder with whatever a test added to
// it.
class MoviePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("vovirido_movie_preview_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    for (int trial = 0; trial < 3; ++trial) {
      const std::string path = (folder / ("t" + std::to_string(trial) + ".csv")).string();
      // The stream closes at the end of each pass, so the file is complete on disk before a test
      // reads it.
      std::ofstream out(path);
      out << "x,y,pressure,time\n";
      // The trials differ in length and width, so a picture or duration of the wrong trial shows
      // up: they have 30, 50 and 70 rows, end at 0.58, 0.98 and 1.38 s, and reach x = 29, 98 and
      // 207. Pressure starts at 20 and rises, so no sample has pressure 0.
      for (int i = 0; i < 30 + 20 * trial; ++i) out << i * (trial + 1) << ',' << (i % 6) << ',' << 20 + 2 * i << ',' << i * 0.02 << '\n';
      files.push_back(path);
    }
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  std::vector<std::string> files;
};

TEST_F(MoviePreviewTest, PictureAndFiguresAreTheRunsOwn) {
  const std::vector<MovieSettings> cases = {
      MovieSettings{},
      MovieSettings{.titles = std::vector<std::string>{"a", "b", "c"}, .fps = 12, .point_size = 11, .invert = true},
      MovieSettings{.plot_area_max_size = {2, 3}, .same_scale = true},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    for (std::size_t trial = 0; trial < files.size(); ++trial) {
      SCOPED_TRACE("case " + std::to_string(c) + ", trial " + std::to_string(trial));
      const MoviePreview preview = preview_movie(files, trial, cases[c]);
      // The output path is empty because plot() is not called: the plan and the finished picture
      // come straight from the plotter.
      MoviePlotter plotter(std::vector<TrialSource>(files.begin(), files.end()), "", cases[c]);
      const nlohmann::ordered_json plan = make_movie_plan(plotter, files, cases[c].titles, {});
      EXPECT_EQ(preview.picture, plotter.finished_picture(trial));
      // Durations are compared exactly, without a tolerance, so even a rounding difference between
      // preview and plan fails.
      EXPECT_EQ(preview.total_duration, plan["total_duration"].get<double>());
      EXPECT_EQ(preview.frames, plan["frames"].get<long long>());
      EXPECT_EQ(preview.frame_width, plan["canvas"]["width_px"].get<int>());
      EXPECT_EQ(preview.frame_height, plan["canvas"]["height_px"].get<int>());
      EXPECT_EQ(preview.picture.width, preview.frame_width);
      EXPECT_EQ(preview.picture.height, preview.frame_height);
    }
  }
}

TEST_F(MoviePreviewTest, FailsAsTheRunFailsAndForATrialThatDoesNotExist) {
  // The header lacks pressure and time. The file goes in fourth while trial 0 is previewed, so one
  // unreadable file must fail the preview of any other; the message counts it from one, as "trial
  // 4".
  std::ofstream((folder / "bad.csv").string()) << "x,y\n1,2\n";
  std::vector<std::string> with_bad = files;
  with_bad.push_back((folder / "bad.csv").string());
  try {
    preview_movie(with_bad, 0, {});
    FAIL() << "no error";
  } catch (const MoviePlotterError& error) {
    EXPECT_EQ(std::string(error.what()), "CSV file must contain 'x', 'y', 'pressure', and 'time' columns. (found: x, y; for other tables "
                                             "use --format or --columns) (trial 4: " +
                                             (folder / "bad.csv").string() + ")");
  }
  try {
    // Index 3 is one past the last of three files. This message repeats the zero-based index,
    // unlike the one above.
    preview_movie(files, 3, {});
    FAIL() << "no error";
  } catch (const MoviePlotterError& error) {
    EXPECT_STREQ(error.what(), "Trial #3 does not exist: there are 3 trials.");
  }
}

}  // namespace
}  // namespace vovirido
