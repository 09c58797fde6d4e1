/*
 * Checks which trials, settings and output paths the MoviePlotter constructor accepts, and the
 * exact text it throws for those it refuses. The two construction_error helpers reduce an attempt
 * to one string, either the exception text or "(constructed)", so a test is a plain comparison.
 * Trials are given as point lists or as paths of CSV files that the fixture writes into a folder
 * of its own. Several tests combine two faults in one call, because the message that comes back
 * shows which check runs first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/csv_reader.h"
#include "engine/api/movie_plotter.h"

namespace vovirido {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Passes the constructor's checks, so it can stand beside the input under test. Values run x, y,
// pressure, time; both samples have pressure above 0 and time from 0 on, and the extent of 4 by 2
// leaves a plot area even when inner_margin is 0.
TrialPoints small_trial() { return {{0, 0, 10, 0}, {4, 2, 10, 1}}; }

// Takes its arguments by value and moves them on, so tests can pass braced lists directly. The
// marker for success has parentheses to keep it distinct from the error texts expected here.
std::string construction_error(std::vector<TrialSource> data, MovieSettings settings = {}) {
  try {
    MoviePlotter plotter(std::move(data), "out.mp4", std::move(settings));
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(constructed)";
}

// Varies the output path and keeps the default settings, where the helper above fixes the path at
// out.mp4.
std::string construction_error_for_output(std::vector<TrialSource> data, const std::string& output) {
  try {
    MoviePlotter plotter(std::move(data), output);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(constructed)";
}

// The folder name contains the test name, so different tests of this fixture never share files,
// even when they run in parallel processes.
class Construction : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vovirido_construction_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left, since TearDown does not run when the
    // process dies.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Binary mode keeps each newline as one byte, which the file size check further down relies on.
  // The temporary stream is closed at the end of its statement, so the file is complete before the
  // path is returned.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The folder exists but this file is never written, so opening it fails with "No such file or
  // directory".
  std::string missing_path() const { return (dir_ / "missing.csv").string(); }

  std::filesystem::path dir_;
};

TEST_F(Construction, NoDatasets) { EXPECT_EQ(construction_error({}), "No datasets provided."); }

// Trials are handled in list order: the empty list at the front is reported and the missing file
// behind it never gets its turn. The next test swaps the two and expects the other message.
TEST_F(Construction, EmptyPointListFailsBeforeLaterFileIsOpened) {
  EXPECT_EQ(construction_error({TrialPoints{}, missing_path()}), "Each dataset must contain at least one Point.");
}

TEST_F(Construction, UnopenableFileFailsBeforeLaterEmptyList) {
  EXPECT_EQ(construction_error({missing_path(), TrialPoints{}}),
            "Cannot open '" + missing_path() + "': No such file or directory");
}

TEST_F(Construction, PointFileFailureEndsConstruction) {
  // The only data row is all zeros and is expected not to count as a valid point, unlike the rows
  // with pressure 0 but a non-zero position in the pen-up test. This message counts trials from 1,
  // so the second entry is trial 2.
  const std::string path = write("t.csv", "x,y,pressure,time\n0,0,0,0\n");
  EXPECT_EQ(construction_error({small_trial(), path}), "No valid points loaded from CSV. (trial 2: " + path + ")");
}

TEST_F(Construction, PathsAndPointListsKeepTheirOrderAndCallerListsStayUntouched) {
  const std::string path = write("t.csv", "x,y,pressure,time\n0,0,1,7\n1,1,1,8\n2,2,1,9\n");
  // The three trials have 1, 3 and 2 points, so the sizes checked below would expose a swapped
  // order. The list is passed as an lvalue and compared with a copy, which would reveal a
  // constructor that changed the caller's points.
  const std::vector<TrialSource> data = {TrialPoints{{5, 5, 1, 3}}, path, small_trial()};
  const std::vector<TrialSource> original = data;
  MoviePlotter plotter(data, "out.mp4");
  EXPECT_EQ(data, original);
  ASSERT_EQ(plotter.datasets().size(), 3u);
  EXPECT_EQ(plotter.datasets()[0].size(), 1u);
  EXPECT_EQ(plotter.datasets()[1].size(), 3u);
  EXPECT_EQ(plotter.datasets()[2].size(), 2u);
  EXPECT_EQ(plotter.filename(), "out.mp4");
  EXPECT_TRUE(plotter.plt_segments().empty());
}

// Loading and drawing have separate conditions: these rows get past the loader, but pressure 0
// leaves nothing visible. The "Trial #1" form counts from 0, so it names the second entry, which
// the loader's message would call trial 2.
TEST_F(Construction, PenUpOnlyFileLoadsButHasNothingToDraw) {
  const std::string path = write("pen_up.csv", "x,y,pressure,time\n1,2,0,0\n3,4,0,1\n");
  EXPECT_EQ(construction_error({small_trial(), path}),
            "Trial #1 (" + path + ") has no sample with time >= 0 and pressure > 0, so nothing of it can be drawn.");
}

TEST_F(Construction, PointListWithNothingToDraw) {
  // The last list has enough pressure but only negative times; the second call has valid times but
  // pressures of 0 and -3. Each half of the condition is thus shown to be enough for a refusal.
  EXPECT_EQ(construction_error({small_trial(), small_trial(), TrialPoints{{1, 1, 5, -1}, {2, 2, 5, -0.5}}}),
            "Trial #2 has no sample with time >= 0 and pressure > 0, so nothing of it can be drawn.");
  EXPECT_EQ(construction_error({TrialPoints{{1, 1, 0, 1}, {2, 2, -3, 2}}}),
            "Trial #0 has no sample with time >= 0 and pressure > 0, so nothing of it can be drawn.");
}

TEST_F(Construction, NonFiniteValuesInPointListsAreNamed) {
  struct Case {
    Point point;
    std::string message;
  };
  // Each bad point follows a finite one in the second trial, so both zero-based indices are 1. One
  // field at a time is spoiled, which also ties the order of the fields in Point to the names in
  // the messages.
  const Case cases[] = {
      {{kNaN, 0, 1, 0}, "Trial #1, point #1: x is not a finite number (nan)."},
      {{0, kInf, 1, 0}, "Trial #1, point #1: y is not a finite number (inf)."},
      {{0, 0, -kInf, 0}, "Trial #1, point #1: z (pressure) is not a finite number (-inf)."},
      {{0, 0, 1, kInf}, "Trial #1, point #1: t (time) is not a finite number (inf)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(construction_error({small_trial(), TrialPoints{{1, 1, 1, 1}, c.point}}), c.message);
  }
}

// One refused setting: name becomes the last part of the test's name, so it must be unique and
// made of characters googletest accepts there.
struct SettingsCase {
  std::string name;
  MovieSettings settings;
  std::string message;
};

// googletest finds this overload by argument-dependent lookup and prints the short name instead of
// the raw bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class SettingsLimits : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsLimits, FailWithTheSettingNamed) {
  // The trial itself is valid, so the setting is the only thing that can be refused.
  EXPECT_EQ(construction_error({small_trial()}, GetParam().settings), GetParam().message);
}

// Designated initializers change one setting and leave the others at their defaults. There are
// three kinds of limit: greater than 0, not negative, and merely finite. An fps of NaN has to get
// the "finite number" text, so finiteness is tested before the sign.
const SettingsCase kBadSettings[] = {
    {"FpsZero", {.fps = 0}, "Setting 'fps' must be greater than 0, got 0."},
    {"FpsNaN", {.fps = kNaN}, "Setting 'fps' must be a finite number, got nan."},
    {"SpeedupNegative", {.speedup_factor = -1.5}, "Setting 'speedup_factor' must be greater than 0, got -1.5."},
    {"ScaleZero", {.scale = 0}, "Setting 'scale' must be greater than 0, got 0."},
    {"BlackPressureZero", {.black_pressure = 0}, "Setting 'black_pressure' must be greater than 0, got 0."},
    {"PointSizeZero", {.point_size = 0}, "Setting 'point_size' must be greater than 0, got 0."},
    {"PlotAreaWidthZero", {.plot_area_max_size = {0, 4}},
     "Setting 'plot_area_max_size' must have a finite width and height greater than 0, got (0, 4)."},
    {"PlotAreaHeightNegative", {.plot_area_max_size = {5, -1}},
     "Setting 'plot_area_max_size' must have a finite width and height greater than 0, got (5, -1)."},
    {"PlotAreaInfinite", {.plot_area_max_size = {kInf, 4}},
     "Setting 'plot_area_max_size' must have a finite width and height greater than 0, got (inf, 4)."},
    {"InnerMarginNegative", {.inner_margin = -1}, "Setting 'inner_margin' must not be negative, got -1."},
    {"TitleFontsizeNegative", {.title_fontsize = -0.5}, "Setting 'title_fontsize' must not be negative, got -0.5."},
    {"HMarginNegative", {.h_margin = -0.1}, "Setting 'h_margin' must not be negative, got -0.1."},
    {"VMarginNegative", {.v_margin = -2}, "Setting 'v_margin' must not be negative, got -2."},
    {"EndDelayInfinite", {.end_of_dataset_delay = kInf}, "Setting 'end_of_dataset_delay' must be a finite number, got inf."},
    {"InterDelayNaN", {.inter_dataset_delay = kNaN}, "Setting 'inter_dataset_delay' must be a finite number, got nan."},
};

// The lambda replaces numeric suffixes with the case names, giving for example
// Construction/SettingsLimits.FailWithTheSettingNamed/FpsZero.
INSTANTIATE_TEST_SUITE_P(Construction, SettingsLimits, testing::ValuesIn(kBadSettings),
                         [](const auto& info) { return info.param.name; });

TEST_F(Construction, SettingsAreCheckedBeforeAnyFileIsRead) {
  // Both the file and fps are wrong; getting the fps message shows that a bad setting is reported
  // without waiting for files to load.
  EXPECT_EQ(construction_error({missing_path()}, {.fps = 0}), "Setting 'fps' must be greater than 0, got 0.");
}

TEST_F(Construction, SettingsAtTheirLimitsAreAccepted) {
  // Zero is allowed for the title size and the margins. The two delays need only be finite, so -1
  // passes as well.
  const MovieSettings settings{.title_fontsize = 0, .end_of_dataset_delay = -1, .inter_dataset_delay = 0,
                               .inner_margin = 0, .h_margin = 0, .v_margin = 0};
  EXPECT_EQ(construction_error({small_trial()}, settings), "(constructed)");
}

TEST_F(Construction, PlotAreaWithoutWidthOrHeight) {
  const TrialPoints vertical = {{3, 0, 1, 0}, {3, 10, 1, 1}};
  const TrialPoints horizontal = {{0, 3, 1, 0}, {10, 3, 1, 1}};
  // The trials sit at x = 3 and x = 1, so together they would span 2, yet the width is still
  // refused: what counts is the extent within a single trial.
  EXPECT_EQ(construction_error({vertical, TrialPoints{{1, 1, 1, 1}}}, {.inner_margin = 0}),
            "The plot area would have no width: every trial has all its points at one x position and inner_margin is 0.");
  EXPECT_EQ(construction_error({horizontal}, {.inner_margin = 0}),
            "The plot area would have no height: every trial has all its points at one y position and inner_margin is 0.");
  // The horizontal trial supplies a width of 10 and the vertical one a height of 10, so the two
  // pass together although each fails alone.
  EXPECT_EQ(construction_error({vertical, horizontal}, {.inner_margin = 0}), "(constructed)");
}

TEST_F(Construction, CoordinatesTooLargeForAPlotArea) {
  // Each coordinate is finite and passes the point check, but the width 1e308 - (-1e308) = 2e308
  // exceeds the largest double, about 1.8e308, and becomes infinite.
  EXPECT_EQ(construction_error({TrialPoints{{-1e308, 0, 1, 0}, {1e308, 1, 1, 1}}}),
            "The plot area would not have a finite size: the trials' coordinates are too large.");
}

// The output must never replace what the run reads, nor silently turn a link into a file.
TEST_F(Construction, OutputThatWouldDestroyAnInputIsRefusedAndNothingIsTouched) {
  const std::string trial = write("t.csv", "x,y,pressure,time\n0,0,1,0\n1,1,1,1\n");
  const std::string other = write("other.csv", "x,y,pressure,time\n0,0,1,0\n1,1,1,1\n");
  const std::string table = write("trials.csv", "traj_file_name,trial_id\nt.csv,1\n");
  // A hard link is the same file under an unrelated name, so comparing path text cannot catch it.
  std::filesystem::create_hard_link(trial, dir_ / "hard_link.csv");
  // Neither link target is created here, so a movie.mp4 found at the end would mean something was
  // written through the link.
  std::filesystem::create_symlink(dir_ / "movie.mp4", dir_ / "link.mp4");
  std::filesystem::create_symlink(dir_ / "nowhere", dir_ / "dangling.mp4");
  // The folder must exist for "sub/.." to resolve to a real path.
  std::filesystem::create_directories(dir_ / "sub");
  const std::string d = dir_.string();
  struct Case {
    std::string output;
    std::string message;
  };
  const std::string refused = "Cannot write the movie: the output \"";
  const Case cases[] = {
      {trial, refused + trial + "\" is the point file of trial 2."},
      {d + "/sub/../t.csv", refused + d + "/sub/../t.csv\" is the point file of trial 2."},
      {d + "/hard_link.csv", refused + d + "/hard_link.csv\" is the point file of trial 2."},
      {table, refused + table + "\" is the trials.csv of trial 1 (\"" + table + "\")."},
      {d + "/link.mp4", refused + d + "/link.mp4\" is a symbolic link; give the path of the file it points to."},
      {d + "/dangling.mp4", refused + d + "/dangling.mp4\" is a symbolic link; give the path of the file it points to."},
  };
  // The file under attack as output is the second trial, hence "trial 2", while the table is
  // reported for the first trial of that folder. ADD_FAILURE records an unexpected success and
  // lets the remaining cases run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    try {
      MoviePlotter plotter({other, trial}, c.output);
      ADD_FAILURE() << "constructed";
    } catch (const MoviePlotterError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // The header line has 18 bytes and the two rows 8 each, 34 in all, so a truncated or overwritten
  // input would show.
  EXPECT_EQ(std::filesystem::file_size(trial), 34u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "movie.mp4"));
}

TEST_F(Construction, TrialsTableThatDoesNotExistYetIsStillRefusedAsOutput) {
  const std::string trial = write("t.csv", "x,y,pressure,time\n0,0,1,0\n1,1,1,1\n");
  const std::string table = (dir_ / "trials.csv").string();
  // No trials.csv has been written, so the refusal has to come from its expected place beside the
  // point file and not from finding an existing file.
  EXPECT_EQ(construction_error_for_output({trial}, table),
            "Cannot write the movie: the output \"" + table + "\" is the trials.csv of trial 1 (\"" + table + "\").");
}

// Cairo draws only UTF-8: a title with other bytes would fail at its trial's first frame.
TEST_F(Construction, TitlesThatAreNotUtf8ShowTheReplacementCharacter) {
  // A lone byte E9 opens a three-byte UTF-8 sequence that never continues, so it becomes U+FFFD.
  // C3 A9 is a complete sequence and must come through unchanged.
  MoviePlotter plotter({small_trial(), small_trial()}, "out.mp4", {.titles = {{"caf\xE9", "caf\xC3\xA9"}}});
  EXPECT_EQ(plotter.settings().titles, (std::vector<std::string>{"caf\uFFFD", "caf\xC3\xA9"}));
}

}  // namespace
}  // namespace vovirido
