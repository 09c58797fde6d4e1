// The prepared trials: each sample's colour level is decided once, there, and every picture
// reads it; the dialog's previewer reads a trial file again only when the file or its reading
// changes; files written for figures and pages fail with their own error types.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/engine_errors.h"
#include "engine/look/colour_scale.h"
#include "engine/paint/frame_painter.h"
#include "engine/api/movie_preview.h"
#include "engine/prepare/prepared_trials.h"
#include "base/temp_output_file.h"
#include "engine/paint/trial_pictures.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;

// A stroke whose pressure and speed both change along it.
TrialPoints stroke(int n) {
  TrialPoints points;
  for (int i = 0; i < n; ++i) points.push_back({i * (1.0 + i * 0.1), (i % 5) * 2.0, 10.0 + 7 * i, i * 0.01});
  return points;
}

PreparedTrials prepared(const MovieSettings& settings) {
  return prepare_trials(load_trials({stroke(40), stroke(25)}, settings), settings);
}

TEST(PreparedTrials, EachSampleHasTheLevelEveryPictureShows) {
  struct Case {
    const char* name;
    MovieSettings settings;
  };
  const Case cases[] = {
      {"plain", {}},
      {"plain with another black pressure", {.black_pressure = 200}},
      {"pressure on its usual scale, with lines", {.lines = true}},
      {"speed", {.color_by = ColorBy::kSpeed, .colormap = Colormap::kViridis}},
      {"pressure on a range", {.color_range = std::pair{50.0, 150.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreparedTrials trials = prepared(c.settings);
    for (std::size_t i = 0; i < trials.trials.size(); ++i) {
      const PreparedTrial& trial = trials.trials[i];
      ASSERT_EQ(trial.view.levels.size(), trial.samples.size());
      // The plain shading where the picture asks for it, the colour scale elsewhere.
      std::vector<std::uint8_t> expected = plain_shades(trial.samples, c.settings.black_pressure);
      if (trials.colour_scale && (c.settings.color_by != ColorBy::kPressure || c.settings.color_range)) {
        const std::vector<double> values =
            sample_values(c.settings.color_by, trial.samples, trial.view.stroke_starts, trial.placement.factor);
        expected.clear();
        for (double value : values) expected.push_back(scale_level(*trials.colour_scale, value));
      }
      EXPECT_EQ(trial.view.levels, expected);

      // The painter shows the trial's own levels.
      const std::unique_ptr<FramePainter> painter = make_painter(trials, c.settings);
      show_finished_trial(*painter, trials, static_cast<int>(i), c.settings);
      EXPECT_EQ(std::vector<std::uint8_t>(painter->shades().begin(), painter->shades().end()), trial.view.levels);
    }
  }
}

class PreviewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("vovirido_previewer_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    file = (folder / "trial.csv").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  // Writes `n` samples 10 ms apart along a zigzag of `period` samples; any period below 10
  // gives a file of the same size.
  void write(int n, int period) {
    std::ofstream out(file);
    out << "x,y,pressure,time\n";
    for (int i = 0; i < n; ++i) out << 100 + i << ',' << 200 + (i % period) << ",50," << i * 0.01 << '\n';
  }

  fs::path folder;
  std::string file;
};

TEST_F(PreviewerTest, ReadsTheFileAgainOnlyWhenItOrItsReadingChanges) {
  write(50, 7);
  const MovieSettings bigger_dots{.point_size = 20};
  const MoviePreview as_written = preview_movie({file}, 0, bigger_dots);
  const fs::file_time_type written = fs::last_write_time(file);
  MoviePreviewer previewer;
  const MoviePreview first = previewer.preview({file}, 0, {});

  // Another zigzag of the same size and date: a picture setting changes, the trial is not read.
  write(50, 3);
  fs::last_write_time(file, written);
  const MoviePreview kept = previewer.preview({file}, 0, bigger_dots);
  EXPECT_EQ(kept.picture, as_written.picture);
  EXPECT_NE(kept.picture, first.picture);

  // How it is read changes: it is read again.
  const MovieSettings in_ms{.recordings = {.time_unit = TimeUnit::kMilliseconds}};
  EXPECT_EQ(previewer.preview({file}, 0, in_ms).picture, preview_movie({file}, 0, in_ms).picture);

  // The file changes on disk: it is read again.
  write(80, 7);
  const MoviePreview longer = previewer.preview({file}, 0, {});
  EXPECT_EQ(longer.total_duration, preview_movie({file}, 0, {}).total_duration);
  EXPECT_NE(longer.total_duration, first.total_duration);
}

TEST_F(PreviewerTest, FailsAsARunWouldAndReadsOnceTheFileIsFixed) {
  std::ofstream(file) << "x,y\n1,2\n";
  MoviePreviewer previewer;
  EXPECT_THROW(previewer.preview({file}, 0, {}), MoviePlotterError);
  write(50, 7);
  EXPECT_EQ(previewer.preview({file}, 0, {}).picture, preview_movie({file}, 0, {}).picture);
}

TEST(TempOutputFileKinds, EachWrittenFileFailsWithItsOwnError) {
  const fs::path output = fs::temp_directory_path() / "vovirido_no_such_folder" / "out.file";
  const std::string folder = "\"" + output.parent_path().string() + "\"";
  try {
    TempOutputFile file(output, WrittenFile::kFigure);
    ADD_FAILURE() << "no failure";
  } catch (const FigureError& failure) {
    EXPECT_EQ(std::string(failure.what()), "Cannot write the figure: the folder " + folder + " does not exist.");
  }
  try {
    TempOutputFile file(output, WrittenFile::kReplayPage);
    ADD_FAILURE() << "no failure";
  } catch (const VideoWriterError&) {
    ADD_FAILURE() << "a page fails with the video writer's error";
  } catch (const OutputFileError& failure) {
    EXPECT_EQ(std::string(failure.what()), "Cannot write the movie: the folder " + folder + " does not exist.");
  }
  EXPECT_THROW(TempOutputFile file(output), VideoWriterError);
}

}  // namespace
}  // namespace vovirido
