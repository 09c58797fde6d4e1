// Device recordings read into trials: samples, pen states, times in seconds and turns, and
// the messages of malformed files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "csv_reader.h"
#include "readers/recording_reader.h"

namespace vovirido {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "recordings";

// A file in a fresh folder, removed with the test.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& text) {
    folder_ = std::filesystem::temp_directory_path() / ("vovirido_readers_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    path_ = folder_ / name;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string name() const { return path_.string(); }

 private:
  std::filesystem::path folder_, path_;
};

RecordedTrial read(const std::filesystem::path& path, ImportOptions options = {}) {
  return read_recording(path, detect_format(path, options), options);
}

std::string failure_of(const std::string& name, const std::string& text, ImportOptions options = {}) {
  TempFile file(name, text);
  try {
    read(file.path(), options);
  } catch (const RecordingError& error) {
    std::string message = error.what();
    // Messages start with the file's path; the tests compare what follows.
    const std::string prefix = file.name();
    return message.starts_with(prefix) ? "FILE" + message.substr(prefix.size()) : message;
  }
  return "no failure";
}

using Sample = RecordedSample;

TEST(RecordingFixtures, EachFormatGivesItsSamplesInSecondsWithPenStates) {
  const std::vector<Sample> svc{{100, 200, 300, 0, true},      {110, 210, 320, 0.008, true},
                                {120, 220, 0, 0.016, false},    {130, 230, 310, 0.024, true},
                                {140, 240, 330, 0.032, true},   {150, 250, 340, 0.04, true}};
  const RecordedTrial svc_trial = read(kFixtures / "small.svc");
  EXPECT_EQ(svc_trial.format, "svc");
  ASSERT_EQ(svc_trial.samples.size(), svc.size());
  for (std::size_t i = 0; i < svc.size(); ++i) {
    EXPECT_EQ(svc_trial.samples[i].x, svc[i].x);
    EXPECT_EQ(svc_trial.samples[i].y, svc[i].y);
    EXPECT_EQ(svc_trial.samples[i].pressure, svc[i].pressure);
    EXPECT_NEAR(svc_trial.samples[i].time, 1.0 + svc[i].time, 1e-12);  // device ms from 1000
    EXPECT_EQ(svc_trial.samples[i].on_surface, svc[i].on_surface);
  }

  // Tablet exports: ms, y pointing down (turned up), EventType 3 hovering, repeated times kept.
  const RecordedTrial tablet = read(kFixtures / "tablet.csv");
  EXPECT_EQ(tablet.format, "tablet-csv");
  ASSERT_EQ(tablet.samples.size(), 5u);
  EXPECT_EQ(tablet.samples[1], (Sample{11, -89, 0.4, 50.008, true}));
  EXPECT_EQ(tablet.samples[2].time, tablet.samples[1].time);
  EXPECT_EQ(tablet.samples_in_air(), 2u);

  const RecordedTrial txyp = read(kFixtures / "small.txyp");
  EXPECT_EQ(txyp.format, "txyp");
  ASSERT_EQ(txyp.samples.size(), 4u);
  EXPECT_EQ(txyp.samples[1], (Sample{2, 3, 100, 0.01, true}));
  EXPECT_FALSE(txyp.samples[0].on_surface);
  EXPECT_FALSE(txyp.samples[3].on_surface);

  // InkML: first and second differences that persist until "!" makes values explicit again;
  // a penUp trace hovers; Y points down.
  const RecordedTrial ink = read(kFixtures / "small.inkml");
  EXPECT_EQ(ink.format, "inkml");
  const std::vector<Sample> ink_expected{{10, -20, 100, 0, true},      {11, -21, 110, 0.008, true},
                                         {13, -22, 110, 0.016, true},  {16, -24, 110, 0.024, true},
                                         {15, -25, 0, 0.040, false},   {16, -24, 0, 0.048, false},
                                         {20, -30, 200, 0.056, true},  {21, -31, 210, 0.064, true}};
  ASSERT_EQ(ink.samples.size(), ink_expected.size());
  for (std::size_t i = 0; i < ink_expected.size(); ++i) {
    EXPECT_EQ(ink.samples[i].x, ink_expected[i].x) << i;
    EXPECT_EQ(ink.samples[i].y, ink_expected[i].y) << i;
    EXPECT_EQ(ink.samples[i].pressure, ink_expected[i].pressure) << i;
    EXPECT_NEAR(ink.samples[i].time, ink_expected[i].time, 1e-12) << i;
    EXPECT_EQ(ink.samples[i].on_surface, ink_expected[i].on_surface) << i;
  }

  const RecordedTrial unipen = read(kFixtures / "small.unp");
  EXPECT_EQ(unipen.format, "unipen");
  EXPECT_FALSE(unipen.has_pressure);
  ASSERT_EQ(unipen.samples.size(), 6u);
  EXPECT_EQ(unipen.samples[3], (Sample{130, 230, 0, 0.03, false}));
  EXPECT_EQ(unipen.samples[5], (Sample{150, 250, 0, 0.05, true}));
}

TEST(RecordingOptions, TimeUnitSwapAndFlipApplyToEveryFormat) {
  const RecordedTrial plain = read(kFixtures / "small.svc");
  const RecordedTrial turned = read(kFixtures / "small.svc", {.time_unit = TimeUnit::kSeconds, .swap_xy = true, .flip_y = true});
  ASSERT_EQ(turned.samples.size(), plain.samples.size());
  EXPECT_EQ(turned.samples[1].x, 210);
  EXPECT_EQ(turned.samples[1].y, -110);
  EXPECT_EQ(turned.samples[1].time, 1008);
  // --flip-y turns a format whose y points down back to the file's own direction.
  EXPECT_EQ(read(kFixtures / "tablet.csv", {.flip_y = true}).samples[1].y, 89);
  EXPECT_NEAR(read(kFixtures / "small.unp", {.time_unit = TimeUnit::kMicroseconds}).samples[1].time, 10e-6, 1e-15);
}

TEST(SvcReader, TellsDeviceMillisecondsFromConvertedSeconds) {
  TempFile seconds("seconds.svc", "52.8 81.3 0.000 1 510 520 0.0\n52.9 81.4 0.007 1 510 520 0.5\n53.0 81.5 0.015 0 510 520 0\n");
  const RecordedTrial trial = read(seconds.path());
  EXPECT_DOUBLE_EQ(trial.samples.back().time, 0.015);
  // Runs of spaces and blanks at the ends of lines separate nothing; the count is not trusted.
  TempFile spaced("spaced.svc", "9\r\n1  2 5000 1 0 0 7 \r\n3 4 5008 1 0 0 8\r\n");
  const RecordedTrial device = read(spaced.path());
  ASSERT_EQ(device.samples.size(), 2u);
  EXPECT_DOUBLE_EQ(device.samples[1].time, 5.008);
  EXPECT_EQ(device.samples[0].pressure, 7);
}

struct FailureCase {
  std::string name;
  std::string file_name;
  std::string text;
  std::string message;
  ImportOptions options = {};
};

class MalformedRecording : public testing::TestWithParam<FailureCase> {};

TEST_P(MalformedRecording, FailsNamingFileLineAndWhatWasExpected) {
  EXPECT_EQ(failure_of(GetParam().file_name, GetParam().text, GetParam().options), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRecording,
    testing::Values(
        FailureCase{"SvcShortRow", "a.svc", "2\n1 2 3 1 0 0 5\n1 2 3 1 0\n",
                    "FILE, line 3: expected 7 values (X Y timestamp button azimuth altitude pressure) but found 5"},
        FailureCase{"SvcText", "a.svc", "1 2 3 1 0 0 5\n1 two 3 1 0 0 5\n", "FILE, line 2: the Y value \"two\" is not a number"},
        FailureCase{"SvcButton", "a.svc", "1 2 3 2 0 0 5\n",
                    "FILE, line 1: the button value \"2\" is neither 1 (on the surface) nor 0 (in the air)"},
        FailureCase{"SvcInfinite", "a.svc", "1 2 3 1 0 0 inf\n", "FILE, line 1: the pressure value \"inf\" is not a number"},
        FailureCase{"SvcOnlyCount", "a.svc", "0\n", "FILE: the recording holds no samples"},
        FailureCase{"TabletMissingColumn", "t.csv", "EventType;T;X;P\n1;0;1;2\n",
                    "FILE, line 1: expected a column named \"Y\" in the header (it has \"EventType\", \"T\", \"X\", \"P\")"},
        FailureCase{"TabletShortRow", "t.csv", "EventType;T;X;Y;P\n1;0;1;2;3\n1;8;1\n",
                    "FILE, line 3: column \"Y\": the value is missing (the row has only 3 fields)"},
        FailureCase{"TxypText", "t.txyp", "T\tX\tY\tP\n0\t1\t2\tx\n", "FILE, line 2: column \"P\": \"x\" is not a number"},
        FailureCase{"TableWithoutTimes", "m.csv", "a,b\n1,2\n",
                    "FILE: the recording has no times: give its sample rate (--sample-rate HZ)",
                    {.columns = ColumnMapping{.x = "a", .y = "b"}}},
        FailureCase{"TableWithoutColumns", "m.csv", "a,b\n1,2\n",
                    "FILE: a mapped table needs its columns (--columns x=X,y=Y[,pressure=P,time=T,pen=COLUMN])",
                    {.format = "table"}},
        FailureCase{"InkmlMalformed", "a.inkml", "<ink>\n  <trace>1 2</trace>\n  <trace>1 2\n</ink>\n",
                    "FILE: line 4, column 3: the XML is malformed (Start-end tags mismatch)"},
        FailureCase{"InkmlNotInk", "a.inkml", "<svg/>", "FILE: <svg> at line 1, column 2: expected the document element <ink>"},
        FailureCase{"InkmlBadValue", "a.inkml", "<ink>\n<traceFormat><channel name='X'/><channel name='Y'/><channel name='T'/></traceFormat>\n"
                    "<trace>1 2 0, 3 4 8\n, 5 x 9</trace></ink>",
                    "FILE: <trace> at line 3, column 2: point 3, channel Y: \"x\" is not a value (expected a number, optionally after ! ' or \")"},
        FailureCase{"InkmlTooFewValues", "a.inkml", "<ink><trace>1 2, 3</trace></ink>",
                    "FILE: <trace> at line 1, column 7: point 2 has 1 value but the trace format has 2 channels"},
        FailureCase{"InkmlTooManyValues", "a.inkml", "<ink><trace>1 2 3</trace></ink>",
                    "FILE: <trace> at line 1, column 7: point 1 has more values than the 2 channels of its trace format"},
        FailureCase{"InkmlNoTimes", "a.inkml", "<ink><trace>1 2, 3 4</trace></ink>",
                    "FILE: the traces have no T channel: give the sample rate (--sample-rate HZ)"},
        FailureCase{"InkmlEmpty", "a.inkml", "<ink/>", "FILE: the document holds no trace with points"},
        FailureCase{"UnipenNoCoord", "a.unp", ".VERSION 1.0\n.PEN_DOWN\n1 2\n", "FILE, line 2: expected .COORD before the first .PEN_DOWN"},
        FailureCase{"UnipenCoordWithoutY", "a.unp", ".COORD X T\n", "FILE, line 1: expected .COORD to name X and Y"},
        FailureCase{"UnipenShortPoint", "a.unp", ".COORD X Y T\n.PEN_DOWN\n1 2 0\n1\n",
                    "FILE, line 4: expected 3 values (X Y T) but found 1"},
        FailureCase{"UnipenBadRate", "a.unp", ".COORD X Y\n.POINTS_PER_SECOND fast\n",
                    "FILE, line 2: expected one positive number after .POINTS_PER_SECOND"},
        FailureCase{"UnipenNoTimes", "a.unp", ".COORD X Y\n.PEN_DOWN\n1 2\n",
                    "FILE: the recording has no times: give its sample rate (--sample-rate HZ)"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(InkmlReader, ReadsPrefixedNamespacesByteOrderMarksAndContextFormats) {
  TempFile file("p.inkml",
                "\xEF\xBB\xBF<?xml version='1.0'?>\n<inkml:ink xmlns:inkml='http://www.w3.org/2003/InkML'>\n"
                "<inkml:definitions><inkml:context xml:id='c'><inkml:inkSource xml:id='s'><inkml:traceFormat>"
                "<inkml:channel name='T' units='s'/><inkml:channel name='X' units='cm'/><inkml:channel name='Y' units='cm'/>"
                "</inkml:traceFormat></inkml:inkSource></inkml:context></inkml:definitions>\n"
                "<inkml:trace contextRef='#c'>0 1 2, 0.5 1.5 2.5</inkml:trace></inkml:ink>");
  const RecordedTrial trial = read(file.path());
  ASSERT_EQ(trial.samples.size(), 2u);
  EXPECT_FALSE(trial.has_pressure);
  EXPECT_EQ(trial.samples[1], (Sample{15, -25, 0, 0.5, true}));  // centimetres as millimetres
}

TEST(InkmlReader, TimesFromTraceOffsetsAndTheSampleRate) {
  TempFile file("o.inkml",
                "<ink><inkSource><sampleRate value='100'/></inkSource>"
                "<trace timeOffset='1000'>1 2, 3 4</trace><trace timeOffset='2000' type='penUp'>5 6</trace></ink>");
  const RecordedTrial trial = read(file.path());
  ASSERT_EQ(trial.samples.size(), 3u);
  EXPECT_DOUBLE_EQ(trial.samples[0].time, 1.0);
  EXPECT_DOUBLE_EQ(trial.samples[1].time, 1.01);
  EXPECT_DOUBLE_EQ(trial.samples[2].time, 2.0);
  EXPECT_FALSE(trial.samples[2].on_surface);
}

TEST(InkmlReader, TimesFollowAcrossTracesWithoutOffsets) {
  TempFile file("r.inkml", "<ink><trace>1 2, 3 4</trace><trace type='penUp'>5 6</trace></ink>");
  ImportOptions options{.sample_rate = 100};
  const RecordedTrial trial = read(file.path(), options);
  ASSERT_EQ(trial.samples.size(), 3u);
  EXPECT_DOUBLE_EQ(trial.samples[2].time, 0.02);
}

// Long recordings make room for the whole file after their first rows: every sample is still
// read, the last as well as the first, however the guess of their number turns out.
TEST(LongRecordings, EverySampleIsReadInEachFormat) {
  constexpr int kRows = 3000;
  std::string svc = "3000\n", table = "EventType;T;X;Y;P\n", inkml = "<ink>";
  for (int i = 0; i < kRows; ++i) {
    // Rows grow longer towards the end, so the first rows' length guesses too few.
    const std::string x = std::to_string(i) + (i > kRows / 2 ? ".000000" : "");
    svc += x + " 7 " + std::to_string(5 * i) + " 1 0 0 9\n";
    table += "1;" + std::to_string(5 * i) + ";" + x + ";7;0.5\n";
    inkml += (i % 100 == 0 ? (i ? "</trace><trace>" : "<trace>") : ", ") + x + " 7";
  }
  inkml += "</trace></ink>";
  TempFile svc_file("long.svc", svc), table_file("long.csv", table), inkml_file("long.inkml", inkml);
  ImportOptions rate{.sample_rate = 200};
  for (const RecordedTrial& trial : {read(svc_file.path()), read(table_file.path()), read(inkml_file.path(), rate)}) {
    ASSERT_EQ(trial.samples.size(), static_cast<std::size_t>(kRows)) << trial.format;
    EXPECT_EQ(trial.samples.front().x, 0) << trial.format;
    EXPECT_EQ(trial.samples.back().x, kRows - 1) << trial.format;
    EXPECT_DOUBLE_EQ(trial.samples.back().time, (kRows - 1) * 0.005) << trial.format;
  }
}

TEST(UnipenReader, TimesFromPointsPerSecondWhenOnlyStrokeEndsAreTimed) {
  TempFile file("e.unp", ".COORD X Y T\n.POINTS_PER_SECOND 200\n.PEN_DOWN\n1 1 500\n2 2\n3 3 510\n.PEN_UP\n4 4\n");
  const RecordedTrial trial = read(file.path());
  ASSERT_EQ(trial.samples.size(), 4u);
  EXPECT_DOUBLE_EQ(trial.samples[3].time, 3 / 200.0);
  EXPECT_FALSE(trial.samples[3].on_surface);
}

TEST(MappedTable, ColumnsDelimiterPenValuesAndMissingPressure) {
  TempFile file("m.txt", "time|px|py|state\n0|1|2|down\n0.5|3|4|hover\n1|5|6|touch\n");
  ImportOptions options{.columns = parse_column_mapping("x=px,y=py,time=time,pen=state"), .delimiter = '|',
                        .pen_down = {"down", "touch"}};
  const RecordedTrial trial = read(file.path(), options);
  EXPECT_EQ(trial.format, "table");
  EXPECT_FALSE(trial.has_pressure);
  ASSERT_EQ(trial.samples.size(), 3u);
  EXPECT_EQ(trial.samples[1], (Sample{3, 4, 0, 0.5, false}));
  EXPECT_TRUE(trial.samples[2].on_surface);
  // Without times the sample rate spaces the samples.
  options.columns = parse_column_mapping("x=px,y=py");
  options.sample_rate = 4;
  EXPECT_DOUBLE_EQ(read(file.path(), options).samples[2].time, 0.5);
}

TEST(ImportOptionsText, ColumnMappingsAndDelimiters) {
  EXPECT_EQ(parse_column_mapping("x=a,y=b,pressure=c,time=d,pen=e"),
            (ColumnMapping{.x = "a", .y = "b", .pressure = "c", .time = "d", .pen = "e"}));
  const std::pair<std::string, std::string> bad[] = {
      {"x=a", "the columns need at least x=COLUMN and y=COLUMN"},
      {"x=a,y", "\"y\" is not FIELD=COLUMN"},
      {"x=a,y=b,z=c", "\"z\" is not one of x, y, pressure, time, pen"},
      {"x=a,y=", "\"y=\" is not FIELD=COLUMN"}};
  for (const auto& [text, message] : bad) {
    try {
      parse_column_mapping(text);
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  EXPECT_EQ(parse_delimiter("tab"), '\t');
  EXPECT_EQ(parse_delimiter("space"), ' ');
  EXPECT_EQ(parse_delimiter(";"), ';');
  EXPECT_THROW(parse_delimiter("\""), std::invalid_argument);
  EXPECT_THROW(parse_delimiter(";;"), std::invalid_argument);
}

TEST(FormatDetection, ByOptionThenExtensionThenContent) {
  struct Case {
    std::string name, text;
    ImportOptions options;
    std::string format;
  };
  const std::vector<Case> cases{
      {"a.csv", "x,y,pressure,time\n1,2,3,4\n", {}, "points"},
      {"a.csv", "", {}, "points"},
      {"a.csv", "1,2,3,4,5,6,7\n", {}, "points"},
      {"a.SVC", "anything", {}, "svc"},
      {"a.txt", "606\n1 2 3 1 4 5 6\n", {}, "svc"},
      {"a.txt", "1 2 3 1 4 5 6\n", {}, "svc"},
      {"a.txt", "12\n", {}, "points"},
      {"a.csv", "EventType;T;X;Y;P;Altitude;Azimuth;Distance\n", {}, "tablet-csv"},
      {"a.tsv", "T\tX\tY\tP\n", {}, "txyp"},
      {"a.xml", "\xEF\xBB\xBF  <?xml version='1.0'?><ink/>", {}, "inkml"},
      {"a.dat", "\n.VERSION 1.0\n", {}, "unipen"},
      {"a.inkml", "x,y", {}, "inkml"},
      {"a.unp", "", {}, "unipen"},
      {"a.csv", "a,b\n", {.columns = ColumnMapping{.x = "a", .y = "b"}}, "table"},
      {"a.svc", "", {.format = "points"}, "points"},
  };
  for (const Case& c : cases) {
    TempFile file(c.name, c.text);
    EXPECT_EQ(detect_format(file.path(), c.options), c.format) << c.name << ": " << c.text;
  }
}

TEST(CsvReaderDelimiter, SplitsAtTheChosenByteOnly) {
  CsvReader reader = CsvReader::from_string("a;b,c;\"d;e\"\n", ';');
  ASSERT_TRUE(reader.next_record());
  EXPECT_THAT(reader.fields(), testing::ElementsAre("a", "b,c", "d;e"));
  EXPECT_THROW(CsvReader::from_string("", '"'), std::invalid_argument);
}

// The shared real recordings, when the folder is beside the repository (or named by
// VOVIRIDO_SHARED_DIR).
TEST(RealRecordings, CountsAndDurationsOfTheSharedSvcFiles) {
  const char* shared = std::getenv("VOVIRIDO_SHARED_DIR");
  const std::filesystem::path root =
      (shared ? std::filesystem::path(shared) : std::filesystem::path(VOVIRIDO_SOURCE_DIR) / ".." / "shared") / "realdata";
  if (!std::filesystem::exists(root)) GTEST_SKIP() << "no " << root;
  struct Case {
    std::string file;
    ImportOptions options;
    std::size_t on_surface, in_air;
    double duration;
  };
  const std::vector<Case> cases{{"bdalab/svc_data__jack_18-07-2014_M_0006_Doe_12-10-2020.svc", {}, 501, 106, 9.04},
                                {"bdalab/svc_data__signal.svc", {}, 819, 559, 11.731},
                                {"pahaw/00001_w.cz.fnusa.3_1.svc", {.swap_xy = true}, 126, 1, 0.947},
                                {"pahaw/00026_w.cz.fnusa.10_1.svc", {.swap_xy = true}, 881, 346, 10.692}};
  for (const Case& c : cases) {
    const RecordedTrial trial = read(root / c.file, c.options);
    EXPECT_EQ(trial.samples_on_surface(), c.on_surface) << c.file;
    EXPECT_EQ(trial.samples_in_air(), c.in_air) << c.file;
    EXPECT_NEAR(trial.samples.back().time - trial.samples.front().time, c.duration, 1e-6) << c.file;
  }
}

}  // namespace
}  // namespace vovirido
