// vovirido-measure as scripts use it: the tables it writes, its labels and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_process.h"
#include "cli/pipe_reader.h"
#include "cli/trial_folder.h"

namespace vovirido::cli_test {
namespace {

CommandResult run_measure(std::vector<std::string> args, const TrialFolder& folder) {
  args.insert(args.begin(), VOVIRIDO_MEASURE_EXE);
  return run_program(args, folder.path());
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) result.push_back(field);
  if (!line.empty() && line.back() == ',') result.emplace_back();
  return result;
}

// Cells equal as text, or as numbers to rounding.
void expect_row(const std::string& line, const std::string& expected) {
  const std::vector<std::string> got = fields(line), want = fields(expected);
  ASSERT_EQ(got.size(), want.size()) << line;
  for (std::size_t i = 0; i < got.size(); ++i) {
    char* end_got = nullptr;
    char* end_want = nullptr;
    const double a = std::strtod(got[i].c_str(), &end_got), b = std::strtod(want[i].c_str(), &end_want);
    if (!got[i].empty() && !want[i].empty() && *end_got == 0 && *end_want == 0) {
      EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::abs(b))) << "cell " << i << " of " << line;
    } else {
      EXPECT_EQ(got[i], want[i]) << "cell " << i << " of " << line;
    }
  }
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// A stroke, a lift with two in-air rows, and a second stroke.
constexpr const char* kTwoStrokes =
    "x,y,pressure,time,on_paper\n"
    "0,0,0.5,0,1\n"
    "3,4,0.7,0.1,1\n"
    "5,4,0,0.2,0\n"
    "7,4,0,0.3,0\n"
    "7,4,0.3,0.4,1\n"
    "7,7,0.5,0.5,1\n"
    "7,13,0.7,0.6,1\n";

constexpr const char* kTrialHeader =
    "duration,duration_on_surface,duration_in_air,strokes,interruptions,path_length,width,height,"
    "speed_mean,speed_median,speed_sd,speed_max,speed_cv,acceleration_mean,acceleration_sd,jerk_mean,ncv,nca,"
    "pressure_mean,pressure_sd,pauses,pause_time,samples,samples_in_air";

TEST(MeasureCommand, PerTrialRowsCarryTheTrialsTableColumns) {
  TrialFolder folder;
  folder.write("a.csv", kTwoStrokes);
  folder.write("b.csv", "x,y,pressure,time\n0,0,1,0\n1,0,1,0.01\n2,0,1,0.02\n");
  folder.write("trials.csv", "traj_file_name,participant,duration\na.csv,P1,long\n");
  const CommandResult r = run_measure({"-o", "m.csv", "--pauses", "150", "a.csv", "b.csv"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "Warning: No matching row in trials.csv for b.csv.\n");
  const std::vector<std::string> rows = lines(folder.read("m.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::string("file,trial,traj_file_name,participant,trials_duration,") + kTrialHeader);
  expect_row(rows[1],
             "a.csv,1,a.csv,P1,long,0.6,0.3,0.1,2,2,14,7,13,46.666666666666664,50,12.47219128924647,60,"
             "0.26726124191242445,300,0,,0,0,0.54,0.14966629547095767,1,0.3,7,2");
  expect_row(rows[2], "b.csv,2,,,,0.02,0.02,,1,0,2,2,0,100,100,0,100,0,0,0,,0,0,1,0,0,0,3,0");
}

// Every trials.csv column keeps its own name and value: a name the table has or an earlier
// column took is prefixed "trials_" and then numbered; a name repeated in one table is numbered.
TEST(MeasureCommand, TrialsTableColumnsNeverShareAName) {
  const struct {
    std::string trials_header, trials_row;
    std::vector<std::string> options;
    std::string label_header;  // the columns after file,trial
    std::string label_cells;
  } cases[] = {
      {"duration,trials_duration", "long,short", {}, "trials_duration,trials_trials_duration", "long,short"},
      {"trials_duration,duration", "short,long", {}, "trials_duration,trials_duration_2", "short,long"},
      {"participant,participant", "P1,P2", {}, "participant,participant_2", "P1,P2"},
      {"hausdorff,x", "h,x", {"--template", "spiral"}, "trials_hausdorff,x", "h,x"},
  };
  for (const auto& c : cases) {
    TrialFolder folder;
    folder.write("a.csv", kTwoStrokes);
    folder.write("trials.csv", "traj_file_name," + c.trials_header + "\na.csv," + c.trials_row + "\n");
    std::vector<std::string> args{"-o", "m.csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("a.csv");
    const CommandResult r = run_measure(args, folder);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<std::string> rows = lines(folder.read("m.csv"));
    ASSERT_EQ(rows.size(), 2u);
    const std::string labels = "file,trial,traj_file_name," + c.label_header + ",";
    EXPECT_EQ(rows[0].substr(0, labels.size()), labels) << c.trials_header;
    const std::string cells = "a.csv,1,a.csv," + c.label_cells + ",";
    EXPECT_EQ(rows[1].substr(0, cells.size()), cells) << c.trials_header;
  }
}

// Times that go back would give a negative duration or a pause longer than the trial: the
// trial is refused, naming its file and the line (or, without lines, the sample) where they do.
TEST(MeasureCommand, TimesThatGoBackAreRefusedAtTheirLine) {
  const struct {
    std::string file, content;
    std::vector<std::string> options;
    std::string where;
  } cases[] = {
      {"a.csv", "x,y,pressure,time\n0,0,1,0\n1,0,1,0.1\n2,0,1,0.05\n3,0,1,0.3\n", {}, "a.csv, line 4"},
      // A lifted row's time counts too; an all-zero filler row has none.
      {"a.csv", "x,y,pressure,time,on_paper\n0,0,1,0.2,1\n0,0,0,0,1\n1,0,1,0.3,1\n5,5,0,0.1,0\n2,0,1,0.4,1\n", {},
       "a.csv, line 5"},
      {"a.csv", "x,y,pressure,time\n0,0,1,0\n1,0,1,-0.1\n2,0,1,-0.4\n", {}, "a.csv, line 3"},
      {"a.svc", "3\n1000 500 354642410 1 0 0 100\n944 500 354642430 1 0 0 100\n888 500 354642420 1 0 0 100\n", {},
       "a.svc, line 4"},
      {"a.txt", "px;py;t\n0;0;10\n1;0;20\n2;0;15\n", {"--columns", "x=px,y=py,time=t", "--delimiter", ";", "--time-unit", "ms"},
       "a.txt, line 4"},
      {"a.inkml",
       "<ink>\n<traceFormat><channel name='X'/><channel name='Y'/><channel name='T'/></traceFormat>\n"
       "<trace>0 0 0, 1 0 10, 2 0 5, 3 0 20</trace>\n</ink>\n",
       {}, "a.inkml, sample 3"},
  };
  for (const auto& c : cases) {
    TrialFolder folder;
    folder.write(c.file, c.content);
    std::vector<std::string> args{"-o", "m.csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.file);
    const CommandResult r = run_measure(args, folder);
    EXPECT_EQ(r.exit_status, 1) << c.where;
    const std::vector<std::string> errors = lines(r.err);
    ASSERT_FALSE(errors.empty()) << c.where;
    EXPECT_EQ(errors.front(), "Error: " + c.where +
                                  ": the time is earlier than the sample's before it; the measures need times in "
                                  "recording order")
        << r.err;
  }
  // Repeated times are in order: they give no derivative, and no message.
  TrialFolder folder;
  folder.write("a.csv", "x,y,pressure,time\n0,0,1,0\n1,0,1,0.1\n2,0,1,0.1\n3,0,1,0.2\n");
  const CommandResult r = run_measure({"-o", "m.csv", "a.csv"}, folder);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
}

// Text cells go out exactly as given, for R and pandas; --spreadsheet-safe writes those a
// spreadsheet would run as formulas after an apostrophe, names and labels alike, and leaves
// numbers (negative ones too) alone.
TEST(MeasureCommand, SpreadsheetSafeTablesShowFormulasAsText) {
  TrialFolder folder;
  folder.write("a.csv", "x,y,pressure,time\n0,9,1,0\n1,5,1,0.1\n2,0,1,0.3\n");
  folder.write("trials.csv", "traj_file_name,=col,b,c,d,e\na.csv,=1+1,-3,@SUM(A1),\"+1,2\",plain\n");
  const CommandResult plain = run_measure({"-o", "plain.csv", "a.csv"}, folder);
  const CommandResult safe = run_measure({"-o", "safe.csv", "--spreadsheet-safe", "a.csv"}, folder);
  ASSERT_EQ(plain.exit_status, 0) << plain.err;
  ASSERT_EQ(safe.exit_status, 0) << safe.err;
  const std::vector<std::string> as_given = lines(folder.read("plain.csv")), guarded = lines(folder.read("safe.csv"));
  ASSERT_EQ(as_given.size(), 2u);
  ASSERT_EQ(guarded.size(), 2u);
  const std::string labels = "a.csv,1,a.csv,=1+1,-3,@SUM(A1),\"+1,2\",plain,";
  const std::string safe_labels = "a.csv,1,a.csv,'=1+1,'-3,'@SUM(A1),\"'+1,2\",plain,";
  ASSERT_EQ(as_given[1].substr(0, labels.size()), labels);
  ASSERT_EQ(guarded[1].substr(0, safe_labels.size()), safe_labels);
  EXPECT_EQ(guarded[1].substr(safe_labels.size()), as_given[1].substr(labels.size()));
  EXPECT_NE(as_given[1].find(",-"), std::string::npos);  // a negative measure, written as a number
  EXPECT_EQ(as_given[0].substr(0, 34), "file,trial,traj_file_name,=col,b,c");
  EXPECT_EQ(guarded[0].substr(0, 35), "file,trial,traj_file_name,'=col,b,c");
}

// Scripts give every command -q; the table prints nothing else on standard output anyway.
TEST(MeasureCommand, QuietChangesNothing) {
  TrialFolder folder;
  folder.write("a.csv", kTwoStrokes);
  const CommandResult plain = run_measure({"-o", "-", "a.csv"}, folder);
  for (const char* quiet : {"-q", "--quiet"}) {
    const CommandResult r = run_measure({quiet, "-o", "-", "a.csv"}, folder);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, plain.err);
  }
}

TEST(MeasureCommand, PerSampleGivesTheTrialsOwnSamples) {
  TrialFolder folder;
  folder.write("a.csv", kTwoStrokes);
  const CommandResult r = run_measure({"-o", "s.csv", "--per", "sample", "a.csv"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<std::string> rows = lines(folder.read("s.csv"));
  const std::vector<std::string> input = lines(kTwoStrokes);
  ASSERT_EQ(rows.size(), input.size());
  EXPECT_EQ(rows[0], "file,trial,stroke,pen,time,x,y,pressure,speed,vx,vy,acceleration,jerk");
  // x,y,pressure,time,on_paper of the input against stroke,pen,time,x,y,pressure of the table.
  const char* expected[] = {"a.csv,1,1,1,0,0,0,0.5,,,,,",
                            "a.csv,1,1,1,0.1,3,4,0.7,50,30,40,,",
                            "a.csv,1,2,0,0.2,5,4,0,,,,,",
                            "a.csv,1,2,0,0.3,7,4,0,20,20,0,,",
                            "a.csv,1,3,1,0.4,7,4,0.3,,,,,",
                            "a.csv,1,3,1,0.5,7,7,0.5,30,0,30,,",
                            "a.csv,1,3,1,0.6,7,13,0.7,60,0,60,300,"};
  // Samples 100 ms apart: a 20 ms window holds no 5 samples, which the user is told.
  const CommandResult smoothed = run_measure({"-o", "s.csv", "--per", "sample", "--smooth", "20", "a.csv"}, folder);
  EXPECT_EQ(smoothed.exit_status, 0);
  EXPECT_EQ(smoothed.err, "Warning: a.csv: --smooth 20 spans fewer than 5 samples at this trial's sampling interval, "
                          "so it does not smooth\n");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    expect_row(rows[i], expected[i - 1]);
    // The samples themselves come through as written: same text.
    const std::vector<std::string> in = fields(input[i]), out = fields(rows[i]);
    EXPECT_EQ(out[5] + "," + out[6] + "," + out[7] + "," + out[4] + "," + out[3], input[i]);
  }
}

// A window wider than every stroke makes each one parabola (scipy refuses such a window):
// the user is told, with the window and the longest stroke in samples.
TEST(MeasureCommand, SmoothingWiderThanEveryStrokeIsWarnedOf) {
  std::string trial = "x,y,pressure,time,on_paper\n";
  for (int i = 0; i < 45; ++i) {
    trial += std::to_string(i) + "," + std::to_string(i % 3) + ",1," + std::to_string(0.01 * i) + "," +
             (i >= 20 && i < 25 ? "0" : "1") + "\n";
  }
  TrialFolder folder;
  folder.write("a.csv", trial);
  const struct {
    std::string smooth, warning;
  } cases[] = {
      {"190", ""},  // 19 samples, within the strokes of 20
      {"210", "Warning: a.csv: --smooth 210 spans 21 samples, more than any of its strokes on the surface holds "
              "(20 at most), so each is smoothed as one parabola\n"},
      {"550", "Warning: a.csv: --smooth 550 spans 55 samples, more than any of its strokes on the surface holds "
              "(20 at most), so each is smoothed as one parabola\n"},
  };
  for (const auto& c : cases) {
    const CommandResult r = run_measure({"-o", "m.csv", "--smooth", c.smooth, "a.csv"}, folder);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, c.warning) << c.smooth;
  }
}

// A device's millisecond clock far from 0 and integer positions: the tables hold the numbers
// themselves, without the rounding of times kept in seconds.
TEST(MeasureCommand, MillisecondClocksGiveExactNumbers) {
  TrialFolder folder;
  folder.write("a.svc", "1000 500 354642410 1 0 0 100\n944 500 354642417 1 0 0 100\n"
                        "888 500 354642424 1 0 0 100\n832 500 354642431 1 0 0 100\n");
  ASSERT_EQ(run_measure({"-o", "s.csv", "--per", "sample", "a.svc"}, folder).exit_status, 0);
  EXPECT_EQ(folder.read("s.csv"),
            "file,trial,stroke,pen,time,x,y,pressure,speed,vx,vy,acceleration,jerk\n"
            "a.svc,1,1,1,354642.41,1000,500,100,,,,,\n"
            "a.svc,1,1,1,354642.417,944,500,100,8000,-8000,0,,\n"
            "a.svc,1,1,1,354642.424,888,500,100,8000,-8000,0,0,\n"
            "a.svc,1,1,1,354642.431,832,500,100,8000,-8000,0,0,0\n");
  ASSERT_EQ(run_measure({"-o", "t.csv", "a.svc"}, folder).exit_status, 0);
  const std::vector<std::string> rows = lines(folder.read("t.csv"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], "a.svc,1,0.021,0.021,,1,0,168,168,0,8000,8000,0,8000,0,0,0,0,0,0,100,0,0,0,4,0");
}

TEST(MeasureCommand, PerStrokeRowsHaveTheirKind) {
  TrialFolder folder;
  folder.write("a.csv", kTwoStrokes);
  const CommandResult r = run_measure({"-o", "k.csv", "--per", "stroke", "--units-per-mm", "2", "a.csv"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<std::string> rows = lines(folder.read("k.csv"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0],
            "file,level,label,start,end,trial,stroke,kind,duration,samples,length,width,height,speed_mean,"
            "speed_median,speed_sd,speed_max");
  expect_row(rows[1], "a.csv,stroke,1,0,0.1,1,1,on_surface,0.1,2,2.5,1.5,2,25,25,0,25");
  expect_row(rows[2], "a.csv,stroke,2,0.2,0.3,1,2,in_air,0.1,2,1,1,0,10,10,0,10");
  EXPECT_EQ(rows[3].substr(0, 35), "a.csv,stroke,3,0.4,0.6,1,3,on_surfa");
}

TEST(MeasureCommand, ABadTrialFailsAloneAndTheOthersAreWritten) {
  TrialFolder folder;
  folder.write("good.csv", "x,y,pressure,time\n0,0,1,0\n1,0,1,0.01\n");
  folder.write("bad.csv", "x,y,pressure,time\n0,0,1,0\n1,zero,1,0.01\n");
  const CommandResult r = run_measure({"-o", "m.csv", "good.csv", "bad.csv", "missing.csv"}, folder);
  EXPECT_EQ(r.exit_status, 1);
  const std::vector<std::string> errors = lines(r.err);
  ASSERT_EQ(errors.size(), 2u) << r.err;
  EXPECT_EQ(errors[0].rfind("Error: ", 0), 0u);
  EXPECT_NE(errors[0].find("bad.csv"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("missing.csv"), std::string::npos) << errors[1];
  const std::vector<std::string> rows = lines(folder.read("m.csv"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].substr(0, 11), "good.csv,1,");
}

TEST(MeasureCommand, APlanBecomesOneTableWithItsColumns) {
  TrialFolder folder;
  std::filesystem::create_directories(folder / "p1");
  std::filesystem::create_directories(folder / "p2");
  folder.write("p1/t1.csv", "x,y,pressure,time\n0,0,1,0\n1,0,1,0.01\n");
  folder.write("p1/t2.csv", "x,y,pressure,time\n0,0,1,0\n2,0,1,0.01\n");
  folder.write("p2/t1.csv", "x,y,pressure,time\n0,0,1,0\n3,0,1,0.01\n");
  folder.write("plan.csv", "output,group,trials,samples\np1.mp4,control,p1/*.csv,30\np2.mp4,patient,p2/t1.csv,\n");
  CommandResult r = run_measure({"-o", "study.csv", "--plan", "plan.csv"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::vector<std::string> rows = lines(folder.read("study.csv"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, 42), "file,trial,group,plan_samples,duration,dur");
  EXPECT_EQ(rows[1].substr(0, 29), "p1/t1.csv,1,control,30,0.01,0");
  EXPECT_EQ(rows[2].substr(0, 29), "p1/t2.csv,2,control,30,0.01,0");
  EXPECT_EQ(rows[3].substr(0, 27), "p2/t1.csv,1,patient,,0.01,0");

  r = run_measure({"-o", "folders.csv", "--per-folder", "p*"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  rows = lines(folder.read("folders.csv"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, 27), "file,trial,folder,duration,");
  EXPECT_EQ(rows[3].substr(0, 19), "p2/t1.csv,1,p2,0.01");

  folder.write("broken.csv", "output,trials\nx.mp4,nothing*.csv\n");
  r = run_measure({"-o", "none.csv", "--plan", "broken.csv"}, folder);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, "Error: broken.csv, line 2: no trial file matches \"nothing*.csv\"\n"
                   "Error: nothing was measured: the plan has 1 problem\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "none.csv"));
}

TEST(MeasureCommand, TemplateSpiralAddsTheFitToEachTrialsRow) {
  // Two turns of r = 2 + 3*theta about (10, -4), from theta = 1, and a trial too short to fit.
  std::string spiral = "x,y,pressure,time\n";
  for (int i = 0; i <= 400; ++i) {
    const double t = 1 + 4 * M_PI * i / 400, r = 2 + 3 * t;
    spiral += std::to_string(10 + r * std::cos(t)) + "," + std::to_string(-4 + r * std::sin(t)) + ",1," +
              std::to_string(0.01 * i) + "\n";
  }
  TrialFolder folder;
  folder.write("spiral.csv", spiral);
  folder.write("dot.csv", "x,y,pressure,time\n1,1,1,0\n2,2,1,0.01\n");
  const CommandResult r = run_measure({"-o", "m.csv", "--template", "spiral", "spiral.csv", "dot.csv"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<std::string> rows = lines(folder.read("m.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::string("file,trial,") + kTrialHeader +
                         ",spiral_a,spiral_b,spiral_centre_x,spiral_centre_y,deviation_mean,deviation_max,hausdorff");
  const std::vector<std::string> fit = fields(rows[1]);
  ASSERT_EQ(fit.size(), 2 + 24 + 7u);
  const double want[] = {2, 3, 10, -4};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(std::stod(fit[26 + k]), want[k], 0.01 * std::abs(want[k])) << k;
  // Positions written to 6 decimals deviate by rounding only.
  EXPECT_LT(std::stod(fit[30]), 1e-5);
  EXPECT_LT(std::stod(fit[31]), 1e-5);
  const std::vector<std::string> none = fields(rows[2]);
  ASSERT_EQ(none.size(), 2 + 24 + 7u);
  for (int k = 26; k < 33; ++k) EXPECT_EQ(none[k], "") << k;
  // Without the option the table keeps its columns.
  ASSERT_EQ(run_measure({"-o", "plain.csv", "spiral.csv"}, folder).exit_status, 0);
  EXPECT_EQ(lines(folder.read("plain.csv"))[0], std::string("file,trial,") + kTrialHeader);
}

TEST(MeasureCommand, UsageErrorsAndUnwritableOutput) {
  TrialFolder folder;
  folder.write("a.csv", "x,y,pressure,time\n0,0,1,0\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message_part;
  } cases[] = {
      {{"-o", "m.csv", "--per", "word", "a.csv"}, 2, "--per: word not in {trial,stroke,sample,segment}"},
      {{"-o", "m.csv", "--segment-threshold", "2", "a.csv"}, 2, "--segment-threshold"},
      {{"-o", "m.csv", "--units-per-mm", "0", "a.csv"}, 2, "--units-per-mm"},
      {{"a.csv"}, 2, "--output is required"},
      {{"-o", "a.csv/m.csv", "a.csv"}, 1, "Error: Cannot write the table: cannot make the folder"},  // a file has its name
      {{"-o", "m.csv", "--template", "circle", "a.csv"}, 2, "--template: circle not in {spiral}"},
      {{"-o", "m.csv", "--plan", "missing.csv"}, 1, "Error: Cannot open 'missing.csv': No such file or directory\n"},
      {{"-o", "m.csv", "--template", "spiral", "--per", "stroke", "a.csv"}, 1,
       "Error: --template spiral gives one fit per trial: use it with --per trial\n"},
  };
  for (const auto& c : cases) {
    const CommandResult r = run_measure(c.args, folder);
    EXPECT_EQ(r.exit_status, c.status) << c.message_part;
    EXPECT_NE(r.err.find(c.message_part), std::string::npos) << r.err;
  }
}

// A named pipe or a device is written as a stream: replacing it by a file would, run as root
// with -o /dev/null, take the system's /dev/null away.
TEST(MeasureCommand, StreamOutputsAreWrittenInPlace) {
  TrialFolder folder;
  folder.write("a.csv", kTwoStrokes);
  ASSERT_EQ(run_measure({"-o", "file.csv", "a.csv"}, folder).exit_status, 0);
  {
    PipeReader pipe(folder / "pipe.csv");
    ASSERT_TRUE(pipe.ready());
    const CommandResult r = run_measure({"-o", "pipe.csv", "a.csv"}, folder);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(pipe.stop(), folder.read("file.csv"));
    // Checked before /dev/null is: should streams be renamed over, the test stops here.
    ASSERT_EQ(std::filesystem::symlink_status(folder / "pipe.csv").type(), std::filesystem::file_type::fifo);
  }
  const CommandResult r = run_measure({"-o", "/dev/null", "a.csv"}, folder);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(std::filesystem::symlink_status("/dev/null").type(), std::filesystem::file_type::character);
}

// "-o -" is standard output, for a pipe into R or pandas; an output that cannot be written
// is reported as the table's, not the movie's.
TEST(MeasureCommand, TheTableGoesToStandardOutputOrIsReportedAsTheTable) {
  TrialFolder folder;
  folder.write("a.csv", kTwoStrokes);
  ASSERT_EQ(run_measure({"-o", "file.csv", "a.csv"}, folder).exit_status, 0);
  const CommandResult piped = run_measure({"-o", "-", "a.csv"}, folder);
  EXPECT_EQ(piped.exit_status, 0) << piped.err;
  EXPECT_EQ(piped.out, folder.read("file.csv"));
  EXPECT_EQ(piped.err, "");
  EXPECT_FALSE(std::filesystem::exists(folder / "-"));

  const struct {
    std::string output;
    std::string message_start;
  } cases[] = {
      {"a.csv/m.csv", "Error: Cannot write the table: "},  // a file where its folder should be
      {"/dev/full", "Error: Cannot write the table: \"/dev/full\" could not be written in full (No space left on device)"},
  };
  for (const auto& c : cases) {
    const CommandResult r = run_measure({"-o", c.output, "a.csv"}, folder);
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.err.substr(0, c.message_start.size()), c.message_start) << r.err;
  }
}

// The table never replaces a file the run reads, also in a run that fails: its trials, the
// trials.csv beside them, its plan; nor a symbolic link. Nothing is measured then.
TEST(MeasureCommand, TheOutputIsNeverAnInput) {
  constexpr const char* kGood = "x,y,pressure,time\n0,0,1,0\n1,0,1,0.01\n";
  constexpr const char* kPlan = "output,trials\np1.mp4,p1/t1.csv\n";
  const struct {
    std::vector<std::string> args;
    std::string output;
    std::string error;  // after "the output ... is "
  } cases[] = {
      {{"a.csv"}, "a.csv", "the point file of trial 1."},
      {{"a.csv"}, "trials.csv", "the trials.csv of trial 1 (\"trials.csv\")."},
      {{"--plan", "plan.csv"}, "plan.csv", "the plan."},
      {{"--plan", "bad_plan.csv"}, "bad_plan.csv", "the plan."},  // its trial fails: the run does
      {{"--per-folder", "p*"}, "p1/t1.csv", "the trial file \"p1/t1.csv\"."},
      {{"--per-folder", "p*"}, "p1/trials.csv", "the trials.csv of trial file \"p1/t1.csv\" (\"p1/trials.csv\")."},
      {{"a.csv"}, "link.csv", "a symbolic link; give the path of the file it points to."},
  };
  for (const auto& c : cases) {
    TrialFolder folder;
    std::filesystem::create_directories(folder / "p1");
    folder.write("a.csv", kGood);
    folder.write("trials.csv", "traj_file_name,participant\na.csv,P1\n");
    folder.write("p1/t1.csv", kGood);
    folder.write("p1/trials.csv", "traj_file_name,participant\nt1.csv,P1\n");
    folder.write("plan.csv", kPlan);
    folder.write("bad_plan.csv", "output,trials\nb.mp4,bad.csv\n");
    folder.write("bad.csv", "x,y,pressure,time\n0,0,1,0\n1,zero,1,0.01\n");
    folder.write("target.csv", "old results\n");
    std::filesystem::create_symlink("target.csv", folder / "link.csv");
    const std::string before = folder.read(c.output);

    std::vector<std::string> args = {"-o", c.output};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = run_measure(args, folder);
    EXPECT_EQ(r.exit_status, 1) << c.output;
    EXPECT_EQ(r.err, "Error: Cannot write the table: the output \"" + c.output + "\" is " + c.error + "\n");
    EXPECT_EQ(folder.read(c.output), before) << c.output;
    EXPECT_TRUE(c.output != "link.csv" || std::filesystem::is_symlink(folder / "link.csv"));
  }
}

// A run in which every trial fails (a mistyped glob, say) keeps the results of the last run
// instead of replacing them by a header; the trials' own messages come first.
TEST(MeasureCommand, ARunThatMeasuresNothingLeavesTheOldTable) {
  const struct {
    std::vector<std::string> args;
    bool old_table;
    std::string closing;  // the last line on standard error
  } cases[] = {
      {{"-o", "m.csv", "data/*.cvs"}, true, "Error: nothing was measured: every trial failed, so \"m.csv\" was left as it was"},
      {{"-o", "m.csv", "bad.csv", "gone.csv"}, true, "Error: nothing was measured: every trial failed, so \"m.csv\" was left as it was"},
      {{"-o", "m.csv", "--per-folder", "d*"}, true, "Error: nothing was measured: every trial failed, so \"m.csv\" was left as it was"},
      {{"-o", "m.csv", "gone.csv"}, false, "Error: nothing was measured: every trial failed, so \"m.csv\" was not written"},
      {{"-o", "-", "gone.csv"}, false, "Error: nothing was measured: every trial failed"},
  };
  for (const auto& c : cases) {
    TrialFolder folder;
    std::filesystem::create_directories(folder / "data");
    folder.write("data/bad.csv", "x,y,pressure,time\n0,0,1,0\n1,zero,1,0.01\n");
    folder.write("bad.csv", "x,y,pressure,time\n0,0,1,0\n1,zero,1,0.01\n");
    if (c.old_table) folder.write("m.csv", "old results\n");
    const CommandResult r = run_measure(c.args, folder);
    EXPECT_EQ(r.exit_status, 1) << c.closing;
    const std::vector<std::string> errors = lines(r.err);
    ASSERT_GE(errors.size(), 2u) << r.err;
    EXPECT_EQ(errors.front().rfind("Error: ", 0), 0u) << r.err;  // a trial's own message
    EXPECT_EQ(errors.back(), c.closing);
    EXPECT_EQ(std::filesystem::exists(folder / "m.csv"), c.old_table);
    if (c.old_table) {
      EXPECT_EQ(folder.read("m.csv"), "old results\n");
    }
  }
}

}  // namespace
}  // namespace vovirido::cli_test
