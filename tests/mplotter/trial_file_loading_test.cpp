// Trial files in device formats as the engine loads them: the samples on the surface are drawn,
// the recording keeps the ones in the air, and times that look like milliseconds are warned of.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/api/movie_plotter.h"
#include "engine/prepare/prepared_trials.h"

namespace vovirido {
namespace {

class TrialFileLoading : public testing::Test {
 protected:
  TrialFileLoading() {
    folder_ = std::filesystem::temp_directory_path() /
              ("vovirido_loading_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  ~TrialFileLoading() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path folder_;
};

TEST_F(TrialFileLoading, RecordingsDrawTheirSurfaceSamplesAndKeepTheAirborneOnes) {
  const std::string svc = write("a.svc", "3\n0 0 1000 1 0 0 50\n10 0 1010 0 0 0 0\n20 10 1020 1 0 0 70\n");
  const std::string table = write("b.csv", "px,py\n0,0\n4,2\n");
  MovieSettings settings{.black_pressure = 80};
  settings.recordings.columns = ColumnMapping{.x = "px", .y = "py"};
  settings.recordings.sample_rate = 10;
  // Columns make every file a mapped table, so the SVC file has its own engine.
  MoviePlotter svc_engine({svc}, "out.mp4", MovieSettings{.black_pressure = 80});
  ASSERT_EQ(svc_engine.points_loaded(), std::vector<std::size_t>{2});
  ASSERT_EQ(svc_engine.trial_readings().size(), 1u);
  EXPECT_EQ(svc_engine.trial_readings()[0].format, "svc");
  EXPECT_EQ(svc_engine.trial_readings()[0].samples_on_surface, 2u);
  EXPECT_EQ(svc_engine.trial_readings()[0].samples_in_air, 1u);
  ASSERT_TRUE(svc_engine.recordings()[0].has_value());
  EXPECT_EQ(svc_engine.recordings()[0]->samples.size(), 3u);
  EXPECT_NEAR(_ds_duration(svc_engine.datasets()[0]), 0.02, 1e-12);
  EXPECT_TRUE(svc_engine.load_warnings().empty());

  // Without recorded pressure the samples on the surface are drawn in full ink.
  MoviePlotter table_engine({table}, "out.mp4", settings);
  for (const Point& p : table_engine.datasets()[0]) EXPECT_EQ(p.z, 80);
  EXPECT_EQ(table_engine.trial_readings()[0].format, "table");
}

TEST_F(TrialFileLoading, PointFilesKeepTheirReadingAndCountPenUpRowsAsInAir) {
  const std::string points = write("p.csv", "x,y,pressure,time,on_paper\n0,0,10,0,1\n5,5,10,0.1,0\n1,1,10,0.2,1\n");
  MoviePlotter engine({points, TrialPoints{{0, 0, 1, 0}}}, "out.mp4");
  EXPECT_EQ(engine.trial_readings()[0].format, "points");
  EXPECT_EQ(engine.trial_readings()[0].samples_on_surface, 2u);
  EXPECT_EQ(engine.trial_readings()[0].samples_in_air, 1u);
  EXPECT_EQ(engine.trial_readings()[1].format, "points");
  EXPECT_FALSE(engine.recordings()[0].has_value());
}

TEST_F(TrialFileLoading, TimesThatLookLikeMillisecondsAreWarnedOfAndTheUnitOptionMendsThem) {
  const std::string points = write("ms.csv", "x,y,pressure,time\n0,0,10,4000\n1,1,10,4008\n2,2,10,4016\n3,0,10,4032\n");
  MoviePlotter warned({points}, "out.mp4");
  EXPECT_THAT(warned.load_warnings(),
              testing::ElementsAre(points + ": the median interval between samples is 8 s, so its times are "
                                            "probably milliseconds; --time-unit ms reads them as such"));
  EXPECT_DOUBLE_EQ(_ds_duration(warned.datasets()[0]), 32);

  MovieSettings settings;
  settings.recordings.time_unit = TimeUnit::kMilliseconds;
  settings.recordings.swap_xy = true;
  MoviePlotter mended({points}, "out.mp4", settings);
  EXPECT_TRUE(mended.load_warnings().empty());
  EXPECT_DOUBLE_EQ(_ds_duration(mended.datasets()[0]), 0.032);

  // A table read in seconds whose times are milliseconds is warned of the same way.
  const std::string table = write("t.txt", "T X Y\n0 0 0\n8 1 1\n16 2 2\n");
  MovieSettings table_settings;
  table_settings.recordings.columns = ColumnMapping{.x = "X", .y = "Y", .time = "T"};
  table_settings.recordings.delimiter = ' ';
  EXPECT_EQ(MoviePlotter({table}, "out.mp4", table_settings).load_warnings().size(), 1u);
}

// Formats whose times are milliseconds already get no advice to read them as milliseconds,
// neither does a file read with --time-unit ms.
TEST_F(TrialFileLoading, TimesReadInMillisecondsAreNotWarnedOfAgain) {
  const std::string unipen = write("slow.unp", ".COORD X Y T\n.PEN_DOWN\n0 0 0\n1 1 4000\n2 2 8000\n");
  const std::string points = write("slow.csv", "x,y,pressure,time\n0,0,10,0\n1,1,10,4000\n2,2,10,8000\n");
  MovieSettings settings;
  settings.recordings.time_unit = TimeUnit::kMilliseconds;
  EXPECT_THAT(MoviePlotter({unipen}, "out.mp4").load_warnings(), testing::IsEmpty());
  EXPECT_THAT(MoviePlotter({unipen, points}, "out.mp4", settings).load_warnings(), testing::IsEmpty());
}

// An InkML trace without force among traces with force is drawn in full ink, not at pressure 0.
TEST_F(TrialFileLoading, InkWithoutPressureAmongPressuredInkIsDrawnInFullInk) {
  const std::string ink = write(
      "mixed.inkml",
      "<ink><inkSource><sampleRate value='100'/></inkSource><definitions>"
      "<context xml:id='pen'><traceFormat><channel name='X'/><channel name='Y'/><channel name='F'/></traceFormat></context>"
      "<context xml:id='touch'><traceFormat><channel name='X'/><channel name='Y'/></traceFormat></context></definitions>"
      "<trace contextRef='#pen'>0 0 40, 1 1 50</trace><trace contextRef='#touch'>2 2, 3 3</trace>"
      "<trace contextRef='#pen'>4 4 60</trace></ink>");
  const LoadedTrialFile loaded = load_trial_file(ink, {}, 90);
  std::vector<double> pressures;
  for (const Point& p : loaded.points) pressures.push_back(p.z);
  EXPECT_EQ(pressures, (std::vector<double>{40, 50, 90, 90, 60}));
}

// Positions too far apart for any picture are refused with the file and the value; pressures
// far below full ink are warned of with the value that draws them.
TEST_F(TrialFileLoading, AbsurdPositionsFailAndFaintPressuresAreWarnedOf) {
  struct Case {
    std::string name, text, message;
  };
  const std::vector<Case> cases{
      {"far.csv", "x,y,pressure,time\n0,0,50,0\n1e29,1,50,0.01\n",
       ": the x value 1e+29 lies too far from the others to draw (positions may spread over at most 1e+15)"},
      {"huge.txyp", "T\tX\tY\tP\n0\t0\t1e308\t1\n10\t0\t-1e308\t1\n",
       ": the y value 1e+308 lies too far from the others to draw (positions may spread over at most 1e+15)"},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.name, c.text);
    try {
      load_trial_file(path, {}, 100);
      ADD_FAILURE() << c.name;
    } catch (const MoviePlotterError& error) {
      EXPECT_EQ(error.what(), path + c.message);
    }
  }
  // Far out but close together is drawable.
  EXPECT_NO_THROW(load_trial_file(write("offset.csv", "x,y,pressure,time\n1e20,0,50,0\n1e20,1,50,1\n"), {}, 100));

  const std::string faint = write("faint.svc", "0 0 1000 1 0 0 0.4\n1 1 1010 1 0 0 0.9\n");
  EXPECT_THAT(load_trial_file(faint, {}, 100).warnings,
              testing::ElementsAre(faint + ": its largest pressure is 0.9, below a tenth of --black-pressure 100, so "
                                           "its ink is faint; --black-pressure 0.9 draws it in full"));
  EXPECT_THAT(load_trial_file(faint, {}, 9).warnings, testing::IsEmpty());
}

// Pressures that all reach full ink show no pressure: said so, with the value that shades
// them; a constant full-ink pressure (hand-made files) hides nothing and is left alone.
// Many trials with the same advice get one warning with one value that serves them all.
TEST_F(TrialFileLoading, SaturatedPressuresAreWarnedOfAndManyTrialsGetOneSummary) {
  const std::string strong = write("strong.csv", "x,y,pressure,time\n0,0,120,0\n1,1,1023,0.01\n");
  EXPECT_THAT(load_trial_file(strong, {}, 100).warnings,
              testing::ElementsAre(strong + ": all its pressures reach --black-pressure 100 (from 120 to 1023), so its "
                                            "ink is full everywhere and shows no pressure; --black-pressure 1023 shades it"));
  EXPECT_THAT(load_trial_file(strong, {}, 1023).warnings, testing::IsEmpty());
  EXPECT_THAT(load_trial_file(write("flat.csv", "x,y,pressure,time\n0,0,100,0\n1,1,100,0.01\n"), {}, 100).warnings,
              testing::IsEmpty());
  const std::string ms = write("ms.csv", "x,y,pressure,time\n0,0,50,0\n1,1,60,2\n");
  std::vector<TrialSource> sources;
  std::vector<std::string> faint;
  for (const double largest : {0.5, 0.9, 0.7}) {
    faint.push_back(write("faint" + std::to_string(faint.size()) + ".csv",
                          "x,y,pressure,time\n0,0,0.1,0\n1,1," + std::to_string(largest) + ",0.01\n"));
    sources.push_back(faint.back());
  }
  sources.insert(sources.begin() + 1, ms);
  sources.push_back(strong);
  const LoadedTrials loaded = load_trials(sources, MovieSettings{});
  EXPECT_THAT(loaded.warnings,
              testing::ElementsAre(
                  "3 trials have their largest pressures below a tenth of --black-pressure 100 (from 0.5 in " + faint[0] +
                      " to 0.9 in " + faint[1] + "), so their ink is faint; --black-pressure 0.9 draws them all, none "
                      "beyond full ink",
                  testing::HasSubstr("probably milliseconds"), testing::StartsWith(strong + ": all its pressures")));
  // One trial of a kind keeps its own warning.
  EXPECT_THAT(load_trials({faint[0], strong, strong}, MovieSettings{}).warnings,
              testing::ElementsAre(testing::StartsWith(faint[0] + ": its largest pressure is 0.5"),
                                   "2 trials have all their pressures at --black-pressure 100 or beyond (up to 1023 in " +
                                       strong + "), so their ink is full everywhere and shows no pressure; "
                                       "--black-pressure 1023 shades them all"));
}

TEST_F(TrialFileLoading, ARecordingWithoutSamplesOnTheSurfaceFailsWholly) {
  const std::string hover = write("h.svc", "0 0 1000 0 0 0 0\n1 1 1008 0 0 0 0\n");
  try {
    MoviePlotter engine({hover}, "out.mp4");
    FAIL();
  } catch (const MoviePlotterError& error) {
    EXPECT_EQ(std::string(error.what()), hover + ": the recording has no samples on the surface");
  }
}

// The loading unit alone: a source, path or point list, in; a trial out.
TEST_F(TrialFileLoading, LoadTrialTakesOverAPointListAndReadsAPath) {
  TrialPoints points{{1, 2, 50, 0}, {3, 4, 60, 0.01}};
  const Point* storage = points.data();
  LoadedTrialFile from_list = trial_from_source(TrialSource(std::move(points)), 0, {}, 100);
  EXPECT_EQ(from_list.points.data(), storage);  // moved, not copied
  EXPECT_EQ(from_list.reading.format, "points");
  EXPECT_EQ(from_list.reading.samples_on_surface, 2u);
  EXPECT_FALSE(from_list.recording);

  const std::string path = write("a.csv", "x,y,pressure,time\n1,2,50,0\n3,4,60,0.01\n");
  const LoadedTrialFile from_file = trial_from_source(TrialSource(path), 0, {}, 100);
  EXPECT_EQ(from_file.points, (TrialPoints{{1, 2, 50, 0}, {3, 4, 60, 0.01}}));

  struct Case {
    TrialPoints points;
    std::string message;
  };
  const Case failures[] = {
      {{}, "Each dataset must contain at least one Point."},
      {{{0, 0, 1, 0}, {0, 0, 1, std::nan("")}}, "Trial #3, point #1: t (time) is not a finite number (nan)."},
  };
  for (const Case& c : failures) {
    try {
      trial_from_source(TrialSource(c.points), 3, {}, 100);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const MoviePlotterError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace vovirido
