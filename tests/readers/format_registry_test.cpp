// The table of recording formats: detection by content of every fixture, and which files a
// folder of trials takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "readers/format_registry.h"
#include "readers/import_options.h"
#include "readers/recording_reader.h"
#include "readers/temp_file.h"

namespace vovirido {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "recordings";

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every fixture is told by its first bytes alone, whatever its name says; a fixture added
// without saying its format here fails.
TEST(FormatRegistry, ContentDetectionTellsEveryFixture) {
  const std::map<std::string, std::string> formats{{"small.inkml", "inkml"}, {"small.svc", "svc"},
                                                   {"small.txyp", "txyp"},   {"small.unp", "unipen"},
                                                   {"tablet.csv", "tablet-csv"},   {"handspy.xml", "handspy"},
                                                   {"iam_ondb.xml", "iam-ondb"},    {"curious_drawing.csv", "curious"}, {"svc2004_task1.txt", "svc"},
                                                   {"uci_spiral.txt", "uci-spiral"},
                                                   {"bdalab_sample.json", "bdalab-json"},
                                                   {"pointer_events.json", "bdalab-json"},
                                                   {"iohub_wintab.hdf5", "iohub-hdf5"}};
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
    const std::string name = entry.path().filename().string();
    ASSERT_TRUE(formats.contains(name)) << name << " has no expected format";
    EXPECT_STREQ(format_by_content(bytes_of(entry.path())).name, formats.at(name).c_str()) << name;
    EXPECT_EQ(detect_format(entry.path(), {}), formats.at(name)) << name;
    ++seen;
  }
  EXPECT_EQ(seen, formats.size());
  // A byte-order mark and blank lines before the content change nothing; a blank file is a
  // point file.
  EXPECT_STREQ(format_by_content("\xEF\xBB\xBF\n\n" + bytes_of(kFixtures / "small.unp")).name, "unipen");
  EXPECT_STREQ(format_by_content(" \r\n\t").name, "points");
  EXPECT_STREQ(format_by_content("").name, "points");
}

// Where content checks overlap, the narrower one wins as it always did.
TEST(FormatRegistry, ContentChecksKeepTheirOrder) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"<x;EventType>", "inkml"},             // XML before the tablet header
      {".EventType;T;X", "unipen"},           // a keyword before the tablet header
      {"T\tX\tY\tP;EventType\n", "tablet-csv"},  // the tablet header before TXYP
      {"1 2 3 4 5 6\n", "points"},            // six numbers are no SVC line
      {"3\n1 2 3 4 5 6 7\n", "svc"},
      {"3\n\n\n1 2 3 4 5 6 7\n", "svc"},      // the count line, then the first line with text
      {"3.5\n1 2 3 4 5 6 7\n", "points"},     // a count is whole
      {"3\n1 2 3 4\n", "svc"},                // SVC2004: X Y timestamp button after the count
      {"1 2 3 4\n", "points"},                 // ... but not without it
      {"3\n1 2 3 4 5\n", "points"},
      {"1;2;3;4;5;6;7\n", "uci-spiral"},       // spirals without their header
      {"1;2;3;4;5;6\n", "points"},
  };
  for (const auto& [text, format] : cases) EXPECT_STREQ(format_by_content(text).name, format.c_str()) << text;
}

TEST(FormatRegistry, NamesAreTheChoicesOfFormat) {
  ASSERT_EQ(std::size(kFormatNames), std::size(kRecordingFormats));
  for (const RecordingFormat& format : kRecordingFormats) {
    EXPECT_TRUE(is_format_name(format.name));
    EXPECT_EQ(find_recording_format(format.name), &format);
  }
  EXPECT_EQ(find_recording_format("Points"), nullptr);
  EXPECT_FALSE(is_format_name("xml"));
}

// A folder of trials takes every file of an extension that names or shares a format; files
// of generic extensions (.txt, .xml, .dat) only when they hold a format that uses them.
TEST(FormatRegistry, FolderScanTakesTrialFilesByExtensionAndGenericOnesByContent) {
  const std::string svc = bytes_of(kFixtures / "small.svc");
  const std::string txyp = bytes_of(kFixtures / "small.txyp");
  const std::string unipen = bytes_of(kFixtures / "small.unp");
  const std::vector<std::tuple<std::string, std::string, bool>> cases{
      {"a.csv", "", true},
      {"a.SVC", "", true},
      {"a.inkml", "<ink/>", true},
      {"a.eptxyp", "", true},
      {"trials.csv", "traj_file_name\n", false},
      {"Trials.CSV", "traj_file_name\n", false},
      {"notes.md", "1 2 3 4 5 6 7\n", false},
      {"csv", "", false},
      {"a.xml", "<?xml version='1.0'?>\n<!-- notes -->\n<inkml:ink xmlns:inkml='x'>", true},
      {"a.xml", "<ink/>", true},
      {"a.xml", "<?xml version='1.0'?><config><ink/></config>", false},
      {"a.dat", ".VERSION 1.0\n.COORD X Y\n", true},
      {"a.dat", "1 2 3\n", false},
      {"a.dat", svc, false},  // .dat is UNIPEN's only
      {"U1S1.TXT", svc, true},
      {"a.txt", txyp, true},
      {"a.txt", unipen, true},
      {"notes.txt", "not a trial", false},
      {"a.txt", "", false},
      {"a.txt", "x,y,pressure,time\n1,2,3,4\n", false},  // point files are .csv
      {"a.txt", "<ink/>", false},
  };
  for (const auto& [name, text, taken] : cases) {
    TempFile file(name, text);
    EXPECT_EQ(is_trial_file(file.path()), taken) << name << ": " << text;
  }
  EXPECT_FALSE(is_trial_file("/nonexistent/a.xml"));
  EXPECT_FALSE(is_trial_file("/nonexistent/a.txt"));
  EXPECT_TRUE(is_trial_file("/nonexistent/a.svc"));  // reading it tells what is wrong
}

}  // namespace
}  // namespace vovirido
