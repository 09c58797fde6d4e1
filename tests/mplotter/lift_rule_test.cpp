// One lift rule for every command: however a file marks its pen lifts (a point file's pressure
// 0, on_paper 0 or char_num 0; a device's button, P 0, pen column or pen-up block), the movie's
// ink and in-air samples, the figures' strokes and the measurements see the same lifts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

#include "engine/api/movie_plotter.h"
#include "measures/trial_measures.h"
#include "readers/trial_samples.h"

namespace vovirido {
namespace {

struct LiftCase {
  const char* name;
  const char* file;  // the file name, whose extension may name the format
  const char* text;
  std::size_t strokes;  // on the surface
  std::size_t in_air;   // samples
  const char* columns = nullptr;  // a --columns mapping for tables
};

void PrintTo(const LiftCase& c, std::ostream* os) { *os << c.name; }

// Two strokes of two samples around a lift of two samples, unless the case says otherwise.
const LiftCase kCases[] = {
    {"PointsPressureZero", "a.csv", "x,y,pressure,time\n0,0,50,0\n1,1,60,0.01\n2,2,0,0.02\n3,3,0,0.03\n4,4,50,0.04\n5,5,60,0.05\n",
     2, 2},
    {"PointsOnPaperZero", "a.csv",
     "x,y,pressure,time,on_paper\n0,0,50,0,1\n1,1,60,0.01,1\n2,2,30,0.02,0\n3,3,30,0.03,0\n4,4,50,0.04,1\n5,5,60,0.05,1\n", 2, 2},
    {"PointsCharNumZero", "a.csv",
     "x,y,pressure,time,char_num\n0,0,50,0,1\n1,1,60,0.01,1\n2,2,30,0.02,0\n3,3,30,0.03,0\n4,4,50,0.04,2\n5,5,60,0.05,2\n", 2, 2},
    {"PointsOnPaperButPressureZero", "a.csv",
     "x,y,pressure,time,on_paper\n0,0,50,0,1\n1,1,60,0.01,1\n2,2,0,0.02,1\n3,3,0,0.03,1\n4,4,50,0.04,1\n5,5,60,0.05,1\n", 2, 2},
    {"PointsEveryMarking", "a.csv",
     "x,y,pressure,time,on_paper,char_num\n0,0,50,0,1,1\n1,1,60,0.01,1,1\n2,2,30,0.02,0,1\n3,3,30,0.03,1,0\n"
     "4,4,50,0.04,1,2\n5,5,0,0.05,1,2\n6,6,60,0.06,1,2\n",
     3, 3},
    {"SvcButtonZero", "a.svc", "0 0 0 1 0 0 50\n1 1 10 1 0 0 60\n2 2 20 0 0 0 30\n3 3 30 0 0 0 30\n4 4 40 1 0 0 50\n5 5 50 1 0 0 60\n",
     2, 2},
    {"SvcButtonOneButPressureZero", "a.svc",
     "0 0 0 1 0 0 50\n1 1 10 1 0 0 60\n2 2 20 1 0 0 0\n3 3 30 1 0 0 0\n4 4 40 1 0 0 50\n5 5 50 1 0 0 60\n", 2, 2},
    {"TxypPressureZero", "a.txyp", "T\tX\tY\tP\n0\t0\t0\t50\n10\t1\t1\t60\n20\t2\t2\t0\n30\t3\t3\t0\n40\t4\t4\t50\n50\t5\t5\t60\n",
     2, 2},
    {"TablePenDownButPressureZero", "a.dat", "px,py,pp,pt,pen\n0,0,50,0,1\n1,1,60,0.01,1\n2,2,0,0.02,1\n3,3,0,0.03,1\n4,4,50,0.04,1\n5,5,60,0.05,1\n",
     2, 2, "x=px,y=py,pressure=pp,time=pt,pen=pen"},
    {"UnipenPenUpBlock", "a.unp", ".COORD X Y T P\n.PEN_DOWN\n0 0 0 50\n1 1 10 60\n.PEN_UP\n2 2 20 30\n3 3 30 30\n.PEN_DOWN\n4 4 40 50\n5 5 50 60\n",
     2, 2},
    {"InkmlPenUpTrace", "a.inkml",
     "<ink xmlns=\"http://www.w3.org/2003/InkML\"><traceFormat><channel name=\"X\"/><channel name=\"Y\"/>"
     "<channel name=\"F\"/><channel name=\"T\"/></traceFormat><trace>0 0 50 0, 1 1 60 10</trace>"
     "<trace type=\"penUp\">2 2 30 20, 3 3 30 30</trace><trace>4 4 50 40, 5 5 60 50</trace></ink>",
     2, 2},
    {"InkmlForceZero", "a.inkml",
     "<ink xmlns=\"http://www.w3.org/2003/InkML\"><traceFormat><channel name=\"X\"/><channel name=\"Y\"/>"
     "<channel name=\"F\"/><channel name=\"T\"/></traceFormat>"
     "<trace>0 0 50 0, 1 1 60 10, 2 2 0 20, 3 3 0 30, 4 4 50 40, 5 5 60 50</trace></ink>",
     2, 2},
    // Without pressure nothing says the pen lifted: one stroke, all ink.
    {"TableWithoutPressure", "a.dat", "px,py,pt\n0,0,0\n1,1,0.01\n2,2,0.02\n3,3,0.03\n", 1, 0, "x=px,y=py,time=pt"},
};

class LiftRule : public testing::TestWithParam<LiftCase> {
 protected:
  LiftRule() {
    folder_ = std::filesystem::temp_directory_path() /
              ("vovirido_lifts_" + std::to_string(getpid()) + "_" + GetParam().name);
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / GetParam().file).string();
    std::ofstream(path_, std::ios::binary) << GetParam().text;
    if (GetParam().columns) options_.columns = parse_column_mapping(GetParam().columns);
  }
  ~LiftRule() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::string path_;
  ImportOptions options_;
};

TEST_P(LiftRule, EveryCommandSeesTheSameLifts) {
  const LiftCase& c = GetParam();
  // vovirido-measure
  const measures::TrialSamples samples = measures::load_trial_samples(path_, options_);
  const measures::MeasureSettings measuring;
  const measures::TrialMeasures measured =
      measures::measure_trial(measures::compute_signals(samples.trial.samples, samples.trial.has_pressure, measuring),
                              measuring);
  auto column = [&](std::string_view name) {
    const auto* at = std::find(measures::kTrialMeasureNames.begin(), measures::kTrialMeasureNames.end(), name);
    return measured[static_cast<std::size_t>(at - measures::kTrialMeasureNames.begin())];
  };
  EXPECT_EQ(column("strokes"), static_cast<double>(c.strokes));
  EXPECT_EQ(column("samples_in_air"), static_cast<double>(c.in_air));

  // The movie with its strokes and in-air samples shown, and its dry run's counts.
  MovieSettings settings{.in_air = true, .strokes = true};
  settings.recordings = options_;
  const MoviePlotter movie({path_}, "out.mp4", settings);
  const PreparedTrial& trial = movie.prepared_trials().trials.at(0);
  ASSERT_TRUE(trial.strokes);
  EXPECT_EQ(trial.strokes->on_surface_strokes, c.strokes);
  const std::vector<std::uint8_t>& starts = trial.view.stroke_starts;
  EXPECT_EQ(std::accumulate(starts.begin(), starts.end(), std::size_t{0}), c.strokes);
  EXPECT_EQ(trial.view.in_air.size(), c.in_air);
  EXPECT_EQ(trial.reading.samples_in_air, c.in_air);
  EXPECT_EQ(trial.reading.samples_on_surface, samples.trial.samples.size() - c.in_air);
}

INSTANTIATE_TEST_SUITE_P(Markings, LiftRule, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vovirido
