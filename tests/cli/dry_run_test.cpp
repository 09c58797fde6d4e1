// --dry-run: the movie laid out from point files and reported as JSON, without a movie.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using nlohmann::json;

// Trial A lasts 1.0 s and spans 100 x 50. Its on_paper 0 row and its all-zero row are not
// loaded; its pen-up row of pressure 0 is loaded but not retained.
const char* const kTrialA =
    "x,y,pressure,time,on_paper\n"
    "0,0,0,0,1\n"
    "0,0,50,10.0,1\n10,5,50,10.1,1\n20,10,50,10.2,1\n30,15,50,10.3,1\n40,20,60,10.4,1\n"
    "50,25,0,10.45,1\n"
    "50,25,60,10.5,1\n60,30,60,10.6,1\n70,35,60,10.7,1\n300,300,60,10.75,0\n"
    "80,40,70,10.8,1\n90,45,70,10.9,1\n100,50,70,11.0,1\n";
// Trial B lasts 0.5 s and spans 20 x 40. Its char_num 0 row is not loaded; its row of negative
// time is loaded but not retained.
const char* const kTrialB =
    "time,pressure,x,y,char_num\n"
    "0.0,40,0,0,1\n0.1,40,4,8,1\n0.2,40,8,16,1\n-1,40,10,20,1\n0.3,40,12,24,2\n"
    "0.35,40,500,500,0\n0.4,40,16,32,2\n0.5,40,20,40,2\n";

json segment(const char* kind, int ds_num, long long frame1, long long n_frames) {
  return {{"kind", kind}, {"ds_num", ds_num}, {"frame1", frame1}, {"n_frames", n_frames}};
}

class DryRun : public testing::Test {
 protected:
  DryRun() {
    folder_.write("a.csv", kTrialA);
    folder_.write("b.csv", kTrialB);
  }

  // Runs a dry run of a.csv then b.csv with the extra options; the JSON it printed.
  json dry_run(std::vector<std::string> options, std::string* err = nullptr) {
    std::vector<std::string> args{"--dry-run", "-o", "movie.mp4"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"a.csv", "b.csv"});
    const CommandResult result = run_movie_command(args, folder_.path());
    EXPECT_EQ(result.exit_status, 0) << result.err;
    if (err) *err = result.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "movie.mp4"));
    return json::parse(result.out);
  }

  TrialFolder folder_;
};

TEST_F(DryRun, ReportsTheWholeMovieWithTheDefaults) {
  folder_.write("trials.csv", "traj_file_name,trial_id\nb.csv,8\na.csv,7\n");
  std::string err;
  const json report = dry_run({}, &err);
  EXPECT_EQ(err, "");

  EXPECT_EQ(report["output"], "movie.mp4");
  EXPECT_EQ(report["fps"], 20.0);
  EXPECT_EQ(report["plot_area_size_pixels"], json::array({130.0, 80.0}));
  // The plot area 130 x 80 fills 5 inches of width: 5 x 3.0769 inches, plus the margins and
  // the title band; 374.4 x 243.9 image pixels become the even 376 x 244.
  EXPECT_DOUBLE_EQ(report["canvas"]["width_in"].get<double>(), 5.2);
  EXPECT_DOUBLE_EQ(report["canvas"]["height_in"].get<double>(), 80 * (5.0 / 130) + 8.0 / 72 + 0.2);
  EXPECT_EQ(report["canvas"]["width_px"], 376);
  EXPECT_EQ(report["canvas"]["height_px"], 244);

  EXPECT_DOUBLE_EQ(report["total_duration"].get<double>(), 2.7);
  EXPECT_EQ(report["frames"], 54);

  const json& trials = report["trials"];
  ASSERT_EQ(trials.size(), 2u);
  EXPECT_EQ(trials[0]["source"], "a.csv");
  EXPECT_EQ(trials[0]["points_loaded"], 12);
  EXPECT_EQ(trials[0]["points_retained"], 11);
  EXPECT_DOUBLE_EQ(trials[0]["duration"].get<double>(), 1.0);
  EXPECT_EQ(trials[0]["title"], "Trial #7");
  EXPECT_EQ(trials[1]["source"], "b.csv");
  EXPECT_EQ(trials[1]["points_loaded"], 7);
  EXPECT_EQ(trials[1]["points_retained"], 6);
  EXPECT_DOUBLE_EQ(trials[1]["duration"].get<double>(), 0.5);
  EXPECT_EQ(trials[1]["title"], "Trial #8");
  EXPECT_EQ(report["warnings"], json::array());
}

// The research view adds its counts per trial and the colour scale; the layout stays, only
// the legend widens the canvas.
TEST_F(DryRun, ReportsInAirSamplesPausesAndTheColourScale) {
  const json report = dry_run({"--in-air", "--pauses", "60", "--color-by", "time", "--legend"});
  EXPECT_EQ(report["plot_area_size_pixels"], json::array({130.0, 80.0}));
  EXPECT_DOUBLE_EQ(report["canvas"]["width_in"].get<double>(), 6.2);
  EXPECT_EQ(report["canvas"]["width_px"], 448);
  const json& trials = report["trials"];
  // a.csv: its pressure-0 sample and its on_paper 0 row, both within its drawing.
  EXPECT_EQ(trials[0]["in_air_shown"], 2);
  EXPECT_EQ(trials[0]["points_retained"], 11);
  // Every step is 0.1 s, longer than 60 ms: ten pauses over the trial's one second.
  EXPECT_EQ(trials[0]["pauses"]["count"], 10);
  EXPECT_NEAR(trials[0]["pauses"]["seconds"].get<double>(), 1.0, 1e-9);
  // b.csv: its char_num 0 row is a lift, shown; a negative time is no sample at all.
  EXPECT_EQ(trials[1]["in_air_shown"], 1);
  EXPECT_EQ(trials[1]["pauses"]["count"], 5);
  EXPECT_EQ(report["color_scale"],
            json({{"by", "time"}, {"colormap", "grey"}, {"min", 0.0}, {"max", 1.0}, {"unit", "share of trial"}}));
}

TEST_F(DryRun, ResearchOptionsRejectBadValues) {
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {{"--in-air-color", "blue"}, "--in-air-color: Value blue is not a colour as #RRGGBB"},
      {{"--pauses", "0"}, "--pauses: Value 0 is not a finite number greater than 0"},
      {{"--colormap", "jet"}, "--colormap: jet not in {grey,viridis,cividis,magma}"},
      {{"--dpi", "0"}, "--dpi: Value 0 is not a finite number greater than 0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--dry-run", "-o", "movie.mp4"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.csv");
    const CommandResult result = run_movie_command(args, folder_.path());
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_THAT(result.err, testing::HasSubstr(c.message));
  }
  const CommandResult range = run_movie_command(
      {"--dry-run", "-o", "movie.mp4", "--no-titles", "--color-range", "5", "1", "a.csv"}, folder_.path());
  EXPECT_EQ(range.exit_status, 1);
  EXPECT_EQ(range.err,
            "Error: Setting 'color_range' must be two finite numbers, the first below the second, got (5, 1).\n");
}

// Away from 72 dpi the canvas names its resolution and the strip's pixels scale with the frame's;
// at 72 the record has no resolution, as before it could be chosen.
TEST_F(DryRun, ResolutionScalesTheStripAndIsNamed) {
  const json plain = dry_run({"--strip", "speed"});
  const json twice = dry_run({"--strip", "speed", "--dpi", "144"});
  EXPECT_FALSE(plain["canvas"].contains("dpi"));
  EXPECT_EQ(twice["canvas"]["dpi"], 144.0);
  for (const char* figure : {"panel_width_px", "panel_height_px", "height_px"})
    EXPECT_EQ(twice["strip"][figure], 2 * plain["strip"][figure].get<int>()) << figure;
  EXPECT_EQ(twice["canvas"]["height_px"], 2 * plain["canvas"]["height_px"].get<int>());
}

// The comparing options reach the engine, whose plan then shows the groups and cells.
TEST_F(DryRun, ComparingOptionsShowTheGroupsInThePlan) {
  const json plan = dry_run({"--side-by-side", "2x1", "--align", "end", "--time", "normalised", "--same-scale"});
  ASSERT_TRUE(plan.contains("comparison"));
  EXPECT_EQ(plan["comparison"]["columns"], 2);
  EXPECT_EQ(plan["comparison"]["align"], "end");
  EXPECT_EQ(plan["comparison"]["time"], "normalised");
  ASSERT_EQ(plan["comparison"]["groups"].size(), 1u);
  EXPECT_EQ(plan["comparison"]["groups"][0]["cells"].size(), 2u);
  EXPECT_EQ(plan["canvas"]["width_px"], 2 * dry_run({})["canvas"]["width_px"].get<int>());
  EXPECT_FALSE(dry_run({"--same-scale"}).contains("comparison"));
}

TEST_F(DryRun, ComparingOptionsRejectBadValuesAndLoneUse) {
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--side-by-side", "0"}, 2, "--side-by-side: Value 0 is not COLS or COLSxROWS, whole numbers from 1 to 1000"},
      {{"--side-by-side", "2y3"}, 2, "--side-by-side: Value 2y3 is not COLS or COLSxROWS"},
      {{"--align", "middle"}, 2, "--align: Value middle is not start or end"},
      {{"--time", "normalized"}, 2, "--time: Value normalized is not real or normalised"},
      {{"--overlay-align", "end"}, 2, "--overlay-align: Value end is not centre or start"},
      {{"--align", "end"}, 1, "Error: Setting 'align' applies to trials played together"},
      {{"--overlay-align", "start"}, 1, "Error: Setting 'overlay_align' applies to overlaid trials only."},
      {{"--overlay", "--color-by", "speed"}, 1, "Error: Overlaid trials are coloured one colour each"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--dry-run", "-o", "movie.mp4"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.csv");
    const CommandResult result = run_movie_command(args, folder_.path());
    EXPECT_EQ(result.exit_status, c.status) << c.message;
    EXPECT_THAT(result.err, testing::HasSubstr(c.message));
  }
}

struct TimelineCase {
  std::string name;
  std::vector<std::string> options;
  json timeline;
  double total_duration;
  long long frames;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const TimelineCase& c, std::ostream* out) { *out << c.name; }

class DryRunTimeline : public DryRun, public testing::WithParamInterface<TimelineCase> {};

TEST_P(DryRunTimeline, LaysOutTheSegmentsAndCountsTheFramesToWrite) {
  const json report = dry_run(GetParam().options);
  EXPECT_EQ(report["timeline"], GetParam().timeline);
  EXPECT_DOUBLE_EQ(report["total_duration"].get<double>(), GetParam().total_duration);
  EXPECT_EQ(report["frames"], GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DryRunTimeline,
    testing::Values(
        TimelineCase{"Defaults",
                     {},
                     {segment("draw", 0, 0, 20), segment("hold", 0, 20, 10), segment("blank", 0, 30, 4),
                      segment("draw", 1, 34, 10), segment("hold", 1, 44, 10)},
                     2.7,
                     54},
        TimelineCase{"TwiceAsFast",
                     {"--speedup-factor", "2"},
                     {segment("draw", 0, 0, 10), segment("hold", 0, 10, 5), segment("blank", 0, 15, 2),
                      segment("draw", 1, 17, 5), segment("hold", 1, 22, 5)},
                     1.35,
                     27},
        // Ceilings give the timeline 183 frames; the movie's 9 seconds hold only 180 of them.
        TimelineCase{"SlowMotion",
                     {"--speedup-factor", "0.3"},
                     {segment("draw", 0, 0, 67), segment("hold", 0, 67, 34), segment("blank", 0, 101, 14),
                      segment("draw", 1, 115, 34), segment("hold", 1, 149, 34)},
                     9.0,
                     180},
        // A negative value is a delay of its own, not an option.
        TimelineCase{"NoHoldNoBlank",
                     {"--end-of-dataset-delay", "-1", "--inter-dataset-delay", "0"},
                     {segment("draw", 0, 0, 20), segment("draw", 1, 20, 10)},
                     1.5,
                     30},
        TimelineCase{"ThirtyFramesPerSecond",
                     {"--fps", "30", "--end-of-dataset-delay", "1", "--inter-dataset-delay", "0.5"},
                     {segment("draw", 0, 0, 30), segment("hold", 0, 30, 30), segment("blank", 0, 60, 15),
                      segment("draw", 1, 75, 15), segment("hold", 1, 90, 30)},
                     4.0,
                     120}),
    [](const testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

struct LayoutCase {
  std::string name;
  std::vector<std::string> options;
  json plot_area;
  double width_in;
  double height_in;
  int width_px;
  int height_px;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class DryRunLayout : public DryRun, public testing::WithParamInterface<LayoutCase> {};

TEST_P(DryRunLayout, HandsTheSizeOptionsToTheEngine) {
  const json report = dry_run(GetParam().options);
  EXPECT_EQ(report["plot_area_size_pixels"], GetParam().plot_area);
  EXPECT_NEAR(report["canvas"]["width_in"].get<double>(), GetParam().width_in, 1e-9);
  EXPECT_NEAR(report["canvas"]["height_in"].get<double>(), GetParam().height_in, 1e-9);
  EXPECT_EQ(report["canvas"]["width_px"], GetParam().width_px);
  EXPECT_EQ(report["canvas"]["height_px"], GetParam().height_px);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DryRunLayout,
    testing::Values(
        // 130 x 80 into 10 x 8 inches: 10 x 6.1538 inches.
        LayoutCase{"PlotAreaMaxSize", {"--plot-area-max-size", "10", "8"}, {130.0, 80.0},
                   10.2, 80 * (10.0 / 130) + 8.0 / 72 + 0.2, 736, 466},
        // A 72-point title band is one inch tall.
        LayoutCase{"TitleFontsize", {"--title-fontsize", "72"}, {130.0, 80.0},
                   5.2, 80 * (5.0 / 130) + 1 + 0.2, 376, 308},
        LayoutCase{"Margins", {"--h-margin", "0.5", "--v-margin", "0"}, {130.0, 80.0},
                   6.0, 80 * (5.0 / 130) + 8.0 / 72, 432, 230},
        // Without inner margin the plot area is the largest extents: 100 x 50, 5 x 2.5 inches.
        LayoutCase{"InnerMargin", {"--inner-margin", "0"}, {100.0, 50.0},
                   5.2, 2.5 + 8.0 / 72 + 0.2, 376, 204},
        // Scale 2 enters the plot area twice: 100 x 2 x 2 + 30 = 430 by 50 x 2 x 2 + 30 = 230.
        LayoutCase{"Scale", {"--scale", "2"}, {430.0, 230.0},
                   5.2, 230 * (5.0 / 430) + 8.0 / 72 + 0.2, 376, 216},
        // The resolution leaves the layout in inches and scales the 72 dpi frame's pixels,
        // rounded up to even sides: 376 x 100/72 = 522.2 and 244 x 100/72 = 338.9.
        LayoutCase{"Dpi144", {"--dpi", "144"}, {130.0, 80.0}, 5.2, 80 * (5.0 / 130) + 8.0 / 72 + 0.2, 752, 488},
        LayoutCase{"Dpi100", {"--dpi", "100"}, {130.0, 80.0}, 5.2, 80 * (5.0 / 130) + 8.0 / 72 + 0.2, 524, 340}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vovirido::cli_test
