// vovirido-measure's segments: rows per segment with their parent, measures and pauses, the
// warnings of a broken hierarchy, stroke tables read back as segments, and the agreement of
// two segmentations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_process.h"
#include "cli/trial_folder.h"

namespace vovirido::cli_test {
namespace {

// Takes the arguments by value because the program's own path goes in front of them. The run gets
// the folder's path, so the tests name their files bare, as in "w.csv".
CommandResult run_measure(std::vector<std::string> args, const TrialFolder& folder) {
  args.insert(args.begin(), VOVIRIDO_MEASURE_EXE);
  return run_program(args, folder.path());
}

// A CSV table without quoted cells, as rows of named cells.
using Row = std::map<std::string, std::string>;
// The first line that yields cells gives the column names, and each later line becomes one row
// keyed by them. Cells are split at every comma, so a quoted label holding a comma would shift the
// cells after it.
std::vector<Row> table(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> names;
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream cells_in(line);
    for (std::string cell; std::getline(cells_in, cell, ',');) cells.push_back(cell);
    // getline yields nothing after a final comma: "1,2," splits into two cells. The empty third
    // one is added here, so that an empty last column such as pause_before reads as "" and not as
    // a missing cell.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    if (names.empty()) {
      names = cells;
      continue;
    }
    Row row;
    // A row shorter than the header is filled with "(none)", which keeps a cell that was never
    // written apart from one written empty.
    for (std::size_t i = 0; i < names.size(); ++i) row[names[i]] = i < cells.size() ? cells[i] : "(none)";
    rows.push_back(row);
  }
  return rows;
}

// An empty cell becomes NaN, which fails EXPECT_EQ and EXPECT_NEAR against any number, so a
// measure left empty cannot pass for a value. An unknown column fails the test by name, but the
// test runs on because EXPECT_NE does not stop it.
double number(const Row& row, const std::string& column) {
  const auto found = row.find(column);
  EXPECT_NE(found, row.end()) << column;
  return found == row.end() || found->second.empty() ? NAN : std::strtod(found->second.c_str(), nullptr);
}

// Two words of two letters each: a, lift, b; a long lift; c, lift, d. Every 0.1 s on the
// surface, 1 mm a step.
constexpr const char* kTwoWords =
    "x,y,pressure,time,on_paper\n"
    "0,0,0.5,0,1\n1,0,0.5,0.1,1\n2,0,0.5,0.2,1\n"
    "2.5,0,0,0.25,0\n"
    "3,0,0.5,0.3,1\n4,0,0.5,0.4,1\n5,0,0.5,0.5,1\n"
    "6,0,0,0.7,0\n8,0,0,0.8,0\n"
    "10,0,0.5,1.0,1\n11,0,0.5,1.1,1\n12,0,0.5,1.2,1\n"
    "12.5,0,0,1.25,0\n"
    "13,0,0.5,1.3,1\n14,0,0.5,1.4,1\n15,0,0.5,1.5,1\n";

constexpr const char* kWordsAndLetters =
    "file,level,label,start,end,annotator\n"
    "w.csv,word,ab,0,0.5,ann\n"
    "w.csv,letter,a,0,0.2,ann\n"
    "w.csv,letter,b,0.3,0.5,ann\n"
    "w.csv,word,cd,1,1.5,ann\n"
    "w.csv,letter,c,1,1.2,ann\n"
    "w.csv,letter,d,1.3,1.5,ann\n";

TEST(SegmentsCommand, EachSegmentHasItsParentMeasuresAndThePauseBeforeIt) {
  TrialFolder folder;
  folder.write("w.csv", kTwoWords);
  folder.write("seg.csv", kWordsAndLetters);
  // This table is not named on the command line. The participant P1 expected in every row shows
  // that the run finds it in the folder and joins it to the trial by file name.
  folder.write("trials.csv", "traj_file_name,participant\nw.csv,P1\n");
  const CommandResult r = run_measure({"-o", "m.csv", "--per", "segment", "--segments", "seg.csv", "w.csv"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string text = folder.read("m.csv");
  // The first 89 characters pin the column order: the segment's key, the trial table's columns,
  // the segments file's extra column annotator, then parent and the measures. The cut falls inside
  // the name after duration, so the measures that follow may change without touching this check.
  EXPECT_EQ(text.substr(0, text.find('\n')).substr(0, 89),
            "file,level,label,start,end,trial,traj_file_name,participant,annotator,parent,duration,dur");
  EXPECT_NE(text.find(",samples,samples_in_air,pause_before\n"), std::string::npos);
  const std::vector<Row> rows = table(text);
  ASSERT_EQ(rows.size(), 6u);
  // Word ab holds the samples from 0 to 0.5 s: 7, one of them in the air at 0.25 s. Its path is 2
  // + 2 = 4, as the movement over the lift does not count, and its time on the surface is 0.2 +
  // 0.2 = 0.4 s. The pause runs from the end of the previous segment of the same level, even
  // across words: c starts at 1 s and b ended at 0.5 s, giving 0.5. The first of a level has none.
  const struct {
    const char* label;
    const char* parent;
    double duration, on_surface, strokes, path_length, samples, in_air, pause_before;
  } expected[] = {
      {"ab", "", 0.5, 0.4, 2, 4, 7, 1, NAN}, {"a", "ab", 0.2, 0.2, 1, 2, 3, 0, NAN}, {"b", "ab", 0.2, 0.2, 1, 2, 3, 0, 0.1},
      {"cd", "", 0.5, 0.4, 2, 4, 7, 1, 0.5}, {"c", "cd", 0.2, 0.2, 1, 2, 3, 0, 0.5}, {"d", "cd", 0.2, 0.2, 1, 2, 3, 0, 0.1},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const auto& e = expected[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(row.at("label"), e.label);
    EXPECT_EQ(row.at("parent"), e.parent);
    EXPECT_EQ(row.at("participant"), "P1");
    EXPECT_EQ(row.at("annotator"), "ann");
    // Times are differences of decimals that doubles cannot hold exactly, hence the tolerance; the
    // counts further down are compared exactly.
    EXPECT_NEAR(number(row, "duration"), e.duration, 1e-12);
    EXPECT_NEAR(number(row, "duration_on_surface"), e.on_surface, 1e-12);
    EXPECT_EQ(number(row, "strokes"), e.strokes);
    EXPECT_NEAR(number(row, "path_length"), e.path_length, 1e-12);
    EXPECT_EQ(number(row, "samples"), e.samples);
    EXPECT_EQ(number(row, "samples_in_air"), e.in_air);
    // Speeds start within the segment: every step is 1 mm in 0.1 s.
    EXPECT_NEAR(number(row, "speed_mean"), 10, 1e-9);
    // NaN stands for an expected empty cell. It equals nothing, itself included, so the cell's
    // text is compared instead.
    if (std::isnan(e.pause_before)) {
      EXPECT_EQ(row.at("pause_before"), "");
    } else {
      EXPECT_NEAR(number(row, "pause_before"), e.pause_before, 1e-12);
    }
  }

  // One level.
  const CommandResult letters =
      run_measure({"-o", "-", "--per", "segment", "--segments", "seg.csv", "--level", "letter", "w.csv"}, folder);
  ASSERT_EQ(letters.exit_status, 0) << letters.err;
  const std::vector<Row> letter_rows = table(letters.out);
  ASSERT_EQ(letter_rows.size(), 4u);
  EXPECT_EQ(letter_rows[3].at("label"), "d");
  // The parent is still named although --level leaves the word rows out of the table: the
  // hierarchy is worked out from all levels, not only from the one written.
  EXPECT_EQ(letter_rows[3].at("parent"), "cd");
}

TEST(SegmentsCommand, ABrokenHierarchyAndSegmentsOfNoTrialWarnAndAreStillMeasured) {
  TrialFolder folder;
  folder.write("w.csv", kTwoWords);
  folder.write("seg.csv", std::string(kWordsAndLetters) +
                              "w.csv,letter,x,0.4,1.1,ann\n"    // line 8: over both words
                              "w.csv,letter,y,1.35,1.45,ann\n"  // line 9: within d
                              "w.csv,letter,z,1.6,1.65,ann\n"   // line 10: in no word, no sample
                              "v.csv,word,vv,0,1,ann\n");       // line 11: no such trial
  const CommandResult r = run_measure({"-o", "m.csv", "--per", "segment", "--segments", "seg.csv", "w.csv"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<std::string> warnings{
      "Warning: seg.csv, line 11: trial v.csv, level word, label \"vv\", 0 to 1 s: it names no trial given",
      "Warning: seg.csv, line 8: trial w.csv, level letter, label \"x\", 0.4 to 1.1 s: it overlaps \"b\" of its level "
      "(0.3 to 0.5 s, line 4)",
      "Warning: seg.csv, line 6: trial w.csv, level letter, label \"c\", 1 to 1.2 s: it overlaps \"x\" of its level "
      "(0.4 to 1.1 s, line 8)",
      "Warning: seg.csv, line 9: trial w.csv, level letter, label \"y\", 1.35 to 1.45 s: it overlaps \"d\" of its "
      "level (1.3 to 1.5 s, line 7)",
      "Warning: seg.csv, line 8: trial w.csv, level letter, label \"x\", 0.4 to 1.1 s: it straddles 2 segments of "
      "level word (\"ab\" and \"cd\")",
      "Warning: seg.csv, line 10: trial w.csv, level letter, label \"z\", 1.6 to 1.65 s: it lies in no segment of "
      "level word",
      "Warning: seg.csv, line 10: trial w.csv, level letter, label \"z\", 1.6 to 1.65 s: it holds no sample of the "
      "trial",
  };
  std::string expected;
  for (const std::string& warning : warnings) expected += warning + "\n";
  EXPECT_EQ(r.err, expected);
  const std::vector<Row> rows = table(folder.read("m.csv"));
  // Six rows from the common segments plus x, y and z; the segment of v.csv has no trial to
  // measure and gets no row. The rows keep the file's order, so x is at index 6 although it starts
  // at 0.4 s.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[6].at("label"), "x");
  // Straddling ab and cd, x gets no parent rather than one of the two, but is measured all the
  // same: it holds the samples at 0.4, 0.5, 0.7, 0.8, 1.0 and 1.1 s.
  EXPECT_EQ(rows[6].at("parent"), "");
  EXPECT_EQ(number(rows[6], "samples"), 6);
  EXPECT_EQ(rows[7].at("parent"), "cd");
  // The empty segment: a row of empty measures.
  EXPECT_EQ(rows[8].at("label"), "z");
  // The sample count is a true 0, while the measures, which have nothing to work on, are empty.
  EXPECT_EQ(number(rows[8], "samples"), 0);
  EXPECT_EQ(rows[8].at("duration"), "");
  EXPECT_EQ(rows[8].at("strokes"), "");
}

TEST(SegmentsCommand, TheStrokeTableReadAsSegmentsGivesTheStrokesMeasures) {
  // A pen that slows to a stop four times a second, lifted in the middle, cut at its slow points;
  // its times (k / 300 s, in all 17 digits) must be written back exactly to hold their samples.
  std::string text = "x,y,pressure,time,on_paper\n";
  for (int k = 0; k <= 300; ++k) {
    const double t = k / 300.0;
    // The velocity along x is 100 * (1 - cos(8 * pi * t)), zero at every quarter second; along y
    // it is zero at 0.25 and 0.75 s. The pen thus stops fully at those two times, and the slow
    // point of x at 0.5 s falls in the lift.
    const double x = 100 * (t - std::sin(8 * M_PI * t) / (8 * M_PI)), y = 20 * std::sin(2 * M_PI * t);
    const bool lifted = k >= 142 && k < 158;
    char time[32];
    std::snprintf(time, sizeof time, "%.17g", t);
    text += std::to_string(x) + "," + std::to_string(y) + "," + (lifted ? "0" : "80") + "," + time + "," +
            (lifted ? "0" : "1") + "\n";
  }
  TrialFolder folder;
  folder.write("slow.csv", text);
  // Both runs must share these options: other cuts or another smoothing in the second would give
  // measures that differ from the table's.
  const std::vector<std::string> options{"--segment", "speed-minima", "--smooth", "30"};
  std::vector<std::string> strokes{"-o", "k.csv", "--per", "stroke", "slow.csv"};
  strokes.insert(strokes.end(), options.begin(), options.end());
  ASSERT_EQ(run_measure(strokes, folder).exit_status, 0);
  // Reads k.csv, which the run before has just written, so the two cannot change places.
  std::vector<std::string> segments{"-o", "s.csv", "--per", "segment", "--segments", "k.csv", "slow.csv"};
  segments.insert(segments.end(), options.begin(), options.end());
  const CommandResult r = run_measure(segments, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // Neighbouring pieces share the sample they are cut at, so segments that merely touch must not
  // count as overlapping.
  EXPECT_EQ(r.err, "");  // strokes neither overlap nor leave a sample out
  const std::vector<Row> rows = table(folder.read("s.csv"));
  // Each of the two runs on the surface is cut once, at 0.25 and 0.75 s, which gives four strokes,
  // and the lift between them is the fifth.
  ASSERT_GE(rows.size(), 5u);
  std::size_t on_surface = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("stroke " + row.at("label"));
    // The stroke table's own columns come along, under "segments_" where a name is taken.
    EXPECT_EQ(row.at("level"), "stroke");
    EXPECT_EQ(row.at("segments_trial"), "1");
    EXPECT_NEAR(number(row, "duration"), number(row, "segments_duration"), 1e-12);
    EXPECT_EQ(number(row, "samples"), number(row, "segments_samples"));
    // Strokes in the air stop here: path_length counts movement on the surface only, so it would
    // not match their length.
    if (row.at("kind") != "on_surface") continue;
    ++on_surface;
    // The name length is free among the segment measures and stays as it is; the columns in the
    // loop below exist in both tables and carry the prefix.
    EXPECT_NEAR(number(row, "path_length"), number(row, "length"), 1e-9);
    for (const char* column : {"width", "height", "speed_mean", "speed_median", "speed_sd", "speed_max"})
      EXPECT_NEAR(number(row, column), number(row, std::string("segments_") + column), 1e-9) << column;
  }
  EXPECT_GE(on_surface, 4u);
}

TEST(SegmentsCommand, AUnipenFileMeasuresItsOwnSegments) {
  TrialFolder folder;
  // The segments refer to the pen-down pieces by number, counted from 0: "0-1" is both, "1" the
  // one from 50 to 60. The times are in milliseconds, so that piece runs from 0.05 to 0.06 s.
  folder.write("w.unp",
               ".COORD X Y T\n.SEGMENT WORD 0-1 ? \"on\"\n.SEGMENT CHARACTER 0 ? \"o\"\n"
               ".SEGMENT CHARACTER 1 ? \"n\"\n"
               ".PEN_DOWN\n0 0 0\n1 0 10\n2 0 20\n.PEN_DOWN\n5 0 50\n6 0 60\n");
  const CommandResult r = run_measure({"-o", "-", "--per", "segment", "w.unp"}, folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<Row> rows = table(r.out);
  ASSERT_EQ(rows.size(), 3u);
  // The trailing space is the word's empty parent.
  EXPECT_EQ(rows[0].at("level") + " " + rows[0].at("label") + " " + rows[0].at("parent"), "word on ");
  EXPECT_EQ(rows[2].at("level") + " " + rows[2].at("label") + " " + rows[2].at("parent"), "character n on");
  EXPECT_EQ(rows[2].at("start"), "0.05");
  EXPECT_EQ(rows[2].at("end"), "0.06");
  // From the end of "o" at 0.02 s to the start of "n" at 0.05 s.
  EXPECT_NEAR(number(rows[2], "pause_before"), 0.03, 1e-12);

  // A trial without segments of its own is a warning, and has no rows.
  folder.write("p.csv", "x,y,pressure,time\n0,0,1,0\n1,0,1,0.01\n");
  const CommandResult none = run_measure({"-o", "-", "--per", "segment", "p.csv"}, folder);
  EXPECT_EQ(none.exit_status, 0);
  EXPECT_EQ(none.err, "Warning: p.csv: the trial has no segments of its own (give them with --segments)\n");
}

TEST(SegmentsCommand, SegmentOptionsMisusedAndBadFilesAreErrors) {
  TrialFolder folder;
  folder.write("w.csv", kTwoWords);
  folder.write("seg.csv", kWordsAndLetters);
  folder.write("bad.csv", "file,level,label,start,end\nw.csv,word,ab,0,half\n");
  // Each case is appended to a command that is valid up to its report type. A null error means
  // that the message is left open and only the file's contents are checked.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--segments", "seg.csv"}, "Error: --segments is for --per segment\n"},
      {{"--per", "stroke", "--level", "word"}, "Error: --level is for --per segment\n"},
      {{"--per", "segment", "--segments", "bad.csv"}, "Error: bad.csv, line 2, column end: \"half\" is not a number (seconds expected)\n"},
      {{"--per", "segment", "--segments", "seg.csv", "--level", "line"},
       "Error: seg.csv has no segment of level line (its levels: word, letter)\n"},
      {{"--per", "segment", "--segments", "m.csv"}, nullptr},  // the table would replace its input
      {{"--agreement", "seg.csv", "seg.csv", "--per", "segment"},
       "Error: --agreement compares its own two segments files: leave out --per and --segments\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"-o", "m.csv", "w.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Written for this case alone, because the output must already exist, as the segments input,
    // to show that it survives the refused run unchanged.
    if (c.args.back() == "m.csv") folder.write("m.csv", kWordsAndLetters);
    const CommandResult r = run_measure(args, folder);
    EXPECT_EQ(r.exit_status, 1) << c.args[0];
    if (c.error) {
      EXPECT_EQ(r.err, c.error);
    } else {
      EXPECT_EQ(folder.read("m.csv"), kWordsAndLetters) << r.err;
    }
  }
}

TEST(SegmentsCommand, AgreementOfAFileWithItselfAndWithAShiftedCopy) {
  TrialFolder folder;
  folder.write("w.csv", kTwoWords);
  folder.write("a.csv", kWordsAndLetters);
  // Every boundary of the words 10 ms later; the letters as they were but d left out.
  folder.write("b.csv",
               "file,level,label,start,end\n"
               "w.csv,word,ab,0.01,0.51\nw.csv,word,cd,1.01,1.51\n"
               "w.csv,letter,a,0,0.2\nw.csv,letter,b,0.3,0.5\nw.csv,letter,c,1,1.2\n");
  // Kappa compares the labels of the trial's 16 samples. For the words, A has 7 ab, 7 cd and 2
  // unlabelled, B has 6, 6 and 4, and 14 agree: 0.875. Chance gives (42 + 42 + 8) / 256 =
  // 0.359375, so kappa is 0.515625 / 0.640625 = 0.80488. A tolerance of 5 ms unmatches every
  // boundary shifted by 10 ms and empties the mean offset, but leaves kappa alone.
  const struct {
    const char* b;
    std::vector<std::string> more;
    std::vector<std::string> rows;  // level, boundaries_a, boundaries_b, matched, precision, recall, f1, mean_offset_ms, kappa
  } cases[] = {
      {"a.csv", {}, {"w.csv,1,word,4,4,4,1,1,1,0,1", "w.csv,1,letter,8,8,8,1,1,1,0,1"}},
      // Words: the samples at 0 and 1 s leave their word in B. Letters: d's 3 samples are
      // unlabelled in B.
      {"b.csv",
       {},
       {"w.csv,1,word,4,4,4,1,1,1,10,0.804878048780488", "w.csv,1,letter,8,6,6,1,0.75,0.857142857142857,0,"}},
      {"b.csv", {"--tolerance", "5"}, {"w.csv,1,word,4,4,0,0,0,0,,0.804878048780488"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--agreement", "a.csv", c.b, "-o", "-", "w.csv"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const CommandResult r = run_measure(args, folder);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::istringstream out(r.out);
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "file,trial,level,boundaries_a,boundaries_b,matched,precision,recall,f1,mean_offset_ms,kappa");
    // Only the rows listed are read, so the last case checks the words and leaves the letters' row
    // aside.
    for (const std::string& row : c.rows) {
      ASSERT_TRUE(std::getline(out, line));
      // A row ending in a comma is a prefix and leaves the last column, kappa, unchecked. For the
      // letters that still pins precision 6/6, recall 6/8 and f1 = 2 * 0.75 / 1.75 = 0.857.
      if (row.back() == ',') {
        EXPECT_EQ(line.substr(0, row.size()), row);
      } else {
        EXPECT_EQ(line, row);
      }
    }
  }
}

}  // namespace
}  // namespace vovirido::cli_test
