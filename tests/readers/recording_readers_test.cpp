// Device recordings read into trials: samples, pen states, times in seconds and turns, and
// the messages of malformed files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/csv_reader.h"
#include "readers/recording_reader.h"
#include "readers/temp_file.h"

namespace vovirido {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "recordings";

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
  EXPECT_EQ(txyp.samples[1], (Sample{2, -3, 100, 0.01, true}));  // screen coordinates: y down, turned up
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

// Turns are clockwise as the picture shows them, after the swap and the flip.
TEST(RecordingOptions, RotateTurnsClockwise) {
  struct Case {
    int degrees;
    double x, y;
  };
  // small.svc's second sample is at (110, 210), y up.
  for (const Case& c : {Case{0, 110, 210}, Case{90, 210, -110}, Case{180, -110, -210}, Case{270, -210, 110}}) {
    const RecordedTrial trial = read(kFixtures / "small.svc", {.rotate = c.degrees});
    EXPECT_EQ(trial.samples[1].x, c.x) << c.degrees;
    EXPECT_EQ(trial.samples[1].y, c.y) << c.degrees;
  }
  EXPECT_EQ(read(kFixtures / "small.svc", {.swap_xy = true, .rotate = 90}).samples[1].x, 110);
  EXPECT_EQ(parse_rotation("270"), 270);
  EXPECT_THROW(parse_rotation("45"), std::invalid_argument);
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
                    "FILE: the recording has no times: give its sample rate (--sample-rate HZ)"},
        // Numbers too large for a double are called so, and a NUL byte is shown, not cut at.
        FailureCase{"SvcOutOfRange", "a.svc", "1e400 2 3 1 0 0 5\n", "FILE, line 1: the X value \"1e400\" is out of range"},
        FailureCase{"TxypOutOfRange", "t.txyp", "T\tX\tY\tP\n0\t-1e400\t2\t1\n",
                    "FILE, line 2: column \"X\": \"-1e400\" is out of range"},
        FailureCase{"UnipenOutOfRange", "a.unp", ".COORD X Y\n.PEN_DOWN\n1 1e999\n", "FILE, line 3: the Y value \"1e999\" is out of range"},
        FailureCase{"InkmlOutOfRange", "a.inkml", "<ink><trace>1 1e400</trace></ink>",
                    "FILE: <trace> at line 1, column 7: point 1, channel Y: \"1e400\" is out of range"},
        FailureCase{"TableNulByte", "t.txyp", std::string("T\tX\tY\tP\n0\t1\0x\t2\t1\n", 18),
                    "FILE, line 2: column \"X\": \"1\\x00x\" is not a number"},
        FailureCase{"UnipenTimesGoBackWithoutRate", "a.unp", ".COORD X Y T\n.PEN_DOWN\n1 1 10\n2 2 5\n",
                    "FILE: its T values do not increase: give the sample rate (--sample-rate HZ)"},
        FailureCase{"UnipenNoSuchSegmentName", "a.unp", ".COORD X Y\n.SEGMENT WORD 0 ? \"cat\"\n.PEN_DOWN\n1 1\n",
                    "FILE: no .SEGMENT is named \"dog\" (it has \"cat\")", {.sample_rate = 100, .segment_name = "dog"}},
        FailureCase{"UnipenNoSuchSegmentNumber", "a.unp", ".COORD X Y\n.SEGMENT WORD 0 ? \"cat\"\n.PEN_DOWN\n1 1\n",
                    "FILE: it has no .SEGMENT number 2 (it has 1)", {.sample_rate = 100, .segment_number = 2}},
        FailureCase{"UnipenSegmentBeyondComponents", "a.unp", ".COORD X Y\n.SEGMENT WORD 0-3 ? \"cat\"\n.PEN_DOWN\n1 1\n",
                    "FILE, line 2: the .SEGMENT delineation \"0-3\" names no components of the file (expected numbers such as "
                    "0-3 or 1:5-2:0)",
                    {.sample_rate = 100, .segment_number = 1}}),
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

// Each pen-down trace is a contact of its own: two in a row have the pen lifted between them
// (where the first ends), unless the second continues the first; a penUp trace is the lift
// itself, and an empty trace lifts nothing.
TEST(InkmlReader, PenDownTracesInARowAreContactsOfTheirOwn) {
  TempFile file("c.inkml",
                "<ink><traceFormat><channel name='X'/><channel name='Y'/><channel name='T'/></traceFormat>"
                "<trace>0 0 0, 1 0 0.01</trace><trace>5 5 0.1, 6 5 0.11</trace>"
                "<trace type='penUp'>7 6 0.13</trace><trace>9 9 0.2</trace><trace></trace>"
                "<trace xml:id='a' continuation='begin'>20 0 0.3</trace>"
                "<trace continuation='middle' priorRef='#a'>21 0 0.31</trace>"
                "<trace continuation='end' priorRef='#a'>22 0 0.32</trace></ink>");
  const RecordedTrial trial = read(file.path(), {.sample_rate = 100});  // the empty trace has no times
  std::string pen;
  for (const RecordedSample& s : trial.samples) pen += s.on_surface ? 'D' : 'u';
  EXPECT_EQ(pen, "DDuDDuDuDDD");
  // The lift is where and when the first contact ends.
  const RecordedSample& end = trial.samples[1];
  EXPECT_EQ(trial.samples[2], (RecordedSample{end.x, end.y, 0, end.time, false}));
  EXPECT_EQ(trial.time_back_line, 0u);
}

// Contexts that differ: a trace without a force channel is ink all the same, and is marked so
// that it is drawn in full ink rather than at pressure 0.
TEST(InkmlReader, TracesWithoutForceAmongTracesWithForceAreInk) {
  TempFile file("f.inkml",
                "<ink><definitions>"
                "<context xml:id='pen'><traceFormat><channel name='X'/><channel name='Y'/><channel name='F'/></traceFormat></context>"
                "<context xml:id='touch'><traceFormat><channel name='X'/><channel name='Y'/></traceFormat></context>"
                "</definitions>"
                "<trace contextRef='#pen'>1 2 50, 3 4 60</trace><trace contextRef='#touch'>5 6, 7 8, 9 10</trace>"
                "<trace contextRef='#touch' type='penUp'>11 12</trace><trace contextRef='#pen'>13 14 70</trace></ink>");
  const RecordedTrial trial = read(file.path(), {.sample_rate = 100});
  ASSERT_EQ(trial.samples.size(), 8u);  // a lift between the first two traces
  EXPECT_TRUE(trial.has_pressure);
  EXPECT_EQ(trial.samples_on_surface(), 6u);
  using Range = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(trial.without_pressure, (std::vector<Range>{{3, 6}, {6, 7}}));
  // Alone, the same traces record no pressure at all and need no marks.
  TempFile alone("g.inkml", "<ink><trace>5 6, 7 8</trace></ink>");
  const RecordedTrial plain = read(alone.path(), {.sample_rate = 100});
  EXPECT_FALSE(plain.has_pressure);
  EXPECT_TRUE(plain.without_pressure.empty());
}

// Each trace's times start where the file says: its timeOffset, after the timestamp its
// context refers to; traces with nothing to order them by follow each other, with a warning.
// Between two pen-down traces the pen lifts at the first one's last time.
TEST(InkmlReader, TraceTimesStartAtOffsetsAndContextTimestamps) {
  struct Case {
    std::string name, text;
    std::vector<double> times;
    bool warned;
  };
  const std::string office_format =
      "<definitions><context xml:id='c'><traceFormat><channel name='X'/><channel name='Y'/>"
      "<intermittentChannels><channel name='T' units='ms'/></intermittentChannels></traceFormat>"
      "<timestamp xml:id='t0' timeString='2020-01-01'/></context></definitions>";
  const std::vector<Case> cases{
      {"OffsetsWithAnEmptyTimeChannel",
       "<ink>" + office_format + "<trace contextRef='#c' timeOffset='1000'>1 2, 3 4</trace>"
       "<trace contextRef='#c' timeOffset='500'>5 6, 7 8</trace></ink>",
       {1.0, 1.01, 1.01, 0.5, 0.51}, false},
      {"TimeChannelThatIsZeroEverywhere",
       "<ink><traceFormat><channel name='X'/><channel name='Y'/><channel name='T'/></traceFormat>"
       "<trace timeOffset='2000'>1 2 0, 3 4 0</trace><trace timeOffset='3000'>5 6 0</trace></ink>",
       {2.0, 2.01, 2.01, 3.0}, false},
      {"ContextTimestampsReferringToOneAnother",
       "<ink><definitions><timestamp xml:id='start' time='10000'/>"
       "<context xml:id='a'><timestamp timestampRef='#start' timeOffset='250'/></context>"
       "<context xml:id='b'><timestamp timestampRef='#start' timeOffset='4000'/></context></definitions>"
       "<trace contextRef='#b'>1 2, 3 4</trace><trace contextRef='#a' timeOffset='10'>5 6</trace></ink>",
       {14.0, 14.01, 14.01, 10.26}, false},
      {"NothingToOrderBy", "<ink><trace>1 2, 3 4</trace><trace>5 6</trace></ink>", {0, 0.01, 0.01, 0.02}, true},
  };
  for (const Case& c : cases) {
    TempFile file("t.inkml", c.text);
    const RecordedTrial trial = read(file.path(), {.sample_rate = 100});
    ASSERT_EQ(trial.samples.size(), c.times.size()) << c.name;
    for (std::size_t i = 0; i < c.times.size(); ++i) EXPECT_NEAR(trial.samples[i].time, c.times[i], 1e-9) << c.name << " " << i;
    EXPECT_EQ(trial.warnings.size(), c.warned ? 1u : 0u) << c.name;
    if (c.warned) {
      EXPECT_EQ(trial.warnings[0], file.name() + ": the traces give no times to order them by, so they play one after "
                                                 "another in the order of the document");
    }
  }
}

// Elements nested tens of thousands deep overflowed the stack; they are refused by name.
TEST(InkmlReader, RefusesNestingDeeperThanInkEverIs) {
  std::string text = "<ink>";
  for (int i = 0; i < 50000; ++i) text += "<g>";
  text += "<trace>1 2</trace>";
  for (int i = 0; i < 50000; ++i) text += "</g>";
  text += "</ink>";
  EXPECT_EQ(failure_of("deep.inkml", text, {.sample_rate = 100}),
            "FILE: <g> at line 1, column 3004: the elements nest more than 1000 levels deep");
  // Ink nested a few hundred levels is read.
  std::string nested = "<ink>";
  for (int i = 0; i < 500; ++i) nested += "<traceGroup>";
  nested += "<trace>1 2</trace>";
  for (int i = 0; i < 500; ++i) nested += "</traceGroup>";
  TempFile file("nested.inkml", nested + "</ink>");
  EXPECT_EQ(read(file.path(), {.sample_rate = 100}).samples.size(), 1u);
}

// MarkWrite's label lines are no samples; its coordinates are the screen's.
TEST(TxypReader, SkipsLabelLines) {
  TempFile file("m.txyp", "T\tX\tY\tP\n0\t1\t2\t0.5\n!TRIAL_CV_LABELS\tword\tcondition\n10\t3\t4\t0.5\n");
  const RecordedTrial trial = read(file.path());
  ASSERT_EQ(trial.samples.size(), 2u);
  EXPECT_EQ(trial.samples[1], (Sample{3, -4, 0.5, 0.01, true}));
  TempFile eye_and_pen("e.eptxyp", "T\tX\tY\tP\n0\t1\t2\t0.5\n");
  EXPECT_EQ(read(eye_and_pen.path()).format, "txyp");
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
    // The InkML traces are contacts of their own: a lift goes between each two.
    const std::size_t lifts = trial.format == "inkml" ? kRows / 100 - 1 : 0;
    ASSERT_EQ(trial.samples.size(), static_cast<std::size_t>(kRows) + lifts) << trial.format;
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

// T that cannot be played gives way to the sample rate, with a warning naming the file; the
// option's rate comes before the file's.
TEST(UnipenReader, UnplayableTimesComeFromTheSampleRate) {
  struct Case {
    std::string name, text;
    ImportOptions options;
    double last_time;
    std::string warning;
  };
  const std::string coord = ".COORD X Y T\n.POINTS_PER_SECOND 100\n.PEN_DOWN\n";
  const std::vector<Case> cases{
      {"ZeroEverywhere", coord + "1 1 0\n2 2 0\n3 3 0\n", {}, 0.02,
       ": its T values do not increase, so the times are made from .POINTS_PER_SECOND 100"},
      {"GoingBack", coord + "1 1 30\n2 2 20\n3 3 40\n", {}, 0.02,
       ": its T values do not increase, so the times are made from .POINTS_PER_SECOND 100"},
      {"OnlyAtSomePoints", coord + "1 1 0\n2 2\n3 3 20\n", {.sample_rate = 50}, 0.04,
       ": its T values are missing at some points, so the times are made from --sample-rate 50"},
      {"Increasing", coord + "1 1 0\n2 2 0\n3 3 30\n", {}, 0.03, ""},
  };
  for (const Case& c : cases) {
    TempFile file("u.unp", c.text);
    const RecordedTrial trial = read(file.path(), c.options);
    EXPECT_NEAR(trial.samples.back().time, c.last_time, 1e-12) << c.name;
    if (c.warning.empty()) {
      EXPECT_TRUE(trial.warnings.empty()) << c.name;
    } else {
      EXPECT_THAT(trial.warnings, testing::ElementsAre(file.name() + c.warning)) << c.name;
    }
  }
}

// A file of many words gives one of them: by its label or its number, from its components
// (counted from 0 in each set), a range of them, or points within them.
TEST(UnipenReader, TakesOneSegment) {
  TempFile file("w.unp",
                ".COORD X Y\n.POINTS_PER_SECOND 100\n"
                ".SEGMENT WORD 0-1 ? \"hello\"\n.SEGMENT WORD 2 ? \"world\"\n.SEGMENT CHARACTER 0:1-1:0 ? \"e\"\n"
                ".PEN_DOWN\n1 1\n2 2\n.PEN_UP\n3 3\n.PEN_DOWN\n4 4\n5 5\n"
                ".START_SET\n.SEGMENT WORD 0 ? \"again\"\n.PEN_DOWN\n6 6\n");
  struct Case {
    ImportOptions options;
    std::vector<double> xs;
  };
  const std::vector<Case> cases{{{.segment_name = "hello"}, {1, 2, 3}},
                                {{.segment_name = "world"}, {4, 5}},
                                {{.segment_number = 3}, {2, 3}},
                                {{.segment_name = "again"}, {6}},
                                {{}, {1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    const RecordedTrial trial = read(file.path(), c.options);
    std::vector<double> xs;
    for (const Sample& sample : trial.samples) xs.push_back(sample.x);
    EXPECT_EQ(xs, c.xs) << c.options.segment_name.value_or("#" + std::to_string(c.options.segment_number.value_or(0)));
  }
  // Times are the whole file's: the word keeps its place in the session.
  EXPECT_DOUBLE_EQ(read(file.path(), {.segment_name = "world"}).samples[0].time, 0.03);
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
      {"a.EPTXYP", "", {}, "txyp"},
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
