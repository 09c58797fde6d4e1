// Segments files and a recording's own segments: the columns read, the levels' order, the
// trials a file cell names and the messages of bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "readers/recording_reader.h"
#include "readers/segments_file.h"

namespace vovirido {
namespace {

// Runs small inputs through the segments reader, the trial matcher and the recording reader, and
// compares the results with exact expected values. The CSV cases are held in memory under the name
// seg.csv, which is why the expected messages and warnings begin with it. Good text is inspected
// as a table, while bad text goes through a helper that turns the thrown error into its message.
// The matcher is tested on a list of paths alone, and the last test writes a real temporary file
// because it reads by path.
SegmentTable read_text(const std::string& text, const std::vector<std::string>& levels = {}) {
  return read_segments(CsvReader::from_string(text, ',', 0, "seg.csv"), "study", levels);
}

// Catches only SegmentsFileError, so another exception type escapes and fails the calling test.
// Text that is accepted yields "no failure", which matches none of the expected messages.
std::string failure_of(const std::string& text) {
  try {
    read_text(text);
  } catch (const SegmentsFileError& error) {
    return error.what();
  }
  return "no failure";
}

TEST(SegmentsFile, KeepsEveryColumnAndOrdersTheLevelsTopFirst) {
  const SegmentTable table = read_text(
      "note,file,level,label,start,end,annotator\n"
      "first,a.csv,word,\"a, b\",0.5,1.25,ann\n"
      ",a.csv,letter,a,0.5,0.75,ann\n"
      ",b.csv,word,c,2,2,bob\n");
  EXPECT_EQ(table.levels, (std::vector<std::string>{"word", "letter"}));
  // The five required columns may stand anywhere in the header; the rest are kept here in header
  // order.
  EXPECT_EQ(table.other_columns, (std::vector<std::string>{"note", "annotator"}));
  // An ASSERT, since the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(table.segments.size(), 3u);
  const Segment& word = table.segments[0];
  EXPECT_EQ(word.file, "a.csv");
  EXPECT_EQ(word.label, "a, b");
  EXPECT_EQ(word.start, 0.5);
  EXPECT_EQ(word.end, 1.25);
  // Cells run parallel to other_columns: "first" belongs to note and "ann" to annotator.
  EXPECT_EQ(word.cells, (std::vector<std::string>{"first", "ann"}));
  EXPECT_EQ(word.line, 2u);
  EXPECT_EQ(table.segments[2].start, table.segments[2].end);  // an instant is a segment
  EXPECT_TRUE(table.warnings.empty());

  // --levels orders them; a level it leaves out goes below, with a warning.
  const SegmentTable ordered = read_text("file,level,label,start,end\na,letter,x,0,1\na,word,y,0,1\na,line,z,0,1\n",
                                         {"word", "letter"});
  EXPECT_EQ(ordered.levels, (std::vector<std::string>{"word", "letter", "line"}));
  ASSERT_EQ(ordered.warnings.size(), 1u);
  EXPECT_EQ(ordered.warnings[0], "seg.csv, line 4: the level line is not among --levels: it goes below them");
}

TEST(SegmentsFile, BadInputNamesTheFileTheLineAndTheColumn) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"file,level,label,start\n", "seg.csv, line 1: no column end (a segments file has the columns file, level, "
                                   "label, start and end)"},
      {"", "seg.csv, line 1: no column file (a segments file has the columns file, level, label, start and end)"},
      {"file,level,label,start,end\na,w,x,0,1\na,w,x,zero,1\n",
       "seg.csv, line 3, column start: \"zero\" is not a number (seconds expected)"},
      {"file,level,label,start,end\na,w,x,0,1e999\n", "seg.csv, line 2, column end: \"1e999\" is out of range (seconds expected)"},
      {"file,level,label,start,end\na,w,x,0\n", "seg.csv, line 2, column end: the time is missing"},
      {"file,level,label,start,end\n\na,w,x,2,1.5\n", "seg.csv, line 3, column end: the end 1.5 is before the start 2"},
      {"file,level,label,start,end\n,w,x,0,1\n", "seg.csv, line 2, column file: the trial file is missing"},
      {"file,level,label,start,end\na,,x,0,1\n", "seg.csv, line 2, column level: the level is missing"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of(c.text), c.message) << c.text;
}

TEST(SegmentsFile, AFileCellNamesATrialByPathOrByItsOnlyBaseName) {
  const std::vector<std::string> trials{"s1/a.csv", "s2/a.csv", "s2/b.csv", "study/c.csv"};
  const SegmentTrialMatcher matcher(trials, "study");
  const struct {
    const char* file;
    // The expected trial is an index into the list above, so reordering that list changes these
    // numbers.
    std::optional<std::size_t> trial;
    bool ambiguous;
  } cases[] = {
      {"s2/a.csv", 1, false},      // as given
      {"./s1//a.csv", 0, false},   // the same path
      {"b.csv", 2, false},         // the only one of that base name
      {"c.csv", 3, false},         // relative to the segments file's folder
      {"../s2/b.csv", 2, false},   // likewise
      {"a.csv", std::nullopt, true},
      {"d.csv", std::nullopt, false},
      {"x/b.csv", std::nullopt, false},  // a path names no trial by its base name
  };
  for (const auto& c : cases) {
    // Set afresh for each case, so that a true left by "a.csv", which fits both s1/a.csv and
    // s2/a.csv, can't carry over to the next one.
    bool ambiguous = false;
    EXPECT_EQ(matcher.match(c.file, ambiguous), c.trial) << c.file;
    EXPECT_EQ(ambiguous, c.ambiguous) << c.file;
  }
}

TEST(SegmentsFile, AUnipenFilesSegmentsAreItsHierarchy) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vovirido_segments_test.unp";
  // CHARACTER comes first in the file, but WORD is above it; one delineation is bad.
  std::ofstream(path) << ".COORD X Y T\n"
                         ".SEGMENT CHARACTER 0 ? \"o\"\n.SEGMENT CHARACTER 1 ? \"n\"\n"
                         ".SEGMENT WORD 0-1 ? \"on\"\n.SEGMENT CHARACTER 2:1-2:2 ? \"e\"\n"
                         ".SEGMENT WORD 7 ? \"lost\"\n"
                         ".PEN_DOWN\n0 0 1000\n1 0 1010\n.PEN_UP\n2 0 1020\n.PEN_DOWN\n3 0 1030\n4 0 1040\n5 0 1050\n";
  // The temporary stream above is destroyed at the end of its statement, so the text is flushed
  // and closed before this read.
  const RecordedTrial trial = read_recording(path, detect_format(path, {}), {});
  // Removed before the checks, because a failing ASSERT leaves the test at once.
  std::filesystem::remove(path);
  EXPECT_EQ(trial.segment_levels, (std::vector<std::string>{"word", "character"}));
  const struct {
    const char* level;
    const char* label;
    // Times are in seconds, from T values in milliseconds. Pen-down and pen-up runs are both
    // numbered from 0: run 1 is the single pen-up point at 1020, so "n" starts and ends at 1.02.
    // In 2:1-2:2 the second number is a point within run 2, also from 0, giving 1040 to 1050.
    double start, end;
  } expected[] = {{"character", "o", 1.0, 1.01}, {"character", "n", 1.02, 1.02}, {"word", "on", 1.0, 1.02},
                  {"character", "e", 1.04, 1.05}};
  // Segments stay in file order even though the levels are reordered, and the bad delineation adds
  // no entry: five are written, four remain.
  ASSERT_EQ(trial.segments.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(trial.segments[i].level, expected[i].level);
    EXPECT_EQ(trial.segments[i].label, expected[i].label);
    EXPECT_DOUBLE_EQ(trial.segments[i].start, expected[i].start) << i;
    EXPECT_DOUBLE_EQ(trial.segments[i].end, expected[i].end) << i;
  }
  ASSERT_EQ(trial.warnings.size(), 1u);
  EXPECT_NE(trial.warnings[0].find("line 6: the .SEGMENT delineation \"7\""), std::string::npos) << trial.warnings[0];
  EXPECT_NE(trial.warnings[0].find("that segment is left out"), std::string::npos);
}

}  // namespace
}  // namespace vovirido
