// Device recordings from the command: the dry run tells each trial's format and its samples on
// the surface and in the air, times that look like milliseconds are warned of, and a movie is made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using nlohmann::json;

// Reads in binary so a recording's line endings reach the test folder unchanged. A file that
// cannot be opened gives an empty string here, so the mistake shows only later, in the command's
// result.
std::string fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "recordings" / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RecordingFormats, DryRunGivesFormatAndPenStateCountsForEveryTrial) {
  TrialFolder folder;
  // The pressure is 50 in every row, so only on_paper can tell the pen states apart: 1, 0, 1 must
  // give two samples on the surface and one in the air.
  folder.write("a.csv", "x,y,pressure,time,on_paper\n0,0,50,0,1\n1,1,50,0.1,0\n2,2,50,0.2,1\n");
  // Copied under their bare names, because the trial titles and the warnings checked below are
  // built from the names given on the command line.
  for (const char* name : {"small.svc", "tablet.csv", "small.txyp", "small.inkml", "small.unp"}) folder.write(name, fixture(name));
  const CommandResult result = run_movie_command(
      {"--dry-run", "-o", "m.mp4", "--title-format", "", "a.csv", "small.svc", "tablet.csv", "small.txyp", "small.inkml",
       "small.unp"},
      folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const json report = json::parse(result.out);
  struct Expected {
    const char* format;
    int on_surface, in_air;
    const char* title;
  };
  // In the order of the arguments: row i is compared with trial i of the report, so a recording
  // added to the command needs its row at the same place.
  const Expected expected[] = {{"points", 2, 1, "a"},     {"svc", 5, 1, "small"},    {"tablet-csv", 3, 2, "tablet"},
                               {"txyp", 2, 2, "small"},   {"inkml", 6, 2, "small"}, {"unipen", 5, 1, "small"}};
  // Must stop the test on a mismatch: the loop below indexes the const report, where reading past
  // the end of an array is undefined.
  ASSERT_EQ(report["trials"].size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const json& trial = report["trials"][i];
    EXPECT_EQ(trial["format"], expected[i].format) << i;
    EXPECT_EQ(trial["samples_on_surface"], expected[i].on_surface) << i;
    EXPECT_EQ(trial["samples_in_air"], expected[i].in_air) << i;
    // Only the samples on the surface count as loaded points: a.csv has three rows but 2 points.
    EXPECT_EQ(trial["points_loaded"], expected[i].on_surface) << i;
    EXPECT_EQ(trial["title"], expected[i].title) << i;
  }
  EXPECT_NEAR(report["trials"][1]["duration"].get<double>(), 0.04, 1e-9);
  // The tablet export's pressures, 0 to 1, would be nearly invisible at the default 100.
  const std::string faint =
      "tablet.csv: its largest pressure is 0.6, below a tenth of --black-pressure 100, so its ink is faint; "
      "--black-pressure 0.6 draws it in full";
  // The device recordings' pressures (up to 340) all reach it: every dot of theirs is full ink.
  const std::string saturated =
      "3 trials have all their pressures at --black-pressure 100 or beyond (up to 340 in small.svc), so their ink is "
      "full everywhere and shows no pressure; --black-pressure 340 shades them all";
  // Both warnings must come in this order, and the report holds the same texts without the
  // "Warning: " prefix. a.csv is in neither: its pressure of 50 lies between a tenth of 100 and
  // 100 itself.
  EXPECT_EQ(result.err, "Warning: " + saturated + "\nWarning: " + faint + "\n");
  EXPECT_EQ(report["warnings"], json::array({saturated, faint}));
}

TEST(RecordingFormats, MillisecondTimesAreWarnedOfInTheRunAndTheDryRun) {
  TrialFolder folder;
  // The intervals are 10 and 10, so the median is 10, which the reader takes as seconds unless
  // told otherwise.
  folder.write("ms.csv", "x,y,pressure,time\n0,0,50,1000\n1,1,50,1010\n2,2,50,1020\n");
  const std::string warning =
      "ms.csv: the median interval between samples is 10 s, so its times are probably milliseconds; "
      "--time-unit ms reads them as such";
  const CommandResult dry = run_movie_command({"--dry-run", "--no-titles", "-o", "m.mp4", "ms.csv"}, folder.path());
  ASSERT_EQ(dry.exit_status, 0);
  EXPECT_EQ(dry.err, "Warning: " + warning + "\n");
  EXPECT_EQ(json::parse(dry.out)["warnings"], json::array({warning}));
  // The warning changes nothing in the reading: the duration stays 1020 - 1000 = 20 s. Whole
  // numbers subtract exactly, so no tolerance is needed.
  EXPECT_EQ(json::parse(dry.out)["trials"][0]["duration"], 20.0);

  // With the unit given, the same rows span 20 ms, reported as 0.02 s, and the warning must be
  // gone.
  const CommandResult mended =
      run_movie_command({"--dry-run", "--no-titles", "--time-unit", "ms", "-o", "m.mp4", "ms.csv"}, folder.path());
  EXPECT_EQ(mended.err, "");
  EXPECT_NEAR(json::parse(mended.out)["trials"][0]["duration"].get<double>(), 0.02, 1e-12);
}

TEST(RecordingFormats, MakesAMovieFromAMappedTable) {
  TrialFolder folder;
  // The header names differ from those of a.csv above and the delimiter is a semicolon, so the
  // table depends on --columns and --delimiter. The pressures stay below 1, hence --black-pressure
  // 1: at 100 the ink would be faint.
  folder.write("pen.txt", "t;px;py;force;state\n0;0;0;0.5;D\n0.1;5;5;0.6;D\n0.2;9;1;0;U\n0.3;10;0;0.7;D\n");
  const CommandResult result = run_movie_command(
      {"-q", "--no-titles", "-o", "m.mp4", "--columns", "x=px,y=py,pressure=force,time=t,pen=state", "--delimiter", ";",
       "--pen-down", "D", "--black-pressure", "1", "pen.txt"},
      folder.path());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "m.mp4"));
}

TEST(RecordingFormats, PenDownTakesSeveralValuesAndLeavesTheTrialsAfterIt) {
  TrialFolder folder;
  // The second row's state is a small d. With both D and d taken as pen down, rows 1, 2 and 4 are
  // on the surface and only the U row is in the air.
  folder.write("pen.txt", "t;px;py;force;state\n0;0;0;0.5;D\n0.1;5;5;0.6;d\n0.2;9;1;0;U\n0.3;10;0;0.7;D\n");
  // The values of --pen-down are one argument joined by a comma, so the pen.txt that follows it is
  // still read as a trial and not as a third value.
  const CommandResult result = run_movie_command(
      {"--dry-run", "--no-titles", "-o", "m.mp4", "--columns", "x=px,y=py,pressure=force,time=t,pen=state",
       "--delimiter", ";", "--pen-down", "D,d", "pen.txt"},
      folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const json trial = json::parse(result.out)["trials"][0];
  EXPECT_EQ(trial["samples_on_surface"], 3);
  EXPECT_EQ(trial["samples_in_air"], 1);
}

// The options that turn a file or take a part of it reach the readers, are recorded in the
// provenance when used, and refuse values they cannot take.
TEST(RecordingFormats, RotateAndSegmentOptions) {
  TrialFolder folder;
  // Two segments, one per pen-down stroke: "tall" has 3 points going up to y = 20, "wide" has 4
  // points along y = 0 out to x = 30.
  folder.write("words.unp",
               ".COORD X Y\n.POINTS_PER_SECOND 100\n.SEGMENT WORD 0 ? \"tall\"\n.SEGMENT WORD 1 ? \"wide\"\n"
               ".PEN_DOWN\n0 0\n0 10\n0 20\n.PEN_DOWN\n0 0\n10 0\n20 0\n30 0\n");
  struct Case {
    std::vector<std::string> options;
    int points;
    bool taller_than_wide;
  };
  // --unipen-segment counts from 1, so 2 picks "wide" although the file numbers that stroke
  // 0-based as 1. Turned by 90 degrees, its 4 points stand upright, which makes the plot area
  // taller than wide.
  const Case cases[] = {{{"--segment-name", "tall"}, 3, true},
                        {{"--unipen-segment", "2"}, 4, false},
                        {{"--unipen-segment", "2", "--rotate", "90"}, 4, true}};
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--dry-run", "--no-titles", "-o", "m.mp4"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("words.unp");
    const CommandResult result = run_movie_command(arguments, folder.path());
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const json report = json::parse(result.out);
    EXPECT_EQ(report["trials"][0]["points_loaded"], c.points) << c.options[0];
    const json area = report["plot_area_size_pixels"];
    EXPECT_EQ(area[1].get<double>() > area[0].get<double>(), c.taller_than_wide) << c.options[0];
    // Only the case with --rotate has more than two arguments, so the size stands in for "rotate
    // was given". A longer case without --rotate would need another condition here.
    EXPECT_EQ(report["provenance"]["settings"]["recordings"].contains("rotate"), c.options.size() > 2);
  }
  // The first entry spells out its type so that the element type of the braced list can be
  // deduced; the others convert to it. The last entry is refused because it selects a segment in
  // two ways at once.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--rotate", "45"},
                                              {"--unipen-segment", "0"},
                                              {"--unipen-segment", "1", "--segment-name", "tall"}}) {
    std::vector<std::string> arguments{"--dry-run", "--no-titles", "-o", "m.mp4"};
    arguments.insert(arguments.end(), bad.begin(), bad.end());
    arguments.push_back("words.unp");
    // The exact status matters: a folder that cannot be made ends with 1 in
    // output_folder_test.cpp, so 2 keeps refused options apart from a run that failed.
    EXPECT_EQ(run_movie_command(arguments, folder.path()).exit_status, 2) << bad[0] << " " << bad[1];
  }
}

// A UCI spiral file of three tests is three trials, named subject01[test 0].txt and so on: the
// dry run lists them, the measures give a row each with its trials.csv columns, and figures
// are named after them.
TEST(RecordingFormats, EachTestOfASpiralFileIsATrial) {
  TrialFolder folder;
  // The last column splits the rows into tests of 3, 2 and 4 samples. Timestamps run on through
  // the file, with a gap between tests that must not count towards any trial's duration.
  folder.write("subject01.txt",
               "X;Y;Z;Pressure;GripAngle;Timestamp;Test ID\n"
               "200;300;0;500;900;1000;0\n210;305;0;501;900;1008;0\n220;310;0;502;900;1016;0\n"
               "201;300;0;500;900;2040;1\n211;305;0;501;900;2048;1\n"
               "202;300;0;500;900;3072;2\n212;305;0;501;900;3080;2\n222;310;0;502;900;3088;2\n232;315;0;503;900;3096;2\n");
  // The rows are matched by the trial's name, brackets included, not by the name of the file the
  // three tests share.
  folder.write("trials.csv", "traj_file_name,task\nsubject01[test 0].txt,static\nsubject01[test 1].txt,dynamic\n"
                             "subject01[test 2].txt,stability\n");
  const CommandResult plan = run_movie_command({"--dry-run", "-o", "m.mp4", "--title-format", "{task}", "subject01.txt"},
                                               folder.path());
  ASSERT_EQ(plan.exit_status, 0) << plan.err;
  const json report = json::parse(plan.out);
  ASSERT_EQ(report["trials"].size(), 3u);
  const char* titles[] = {"static", "dynamic", "stability"};
  const int samples[] = {3, 2, 4};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(report["trials"][i]["title"], titles[i]) << i;
    EXPECT_EQ(report["trials"][i]["samples_on_surface"], samples[i]) << i;
  }
  // The last test runs from 3072 to 3096, which is 24 ms: this format's timestamps are read as
  // milliseconds without --time-unit.
  EXPECT_NEAR(report["trials"][2]["duration"].get<double>(), 0.024, 1e-9);

  const CommandResult measured = run_program({VOVIRIDO_MEASURE_EXE, "-o", "m.csv", "subject01.txt"}, folder.path());
  ASSERT_EQ(measured.exit_status, 0) << measured.err;
  std::ifstream table(folder / "m.csv");
  std::string header, line;
  std::getline(table, header);
  EXPECT_THAT(header, testing::StartsWith("file,trial,traj_file_name,task,duration,"));
  // The tests record the pen's height (Z): the hover columns, as for a file of one test.
  EXPECT_THAT(header, testing::EndsWith(",duration_hover,duration_out_of_range,hover_path_length,hover_height_mean,"
                                        "hover_height_min"));
  std::vector<std::string> rows;  // up to the task column
  while (std::getline(table, line)) {
    std::size_t end = 0;
    // Each pass moves end just past the next comma; after four, substr drops that comma and keeps
    // "subject01[test 0].txt,1,subject01[test 0].txt,static". This plain split relies on no label
    // holding a comma of its own.
    for (int column = 0; column < 4; ++column) end = line.find(',', end) + 1;
    rows.push_back(line.substr(0, end - 1));
  }
  // The trial column counts from 1 while the test numbers in the names start at 0.
  EXPECT_EQ(rows, (std::vector<std::string>{"subject01[test 0].txt,1,subject01[test 0].txt,static",
                                            "subject01[test 1].txt,2,subject01[test 1].txt,dynamic",
                                            "subject01[test 2].txt,3,subject01[test 2].txt,stability"}));

  // {stem} takes the trial's name with its test number, so one input gives three separate figures
  // instead of three writes to one file.
  const CommandResult figures = run_figure_command({"-q", "-o", "{stem}.svg", "--title-format", "{task}", "subject01.txt"}, folder.path());
  ASSERT_EQ(figures.exit_status, 0) << figures.err;
  for (const char* name : {"subject01[test 0].svg", "subject01[test 1].svg", "subject01[test 2].svg"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  }
}

}  // namespace
}  // namespace vovirido::cli_test
