// Recordings of collections and apps read directly: each fixture's samples, pen-down runs and
// duration, detection and folder scans, and the messages of malformed files.
#include <gtest/gtest.h>

#include <cmath>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "readers/format_registry.h"
#include "readers/iohub_file_writer.h"
#include "readers/pen_state.h"
#include "readers/recording_reader.h"
#include "readers/temp_file.h"
#include "readers/trial_parts.h"
#include "readers/trial_samples.h"

namespace vovirido {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "recordings";

// Runs of samples on the surface by the lift rule.
std::size_t pen_down_runs(RecordedTrial trial) {
  apply_lift_rule(trial);
  std::size_t runs = 0;
  for (std::size_t i = 0; i < trial.samples.size(); ++i) {
    if (trial.samples[i].on_surface && (i == 0 || !trial.samples[i - 1].on_surface)) ++runs;
  }
  return runs;
}

RecordedTrial read(const std::filesystem::path& path, const ImportOptions& options = {}) {
  return read_recording(path, detect_format(path, options), options);
}

struct FixtureCase {
  const char* file;
  const char* format;
  std::size_t on_surface;
  std::size_t in_air;  // recorded hovering, and the lifts between runs that follow each other
  std::size_t runs;
  double duration;  // seconds from the first sample to the last
  bool has_pressure;
  RecordedSample first;  // after the format's turn (y turned up where it points down)
};

class FixtureRecording : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureRecording, GivesItsSamplesRunsAndDuration) {
  const FixtureCase& c = GetParam();
  const RecordedTrial trial = read(kFixtures / c.file);
  EXPECT_EQ(trial.format, c.format);
  EXPECT_EQ(samples_on_surface_by_rule(trial), c.on_surface);
  EXPECT_EQ(trial.samples.size() - samples_on_surface_by_rule(trial), c.in_air);
  EXPECT_EQ(pen_down_runs(trial), c.runs);
  ASSERT_FALSE(trial.samples.empty());
  EXPECT_NEAR(trial.samples.back().time - trial.samples.front().time, c.duration, 1e-6);
  EXPECT_EQ(trial.has_pressure, c.has_pressure);
  const RecordedSample& first = trial.samples.front();
  EXPECT_EQ(first.x, c.first.x);
  EXPECT_EQ(first.y, c.first.y);
  EXPECT_EQ(first.pressure, c.first.pressure);
  EXPECT_NEAR(first.time, c.first.time, 1e-6);
  EXPECT_EQ(first.on_surface, c.first.on_surface);
  for (std::size_t i = 1; i < trial.samples.size(); ++i) EXPECT_GE(trial.samples[i].time, trial.samples[i - 1].time) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureRecording,
    testing::Values(
        // Two <strokes>, the second with child elements: a lift between them.
        FixtureCase{"handspy.xml", "handspy", 5, 1, 2, 0.12, false, {100, -200, 0, 1.0, true}},
        FixtureCase{"iam_ondb.xml", "iam-ondb", 5, 1, 2, 0.51, false, {1073, -1058, 0, 1162907401.0, true}},
        // SVC2004's first task: X Y timestamp button after the count line, no pressure; the
        // pen-up sample hovers between two runs.
        FixtureCase{"svc2004_task1.txt", "svc", 5, 1, 2, 0.05, false, {2933, 5678, 0, 31275.775, true}},
        // The first test (Test ID 0) of a subject's spirals; pressure 0 hovers.
        FixtureCase{"uci_spiral.txt", "uci-spiral", 4, 1, 2, 0.032, true, {200, -204, 100, 71928.755, true}},
        // BDALab's sample layout: tablet ms, pen_status, y up; and its HTML5 pointer events:
        // ms, the first bit of buttons, y down.
        FixtureCase{"bdalab_sample.json", "bdalab-json", 4, 1, 2, 0.030, true, {10, 30, 200, 5.0, true}},
        FixtureCase{"pointer_events.json", "bdalab-json", 4, 2, 2, 1.1078, true, {100.5, -200, 0, 15.3502, false}},
        // ioHub's wintab samples: seconds, y up, pressure 0 hovering.
        FixtureCase{"iohub_wintab.hdf5", "iohub-hdf5", 4, 2, 2, 0.025, true, {100, 200, 0, 10.0, false}},
        // Two line numbers; times from the seconds column.
        FixtureCase{"curious_drawing.csv", "curious", 5, 1, 2, 0.516, false, {10.5, -20, 0, 0, true}}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
      std::string name = info.param.file;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct BadFile {
  const char* name;
  std::string text;
  std::string message;  // after the file's path
  ImportOptions options = {};
};

class MalformedFile : public testing::TestWithParam<BadFile> {};

TEST_P(MalformedFile, FailsNamingTheFileAndWhatWasExpected) {
  const BadFile& c = GetParam();
  TempFile file(c.name, c.text);
  try {
    read(file.path(), c.options);
    ADD_FAILURE() << "no failure";
  } catch (const RecordingError& error) {
    const std::string message = error.what();
    const std::string prefix = file.path().string();
    ASSERT_TRUE(message.starts_with(prefix)) << message;
    EXPECT_EQ(message.substr(prefix.size()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, MalformedFile,
    testing::Values(
        BadFile{"a.xml", "<protocol><strokes><stroke X='1' Y='2'/></strokes></protocol>",
                ": <stroke> at line 1, column 20: expected Time (as an attribute or a child element)"},
        BadFile{"a.xml", "<protocol>\n<strokes>\n  <stroke X='1' Y='two' Time='3'/></strokes></protocol>",
                ": <stroke> at line 3, column 3: its Y \"two\" is not a number"},
        BadFile{"a.xml", "<protocol><header/><strokes><stroke/></strokes></protocol>",
                ": the protocol holds no points (expected <strokes> holding <stroke X=\"..\" Y=\"..\" Time=\"..\"/>)"},
        BadFile{"a.xml", "<protocol><strokes>", ": line 1, column 19: the XML is malformed (Start-end tags mismatch)"},
        BadFile{"a.xml", "<ink/>", ": <ink> at line 1, column 1: expected the document element <protocol>",
                {.format = "handspy"}},
        BadFile{"a.xml", "<WhiteboardCaptureSession><StrokeSet><Stroke><Point x='1' y='2' time='1e999'/>"
                         "</Stroke></StrokeSet></WhiteboardCaptureSession>",
                ": <Point> at line 1, column 46: its time \"1e999\" is out of range"},
        BadFile{"a.xml", "<WhiteboardCaptureSession><StrokeSet/></WhiteboardCaptureSession>",
                ": the session holds no points (expected <StrokeSet> holding <Stroke> of <Point x y time>)"},
        BadFile{"a.txt", "2\n1 2 3 1\n1 2 3 1 0 0 5\n",
                ", line 3: expected 4 values (X Y timestamp button) as on the first sample line but found 7"},
        BadFile{"a.txt", "2\n1 2 3 2\n",
                ", line 2: the button value \"2\" is neither 1 (on the surface) nor 0 (in the air)"},
        BadFile{"a.txt", "X ; Y; Z; Pressure; GripAngle; Timestamp; Test ID\n1;2;0;5;9;10;0\n1;2;0;5;9;0\n",
                ", line 3: expected 7 values (X;Y;Z;Pressure;GripAngle;Timestamp;Test ID) but found 6"},
        BadFile{"a.txt", "1;2;0;5;9;10;0\n1;2;0;x;9;20;0\n", ", line 2: the Pressure value \"x\" is not a number"},
        BadFile{"a.txt", "X ; Y; Z; Pressure; GripAngle; Timestamp; Test ID\n", ": the recording holds no samples"},
        BadFile{"a.json", "{\"data\": {\"x\": [1, 2], \"y\": [1], \"time\": [0, 1]}}",
                ": data.y has 1 values but data.x has 2"},
        BadFile{"a.json", "{\"x\": [1], \"y\": [1], \"time\": [null]}", ": time[0]: expected a number (found null)"},
        BadFile{"a.json", "{\"data\": {\"x\": [1], \"y\": [1]}}", ": expected data.time (an array of numbers)"},
        BadFile{"a.json", "{\"x\": 1, \"y\": [1], \"time\": [0]}", ": x: expected an array of numbers (found number)"},
        BadFile{"a.json", "{\"x\": [1,", ": the JSON is malformed (parse error at line 1, column 10: syntax error while parsing "
                                              "value - unexpected end of input; expected '[', '{', or a literal)"},
        BadFile{"a.json", "{\"x\": [], \"y\": [], \"time\": []}", ": the recording holds no samples"},
        BadFile{"a.json", "{\"x\": [1, 2], \"y\": [1, 2], \"time\": [0, 5], \"buttons\": [1, 1e308]}",
                ": buttons[1]: expected a whole number of 0 or more (the buttons' bits)"},
        BadFile{"a.json", "{\"x\": [1e999], \"y\": [1], \"time\": [0]}",
                ": the JSON is malformed (number overflow parsing '1e999')"},
        BadFile{"a.hdf5", "x,y\n1,2\n", ": is not an HDF5 file (expected a PsychoPy ioHub data file)"},
        BadFile{"a.csv", "line_number,x,UTC_Timestamp\n0,1,2\n",
                ", line 1: expected a column named \"y\" in the header (a drawing export has line_number, x, y, "
                "UTC_Timestamp, seconds)"},
        BadFile{"a.csv", "line_number,x,y,UTC_Timestamp,seconds\n0,1,2,3,0\n0,1,2,3\n",
                ", line 3: column \"seconds\": the value is missing (the row has only 4 fields)"},
        BadFile{"a.csv", "line_number,x,y,UTC_Timestamp,seconds\n0,1,up,3,0\n",
                ", line 2: column \"y\": \"up\" is not a number"},
        BadFile{"a.csv", "line_number,x,y,UTC_Timestamp,seconds\n", ": the recording holds no samples"}));

// A subject's file holds several tests; one file is one trial, so the first is read and the
// warning names the others.
TEST(UciSpiralReader, ReadsTheFirstTestAndNamesTheOthers) {
  const RecordedTrial trial = read(kFixtures / "uci_spiral.txt");
  ASSERT_EQ(trial.warnings.size(), 1u);
  EXPECT_EQ(trial.warnings[0], (kFixtures / "uci_spiral.txt").string() +
                                   ": only its first test (Test ID 0) is read; the file also holds test 1");
  TempFile seconds("s.txt", "1;2;0;5;9;0.000;2\n2;3;0;5;9;0.008;2\n3;4;0;5;9;0.016;2\n");
  const RecordedTrial converted = read(seconds.path());
  EXPECT_TRUE(converted.warnings.empty());
  EXPECT_NEAR(converted.samples[2].time, 0.016, 1e-12) << "times in seconds stay seconds";
}

// An ioHub file cut short anywhere fails with a message naming the file, never worse; one
// without the tablet's table says which table it expected.
// A sound document is read the fast way, any other by the parser that names faults: both give
// the same numbers, and a series named twice keeps its last value, as a JSON object's reader does.
TEST(BdalabJsonReader, NumbersAreTheSameWhicheverWayTheDocumentIsRead) {
  struct Case {
    const char* json;
    std::vector<double> x;
  };
  const Case cases[] = {
      {R"({"x": [1, -0.0, 2.5e-3, 18446744073709551615, -9223372036854775808], "y": [0, 0, 0, 0, 0],
           "time": [0, 1, 2, 3, 4]})",
       {1, -0.0, 2.5e-3, 18446744073709551615.0, -9223372036854775808.0}},
      // Named twice (the parser that names faults reads it): the last value counts.
      {R"({"x": [7, 8], "x": [1, 2], "y": [0, 0], "time": [0, 1]})", {1, 2}},
      // A whole number beyond 64 bits, read as a double.
      {R"({"x": [1e2, 123456789012345678901234567890], "y": [0, 0], "time": [0, 1]})",
       {100, 123456789012345678901234567890.0}},
  };
  for (const Case& c : cases) {
    TempFile file("numbers.json", c.json);
    const RecordedTrial trial = read(file.path());
    ASSERT_EQ(trial.samples.size(), c.x.size()) << c.json;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      EXPECT_EQ(trial.samples[i].x, c.x[i]) << c.json << " [" << i << "]";
      EXPECT_EQ(std::signbit(trial.samples[i].x), std::signbit(c.x[i])) << c.json << " [" << i << "]";
    }
  }
}

TEST(IohubReader, TruncatedOrOtherHdf5FilesFailWithAMessage) {
  std::ifstream in(kFixtures / "iohub_wintab.hdf5", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(bytes.size(), 1000u);
  for (std::size_t size = 0; size < bytes.size(); size += 97) {
    TempFile cut("cut.hdf5", bytes.substr(0, size));
    try {
      read(cut.path());
      ADD_FAILURE() << "a file cut at " << size << " bytes was read";
    } catch (const RecordingError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with(cut.path().string() + ": ")) << error.what();
    }
  }
  TempFile other("other.hdf5", "");
  const hid_t file = H5Fcreate(other.path().c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  H5Gclose(H5Gcreate2(file, "/data_collection", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
  H5Fclose(file);
  try {
    read(other.path());
    ADD_FAILURE() << "no failure";
  } catch (const RecordingError& error) {
    EXPECT_EQ(std::string(error.what()),
              other.path().string() + ": expected the table /data_collection/events/wintab/WintabTabletSampleEvent "
                                      "(the pen samples of ioHub's wintab tablet)");
  }
}

// Tables kept as PyTables keeps them, chunked and perhaps compressed, read as contiguous ones.
TEST(IohubReader, ReadsChunkedAndCompressedTables) {
  std::vector<testing_files::WintabSample> samples;
  for (int i = 0; i < 10; ++i) samples.push_back({.time = 2 + i * 0.005, .x = i, .y = 2 * i, .pressure = i % 3 ? 100u : 0u});
  for (const auto layout : {testing_files::TableLayout::kChunked, testing_files::TableLayout::kChunkedDeflated}) {
    TempFile file("chunked.hdf5", "");
    testing_files::write_iohub_file(file.path().string(), samples, layout);
    const RecordedTrial trial = read(file.path());
    ASSERT_EQ(trial.samples.size(), samples.size());
    EXPECT_EQ(trial.samples[9], (RecordedSample{9, 18, 0, 2.045, false}));
    EXPECT_EQ(trial.samples[8], (RecordedSample{8, 16, 100, 2.04, true}));
  }
}

// PsychoPy stores its times as 32-bit floats: each is read as the decimal it was written as,
// not as the float's binary value widened (45.31 would be 45.310001373291016).
TEST(IohubReader, SinglePrecisionTimesAreReadAsWritten) {
  const std::vector<testing_files::WintabSample> samples = {
      {.time = 45.30, .x = 1, .y = 1, .pressure = 100}, {.time = 45.31, .x = 2, .y = 2, .pressure = 100},
      {.time = 398657.78, .x = 3, .y = 3, .pressure = 100}};
  TempFile file("single.hdf5", "");
  testing_files::write_iohub_file(file.path().string(), samples, testing_files::TableLayout::kContiguous,
                                  testing_files::StoredTimes::kSingle);
  const RecordedTrial trial = read(file.path());
  ASSERT_EQ(trial.samples.size(), 3u);
  EXPECT_EQ(trial.samples[0].time, 45.3);
  EXPECT_EQ(trial.samples[1].time, 45.31);
  EXPECT_EQ(trial.samples[2].time, 398657.78);  // the nearest float, 398657.78125, written shortest
  EXPECT_NE(double{45.31f}, 45.31);             // what a plain widening would give
}

// PsychoPy writes the pen entering and leaving the tablet's range into the sample table with
// no position and a time far before the session: such rows are no samples, wherever they are.
TEST(IohubReader, RangeEventsAreNoSamples) {
  constexpr double kNoTime = -398635.34;  // as PsychoPy's own sessions hold them
  const testing_files::WintabSample enter{.time = kNoTime, .type = 92}, leave{.time = kNoTime, .type = 93};
  const std::vector<testing_files::WintabSample> rows = {
      enter,
      {.time = 45.30, .x = 10, .y = 20, .pressure = 0, .type = 91},
      {.time = 45.31, .x = 11, .y = 21, .pressure = 300, .type = 91},
      leave,
      enter,
      {.time = 47.00, .x = 30, .y = 40, .pressure = 250, .type = 91},
      leave,
  };
  TempFile file("range.hdf5", "");
  testing_files::write_iohub_file(file.path().string(), rows);
  const RecordedTrial trial = read(file.path());
  ASSERT_EQ(trial.samples.size(), 3u);
  EXPECT_EQ(trial.samples[0], (RecordedSample{10, 20, 0, 45.30, false}));
  EXPECT_EQ(trial.samples[2], (RecordedSample{30, 40, 250, 47.00, true}));
  // Entered at the first sample, left after the second; the third both, leaving last.
  EXPECT_EQ(trial.channels.range, (std::vector<RangeEvent>{RangeEvent::kEnters, RangeEvent::kLeaves, RangeEvent::kLeaves}));
  EXPECT_EQ(trial.time_back_line, 0u);
  EXPECT_TRUE(trial.warnings.empty());
}

// A session with a condition-variables table is a trial per row, the samples of its time
// window, named session[trial N].hdf5 by its row; samples between trials belong to none.
// Without the table the session is one trial; a table without trial times is refused.
TEST(IohubReader, ConditionRowsAreTrials) {
  std::vector<testing_files::WintabSample> samples;
  for (int i = 0; i < 40; ++i) {
    samples.push_back({.time = 10 + i * 0.5, .x = i, .y = i, .z = i, .pressure = i % 5 == 4 ? 0u : 200u, .type = 91});
  }
  TempFile file("session.hdf5", "");
  testing_files::write_iohub_file(file.path().string(), samples);
  EXPECT_EQ(with_trial_parts({file.path().string()}, {}), std::vector<std::string>{file.path().string()});
  // Four trials, with a pause between the second and the third.
  testing_files::write_condition_variables(file.path().string(),
                                           {{1, 10, 13.9}, {2, 14, 17.9}, {3, 20, 23.9}, {4, 24, 29.5}});
  const std::vector<std::string> trials = with_trial_parts({file.path().string()}, {});
  ASSERT_EQ(trials.size(), 4u);
  const std::size_t counts[] = {8, 8, 8, 12};
  for (std::size_t i = 0; i < trials.size(); ++i) {
    EXPECT_EQ(trials[i], trial_part_address(file.path(), "trial " + std::to_string(i + 1)));
    const RecordedTrial trial = read_recording(trials[i], detect_format(trials[i], {}), {});
    EXPECT_EQ(trial.samples.size(), counts[i]) << trials[i];
  }
  const RecordedTrial third = read_recording(trials[2], "iohub-hdf5", {});
  EXPECT_DOUBLE_EQ(third.samples.front().time, 20);
  EXPECT_DOUBLE_EQ(third.samples.back().time, 23.5);
  EXPECT_EQ(third.channels.height, (std::vector<double>{20, 21, 22, 23, 24, 25, 26, 27})) << "each its own heights";

  TempFile bad("bad.hdf5", "");
  testing_files::write_iohub_file(bad.path().string(), samples);
  testing_files::write_condition_variables(bad.path().string(), {{1, 10, 13.9}, {2, 14, 17.9}}, {.end = ""});
  try {
    read_recording(trial_part_address(bad.path(), "trial 1"), "iohub-hdf5", {});
    ADD_FAILURE() << "read";
  } catch (const RecordingError& error) {
    EXPECT_EQ(std::string(error.what()), bad.path().string() +
                                             ": /data_collection/condition_variables/EXP_CV_1: expected the columns "
                                             "DV_TRIAL_START and DV_TRIAL_END (each trial's times)");
  }
}

// A table of one row is one trial, but still the samples of its window: it is addressed as the
// row's part, as in a table of many, while the file read whole stays the whole session.
TEST(IohubReader, AOneRowTableCutsTheSessionToItsWindow) {
  std::vector<testing_files::WintabSample> samples;
  for (int i = 0; i < 40; ++i) samples.push_back({.time = 10 + i * 0.5, .x = i, .y = i, .pressure = 200u, .type = 91});
  TempFile file("session.hdf5", "");
  testing_files::write_iohub_file(file.path().string(), samples);
  testing_files::write_condition_variables(file.path().string(), {{1, 14, 17.9, "word", 7}}, {.conditions = true});
  const std::string part = trial_part_address(file.path(), "trial 1");
  EXPECT_EQ(with_trial_parts({file.path().string()}, {}), std::vector<std::string>{part});
  const RecordedTrial trial = read_recording(part, detect_format(part, {}), {});
  ASSERT_EQ(trial.samples.size(), 8u);
  EXPECT_DOUBLE_EQ(trial.samples.front().time, 14);
  EXPECT_DOUBLE_EQ(trial.samples.back().time, 17.5);
  EXPECT_EQ(own_trial_columns({part}, {})[0],
            (TrialColumns{{"ROW_INDEX", "1"}, {"T_TEXT", "word"}, {"DV_TRIAL_START", "14"}, {"DV_TRIAL_END", "17.9"},
                          {"trial_id", "7"}}));
  EXPECT_EQ(read_recording(file.path(), "iohub-hdf5", {}).samples.size(), 40u);
}

// A condition table that cannot be read as trials leaves the session one trial, with a warning
// that names the file and what is wrong; the part addresses are refused with the same reason.
TEST(IohubReader, ADamagedConditionTableIsWarnedOf) {
  std::vector<testing_files::WintabSample> samples;
  for (int i = 0; i < 40; ++i) samples.push_back({.time = 10 + i * 0.5, .x = i, .y = i, .pressure = 200u, .type = 91});
  const std::string table = "/data_collection/condition_variables/EXP_CV_1";
  struct Case {
    std::string name;
    std::function<void(const std::string&)> damage;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"no end column",
       [](const std::string& path) { testing_files::write_condition_variables(path, {{1, 10, 13.9}}, {.end = ""}); },
       table + ": expected the columns DV_TRIAL_START and DV_TRIAL_END (each trial's times)"},
      {"no rows", [](const std::string& path) { testing_files::write_condition_variables(path, {}); },
       table + ": expected a row for each trial, but the table has none"},
      {"a group in place of the table",
       [](const std::string& path) {
         const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
         H5Gclose(H5Gcreate2(file, "/data_collection/condition_variables", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
         H5Gclose(H5Gcreate2(file, "/data_collection/condition_variables/EXP_CV_1", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
         H5Fclose(file);
       },
       "the table " + table + " cannot be opened (the file may be damaged)"},
      {"end before start",
       [](const std::string& path) { testing_files::write_condition_variables(path, {{1, 10, 13.9}, {2, 17.9, 14}}); },
       table + ", row 2: expected a DV_TRIAL_START no later than its DV_TRIAL_END"},
  };
  for (const Case& c : cases) {
    TempFile file("session.hdf5", "");
    testing_files::write_iohub_file(file.path().string(), samples);
    c.damage(file.path().string());
    const std::string problem = file.path().string() + ": " + c.problem;
    EXPECT_EQ(with_trial_parts({file.path().string()}, {}), std::vector<std::string>{file.path().string()}) << c.name;
    const RecordedTrial trial = read_recording(file.path(), detect_format(file.path(), {}), {});
    EXPECT_EQ(trial.samples.size(), 40u) << c.name;
    EXPECT_EQ(trial.warnings, std::vector<std::string>{problem + "; the session is read as one trial"}) << c.name;
    // Measuring reads the trial on its own way, and says it too.
    EXPECT_EQ(measures::load_trial_samples(file.path().string(), {}).warnings, trial.warnings) << c.name;
    try {
      read_recording(trial_part_address(file.path(), "trial 1"), "iohub-hdf5", {});
      ADD_FAILURE() << c.name << ": the part read";
    } catch (const RecordingError& error) {
      EXPECT_EQ(std::string(error.what()), problem) << c.name;
    }
  }
  // An empty condition group is no table: nothing to warn of.
  TempFile file("session.hdf5", "");
  testing_files::write_iohub_file(file.path().string(), samples);
  const hid_t writable = H5Fopen(file.path().c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  H5Gclose(H5Gcreate2(writable, "/data_collection/condition_variables", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
  H5Fclose(writable);
  EXPECT_TRUE(read_recording(file.path(), "iohub-hdf5", {}).warnings.empty());
}

// Each condition row's columns go with its trial, as text: whole numbers without a point,
// fixed-length texts up to their NUL; --trial-start and --trial-end name other time columns.
TEST(IohubReader, ConditionRowsCarryTheirColumns) {
  TempFile file("session.hdf5", "");
  testing_files::write_four_trial_session(file.path().string(), {.start = "ON", .end = "OFF"});
  const ImportOptions named{.trial_start_column = "ON", .trial_end_column = "OFF"};
  const std::vector<RecordedPart> parts = readers::read_iohub_hdf5_trials(file.path(), named);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1].columns, (TrialColumns{{"ROW_INDEX", "2"}, {"T_TEXT", "word 2"}, {"ON", "14"}, {"OFF", "17.9"},
                                            {"trial_id", "12"}}));
  EXPECT_EQ(parts[3].trial.samples.size(), 12u);
  const std::vector<std::string> trials = with_trial_parts({file.path().string()}, named);
  ASSERT_EQ(trials.size(), 4u);
  // Read without the samples, for each trial given; none for a file that is no part.
  const std::vector<TrialColumns> own = own_trial_columns({trials[3], file.path().string(), trials[0]}, named);
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0], parts[3].columns);
  EXPECT_TRUE(own[1].empty());
  EXPECT_EQ(own[2], parts[0].columns);

  // The time columns by their ioHub names are not there: the session is one trial, its parts
  // have no columns, and a column named that the table lacks is refused wherever it is read.
  EXPECT_EQ(with_trial_parts({file.path().string()}, {}), std::vector<std::string>{file.path().string()});
  EXPECT_TRUE(own_trial_columns(trials, {})[0].empty());
  const std::string refused = file.path().string() +
                              ": /data_collection/condition_variables/EXP_CV_1 has no column DV_TRIAL_END (--trial-end); "
                              "its columns are ROW_INDEX, T_TEXT, ON, OFF, trial_id";
  for (const std::string& trial : {trials[0], file.path().string()}) {
    try {
      read_recording(trial, "iohub-hdf5", {.trial_start_column = "ON"});
      ADD_FAILURE() << trial << " read";
    } catch (const RecordingError& error) {
      EXPECT_EQ(std::string(error.what()), refused) << trial;
    }
  }
}

// A file reached by a link the library would not resolve (a memory file, a descriptor passed
// on) reads as from its own path.
TEST(IohubReader, ReadsFilesThroughDescriptorLinks) {
  std::ifstream in(kFixtures / "iohub_wintab.hdf5", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const int fd = memfd_create("iohub", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  const RecordedTrial trial = read_recording("/proc/self/fd/" + std::to_string(fd), "iohub-hdf5", {});
  close(fd);
  EXPECT_EQ(trial.samples.size(), 6u);
}

// Without its seconds column a drawing export is timed by its clock, in milliseconds.
TEST(CuriousReader, ClockTimesWithoutSeconds) {
  TempFile file("clock.csv", "line_number,x,y,UTC_Timestamp\n3,1,2,1000\n3,2,2,1016\n4,5,5,1100\n");
  const RecordedTrial trial = read(file.path());
  EXPECT_EQ(trial.format, "curious");
  ASSERT_EQ(trial.samples.size(), 4u);
  EXPECT_NEAR(trial.samples[1].time, 1.016, 1e-12);
  // The lift before line 4: in the air where and when the new run starts.
  EXPECT_EQ(trial.samples[2], (RecordedSample{5, -5, 0, 1.1, false}));
  EXPECT_EQ(trial.samples[3], (RecordedSample{5, -5, 0, 1.1, true}));
  EXPECT_EQ(pen_down_runs(trial), 2u);
}

// XML of each kind is told by its document element, before InkML takes it; a folder takes
// such .xml files and leaves other XML.
TEST(MoreFormatsDetection, XmlByDocumentElement) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"<?xml version='1.0'?>\n<ns2:protocol xmlns:ns2='protocol'>", "handspy"},
      {"<WhiteboardCaptureSession>", "iam-ondb"},
      {"<!-- a note --><protocol/>", "handspy"},
      {"<ink><protocol/></ink>", "inkml"},
      {"<config/>", "inkml"},
  };
  for (const auto& [text, format] : cases) EXPECT_STREQ(format_by_content(text).name, format.c_str()) << text;
  for (const auto& [text, taken] : std::vector<std::pair<std::string, bool>>{
           {"<protocol/>", true}, {"<WhiteboardCaptureSession/>", true}, {"<config/>", false}}) {
    TempFile file("a.xml", text);
    EXPECT_EQ(is_trial_file(file.path()), taken) << text;
  }
}

}  // namespace
}  // namespace vovirido
