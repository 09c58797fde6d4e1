// Protocols read and checked before a session starts.
#include "frontends/recording/protocol.h"

#include <gtest/gtest.h>

#include "recording_test_files.h"

namespace vovirido::recording {
namespace {

using recording_test::write_png;
using recording_test::write_text;

// One small table holds the parts of CSV that are easy to get wrong: a comma inside quotes,
// doubled quotes, empty cells and an empty line between rows. The checks on the two trials then
// show how each cell reaches its field.
TEST(Protocol, ReadsTrialsWithTheirColumns) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  std::filesystem::create_directories(folder / "pictures");
  // The picture has to be there before the protocol is read, because reading opens each named
  // stimulus and refuses one that is missing or not a PNG.
  write_png(folder / "pictures" / "house.png");
  write_text(folder / "protocol.csv",
             "trial_id,instruction,stimulus,time_limit,condition\n"
             "1,\"Copy the house, then stop\",pictures/house.png,30,copy\n"
             "\n"
             "free,Write your name,,,\"say \"\"hi\"\"\"\n");
  const Protocol protocol = read_protocol(folder / "protocol.csv");
  EXPECT_EQ(protocol.columns, (std::vector<std::string>{"trial_id", "instruction", "stimulus", "time_limit", "condition"}));
  ASSERT_EQ(protocol.trials.size(), 2u);
  const ProtocolTrial& first = protocol.trials[0];
  EXPECT_EQ(first.trial_id, "1");
  EXPECT_EQ(first.instruction, "Copy the house, then stop");
  // The cell holds a relative path. It is resolved against the folder of the protocol, not the
  // working directory, and comes out absolute.
  EXPECT_EQ(first.stimulus, std::filesystem::absolute(folder) / "pictures/house.png");
  EXPECT_EQ(first.time_limit, 30.0);
  EXPECT_EQ(first.line, 2u);
  const ProtocolTrial& second = protocol.trials[1];
  EXPECT_EQ(second.trial_id, "free");
  // An empty stimulus cell gives an empty path, not the protocol's folder joined with nothing, and
  // an empty time_limit cell gives no limit rather than 0, which is refused as a value.
  EXPECT_TRUE(second.stimulus.empty());
  EXPECT_FALSE(second.time_limit);
  // The values follow the order of the columns, so the last one is the condition, with each
  // doubled quote read as one.
  EXPECT_EQ(second.values.back(), "say \"hi\"");
  EXPECT_EQ(second.line, 4u);  // the empty line counts
}

// One refused table: a label for failure output, the text of the file, and how the error message
// has to begin.
struct BadProtocol {
  const char* what;
  std::string text;
  std::string message;  // after "<folder>/protocol.csv"
};

TEST(Protocol, RefusesBadProtocolsNamingLineAndColumn) {
  const std::vector<BadProtocol> cases = {
      {"no trial_id", "id,instruction\n1,a\n", ", line 1, column 'trial_id': missing from the header (found: id, instruction)"},
      {"a repeated id", "trial_id\n1\n2\n1\n", ", line 4, column 'trial_id': \"1\" is already the id of line 2"},
      {"ids that differ in case only", "trial_id\nHouse\nhouse\n",
       ", line 3, column 'trial_id': \"house\" names the same file as the id of line 2 where letter case is ignored"},
      {"an id like a redone attempt's file", "trial_id\na\na_attempt1\n",
       ", line 3, column 'trial_id': \"a_attempt1\" ends like the file of a redone attempt (_attempt and a number)"},
      {"an empty id", "trial_id,instruction\n,a\n", ", line 2, column 'trial_id': empty"},
      {"an id that is a path", "trial_id\n../up\n", ", line 2, column 'trial_id': \"../up\" cannot be part of a file name (it holds '/')"},
      {"an id of a dot", "trial_id\n.\n", ", line 2, column 'trial_id': \".\" cannot be part of a file name"},
      {"a session column", "trial_id,attempt\n1,2\n", ", line 1, column 'attempt': the session writes this column itself; rename it"},
      {"a column named twice", "trial_id,x,x\n1,2,3\n", ", line 1, column 'x': named twice (columns 2 and 3)"},
      {"a column without a name", "trial_id,,x\n1,2,3\n", ", line 1: column 2 has no name"},
      {"a row wider than the header", "trial_id,x\n1,2\n2,3,4\n", ", line 3: the row has 3 fields but the header names 2 columns"},
      {"a time limit of text", "trial_id,time_limit\n1,soon\n", ", line 2, column 'time_limit': \"soon\" is not a number of seconds above 0"},
      {"a time limit of 0", "trial_id,time_limit\n1,0\n", ", line 2, column 'time_limit': \"0\" is not a number of seconds above 0"},
      {"a missing stimulus", "trial_id,stimulus\n1,none.png\n", ", line 2, column 'stimulus': <folder>/none.png cannot be read: No such file or directory"},
      {"a stimulus of text", "trial_id,stimulus\n1,fake.png\n", ", line 2, column 'stimulus': <folder>/fake.png is not a PNG image"},
      {"a cut-short PNG", "trial_id,stimulus\n1,cut.png\n", ", line 2, column 'stimulus': <folder>/cut.png is not a readable PNG image"},
      {"a folder as stimulus", "trial_id,stimulus\n1,pictures\n", ", line 2, column 'stimulus': <folder>/pictures is a folder, not a PNG image"},
      {"no trials", "trial_id,instruction\n", ": no trials: the header is followed by no row"},
      {"an empty file", "", ": empty; its first line names the columns, trial_id among them"},
  };
  const cli_test::TrialFolder scratch;
  // Messages give a stimulus by its absolute path, so the folder put into the expected text must
  // be absolute too.
  const std::filesystem::path folder = std::filesystem::absolute(scratch.path());
  std::filesystem::create_directories(folder / "pictures");
  write_text(folder / "fake.png", "not an image\n");
  write_png(folder / "whole.png");
  const std::string png = recording_test::read_text(folder / "whole.png");
  // Half of the file still begins with the PNG signature but lacks image data. It therefore gets
  // past the check that refuses fake.png and fails only when decoded, which has a message of its
  // own.
  write_text(folder / "cut.png", png.substr(0, png.size() / 2));
  for (const BadProtocol& bad : cases) {
    SCOPED_TRACE(bad.what);
    // Each case overwrites the same protocol.csv, while the pictures written above serve all of
    // them.
    write_text(folder / "protocol.csv", bad.text);
    std::string expected = (folder / "protocol.csv").string() + bad.message;
    // The 8 is the length of "<folder>". Only cases about a stimulus file hold it, and each holds
    // it once.
    if (const auto at = expected.find("<folder>"); at != std::string::npos) expected.replace(at, 8, folder.string());
    try {
      read_protocol(folder / "protocol.csv");
      // This failure does not end the test, so the remaining cases are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const RecordingError& error) {
      // Only the beginning is compared, so a message may go on after the expected text. A shorter
      // message is returned whole by substr and fails the comparison.
      EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
    }
  }
}

TEST(Protocol, MissingFileIsNamed) {
  const cli_test::TrialFolder scratch;
  const std::filesystem::path folder = scratch.path();
  try {
    read_protocol(folder / "absent.csv");
    FAIL() << "accepted";
  } catch (const RecordingError& error) {
    // The wording is left open here; the message only has to contain the full path.
    EXPECT_NE(std::string(error.what()).find((folder / "absent.csv").string()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace vovirido::recording
