#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/csv_reader.h"
#include "titles/trial_titles.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("vovirido-titles-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(root_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

  void write_table(const std::string& folder, const std::string& content) const {
    fs::create_directories(root_ / folder);
    std::ofstream(root_ / folder / "trials.csv", std::ios::binary) << content;
  }

 private:
  fs::path root_;
};

std::string replace_root(std::string text, const fs::path& root) {
  const std::string token = "@ROOT@";
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token)) {
    text.replace(at, token.size(), root.string());
  }
  return text;
}

struct TitleCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> tables;  // folder -> trials.csv text
  std::vector<std::string> files;                           // relative to the test folder
  std::string format;
  std::vector<std::string> titles;
  std::vector<std::string> warnings;
  std::string error;  // the failure's message; empty when generation succeeds
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class GenerateTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(GenerateTitles, GivesTitlesWarningsOrTheFailure) {
  const TitleCase& c = GetParam();
  TempFolder folder;
  for (const auto& [sub, text] : c.tables) folder.write_table(sub, text);
  std::vector<std::string> files;
  for (const std::string& file : c.files) files.push_back((folder.root() / file).string());

  if (!c.error.empty()) {
    try {
      generate_titles_for_files(files, c.format);
      ADD_FAILURE() << "expected the failure: " << c.error;
    } catch (const TitleError& error) {
      EXPECT_EQ(error.what(), replace_root(c.error, folder.root()));
    }
    return;
  }
  GeneratedTitles result = generate_titles_for_files(files, c.format);
  EXPECT_EQ(result.titles, c.titles);
  EXPECT_EQ(result.warnings, c.warnings);
}

const std::string kTable =
    "traj_file_name,trial_id,word\n"
    "t1.csv,1,cat\n"
    "t2.csv,2,dog\n";

INSTANTIATE_TEST_SUITE_P(
    Titles, GenerateTitles,
    testing::Values(
        TitleCase{"DefaultFormat", {{"p", kTable}}, {"p/t1.csv", "p/t2.csv"}, "Trial #{trial_id}",
                  {"Trial #1", "Trial #2"}, {}, ""},
        // Bytes that are not UTF-8 (Latin-1 here) in a file name or the format are shown as
        // U+FFFD, with one warning per trial. (trials.csv itself must be UTF-8.)
        TitleCase{"Latin1FileNameAsTitle", {}, {"p/caf\xE9.csv", "p/ok.csv"}, "", {"caf\uFFFD", "ok"},
                  {"The title of trial 1 (caf\uFFFD.csv) is not valid UTF-8; its invalid bytes are shown as "
                   "\"\uFFFD\"."},
                  ""},
        TitleCase{"Latin1Format",
                  {{"p", "traj_file_name,word\nt1.csv,\u00E9t\u00E9\n"}},
                  {"p/t1.csv", "p/t2.csv"},
                  "\xC9{word}",
                  {"\uFFFD\u00E9t\u00E9", "\uFFFDNA"},
                  {"The title of trial 1 (t1.csv) is not valid UTF-8; its invalid bytes are shown as \"\uFFFD\".",
                   "No matching row in trials.csv for t2.csv. Using NA.",
                   "The title of trial 2 (t2.csv) is not valid UTF-8; its invalid bytes are shown as \"\uFFFD\"."},
                  ""},
        TitleCase{"TwoKeywords", {{"p", kTable}}, {"p/t2.csv"}, "{word} ({trial_id})",
                  {"dog (2)"}, {}, ""},
        TitleCase{"PlainFormatReadsNoTable", {}, {"p/t1.csv", "q/t2.csv"}, "Trial",
                  {"Trial", "Trial"}, {}, ""},
        TitleCase{"PlainFormatIgnoresBrokenTable", {{"p", "no,name,column\n"}}, {"p/t1.csv"},
                  "Trial", {"Trial"}, {}, ""},
        TitleCase{"EmptyFileList", {{"p", kTable}}, {}, "Trial #{trial_id}", {}, {}, ""},
        TitleCase{"MissingTableOneWarningPerFile", {}, {"p/a.csv", "p/b.csv", "p/c.csv"},
                  "T{x}-{y}", {"TNA-NA", "TNA-NA", "TNA-NA"},
                  {"No trials.csv found for a.csv. Using NA.",
                   "No trials.csv found for b.csv. Using NA.",
                   "No trials.csv found for c.csv. Using NA."},
                  ""},
        TitleCase{"TableOnlyInOneFolder", {{"p", kTable}}, {"p/t1.csv", "q/t1.csv"},
                  "#{trial_id}", {"#1", "#NA"}, {"No trials.csv found for t1.csv. Using NA."}, ""},
        TitleCase{"FolderNamedTrialsCsvIsNoTable", {{"p/trials.csv", kTable}}, {"p/t1.csv"},
                  "#{trial_id}", {"#NA"}, {"No trials.csv found for t1.csv. Using NA."}, ""},
        TitleCase{"MissingRow", {{"p", kTable}}, {"p/t3.csv", "p/t1.csv"}, "#{trial_id}",
                  {"#NA", "#1"}, {"No matching row in trials.csv for t3.csv. Using NA."}, ""},
        TitleCase{"RowNameWithoutExtensionMatchesNothing",
                  {{"p", "traj_file_name,id\nt1,5\nT1.CSV,6\n t1.csv,7\n"}}, {"p/t1.csv"},
                  "#{id}", {"#NA"}, {"No matching row in trials.csv for t1.csv. Using NA."}, ""},
        TitleCase{"FirstMatchingRowWins",
                  {{"p", "traj_file_name,id\nt1.csv,first\nt1.csv,second\n"}}, {"p/t1.csv"},
                  "{id}", {"first"}, {}, ""},
        TitleCase{"MissingNameColumn", {{"p", "file,trial_id\nt1.csv,1\n"}}, {"p/t1.csv"},
                  "#{trial_id}", {}, {}, "trials.csv missing required column 'traj_file_name'"},
        TitleCase{"MissingNameColumnWithoutPlaceholder", {{"p", "file,id\n"}}, {"p/t1.csv"},
                  "Trial {a-b}", {}, {}, "trials.csv missing required column 'traj_file_name'"},
        TitleCase{"BraceWithoutPlaceholderStillReadsTable", {{"p", kTable}},
                  {"p/t1.csv", "p/t9.csv"}, "Trial {a-b}", {"Trial {a-b}", "Trial {a-b}"},
                  {"No matching row in trials.csv for t9.csv. Using NA."}, ""},
        TitleCase{"UnknownKeyword", {{"p", kTable}}, {"p/t1.csv"}, "{trial_id} {colour}", {}, {},
                  "Keyword 'colour' not found in trials.csv"},
        TitleCase{"UnknownKeywordWithoutMatchingRow", {{"p", kTable}}, {"p/t9.csv"}, "{colour}",
                  {}, {}, "Keyword 'colour' not found in trials.csv"},
        TitleCase{"FailureDiscardsEarlierWarnings", {{"q", "a,b\n"}}, {"p/t1.csv", "q/t1.csv"},
                  "{x}", {}, {}, "trials.csv missing required column 'traj_file_name'"},
        TitleCase{"RepeatedKeyword", {{"p", kTable}}, {"p/t1.csv"}, "{word}/{word}/{trial_id}",
                  {"cat/cat/1"}, {}, ""},
        TitleCase{"ReplacementHoldingALaterKeyword",
                  {{"p", "traj_file_name,a,b\nt1.csv,{b}!,x\n"}}, {"p/t1.csv"}, "{a}{b}",
                  {"x!x"}, {}, ""},
        TitleCase{"ReplacementHoldingAnEarlierKeyword",
                  {{"p", "traj_file_name,a,b\nt1.csv,{b}!,x\n"}}, {"p/t1.csv"}, "{b}{a}",
                  {"x{b}!"}, {}, ""},
        TitleCase{"UnicodeKeywords", {{"p", "traj_file_name,名前,élan_2\nt1.csv,Ünal,ok\n"}},
                  {"p/t1.csv"}, "{名前}: {élan_2}", {"Ünal: ok"}, {}, ""},
        TitleCase{"EmptyFormatGivesFileNames", {}, {"p/a.b.csv", "p/.hidden", "p/noext"}, "",
                  {"a.b", ".hidden", "noext"}, {}, ""},
        TitleCase{"EmptyFormatFromFileNameWithPlaceholder",
                  {{"p", "traj_file_name,id\ntrial_{id}.csv,7\n"}}, {"p/trial_{id}.csv"}, "",
                  {"trial_7"}, {}, ""},
        TitleCase{"ShortRowWithoutTheColumn", {{"p", "traj_file_name,a,b\nt1.csv,1\n"}},
                  {"p/t1.csv"}, "{a}{b}", {}, {},
                  "The row for t1.csv in trials.csv has no value in column 'b'"},
        TitleCase{"ShortRowWithTheColumn", {{"p", "traj_file_name,a,b\nt1.csv,1\n"}},
                  {"p/t1.csv"}, "{a}", {"1"}, {}, ""},
        TitleCase{"ShortRowThatDoesNotMatch", {{"p", "traj_file_name,a\nt1.csv\n"}},
                  {"p/t2.csv"}, "{a}", {"NA"},
                  {"No matching row in trials.csv for t2.csv. Using NA."}, ""},
        TitleCase{"RepeatedColumnTakesTheLast", {{"p", "traj_file_name,a,a\nt1.csv,1,2\n"}},
                  {"p/t1.csv"}, "{a}", {"2"}, {}, ""},
        TitleCase{"ExtraFieldsIgnored", {{"p", "traj_file_name,a\nt1.csv,1,2,3\n"}},
                  {"p/t1.csv"}, "{a}", {"1"}, {}, ""},
        TitleCase{"CrLfAndQuotedFields",
                  {{"p", "traj_file_name,a\r\n\"t1.csv\",\"x, \"\"y\"\"\"\r\n"}}, {"p/t1.csv"},
                  "{a}", {"x, \"y\""}, {}, ""},
        TitleCase{"EmptyTable", {{"p", ""}}, {"p/t1.csv"}, "{a}", {}, {},
                  "trials.csv is empty: @ROOT@/p/trials.csv"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

// One row of trials.csv holding `field` as written in the file; the title is the
// replacement of {v}.
struct NumberCase {
  std::string name;
  std::string field;
  std::string replacement;
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class TitleValueForm : public testing::TestWithParam<NumberCase> {};

TEST_P(TitleValueForm, NumbersInPercentGFormOtherTextUnchanged) {
  TempFolder folder;
  folder.write_table("p", "traj_file_name,v\nt.csv," + GetParam().field + "\n");
  GeneratedTitles result =
      generate_titles_for_files({(folder.root() / "p/t.csv").string()}, "<{v}>");
  ASSERT_EQ(result.titles.size(), 1u);
  EXPECT_EQ(result.titles[0], "<" + GetParam().replacement + ">");
  EXPECT_TRUE(result.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleValueForm,
    testing::Values(NumberCase{"TrailingZero", "12.0", "12"},
                    NumberCase{"LeadingZeros", "007", "7"},
                    NumberCase{"FractionZero", "1.50", "1.5"},
                    NumberCase{"Exponent", "2.5e3", "2500"},
                    NumberCase{"SixDigits", "123456", "123456"},
                    NumberCase{"SevenDigits", "1234567", "1.23457e+06"},
                    NumberCase{"RoundsUpToScientific", "999999.5", "1e+06"},
                    NumberCase{"TieToEven", "123456.5", "123456"},
                    NumberCase{"SmallPlain", "0.0001", "0.0001"},
                    NumberCase{"SmallScientific", "0.00001", "1e-05"},
                    NumberCase{"SurroundingBlanks", " 12 ", "12"},
                    NumberCase{"NotANumber", "NaN", "nan"},
                    NumberCase{"NegativeNotANumber", "-nan", "nan"},
                    NumberCase{"NegativeZero", "-0", "-0"},
                    NumberCase{"Infinity", "inf", "inf"},
                    NumberCase{"NegativeInfinity", "-Infinity", "-inf"},
                    NumberCase{"Overflow", "1e400", "inf"},
                    NumberCase{"ExactlyNA", "NA", "NA"},
                    NumberCase{"LowerCaseNa", "na", "na"},
                    NumberCase{"NumberWithLetters", "12abc", "12abc"},
                    NumberCase{"DecimalComma", "\"1,5\"", "1,5"},
                    NumberCase{"Empty", "", ""},
                    NumberCase{"BlanksKept", "  a b  ", "  a b  "}),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// A stop request is seen between trial files: a long list of tables does not hold up Cancel.
TEST(GenerateTitlesStop, StopRequestEndsGenerationBeforeTheNextFile) {
  int asked = 0;
  EXPECT_THROW(generate_titles_for_files({"/nowhere/a.csv", "/nowhere/b.csv"}, "{trial_id}",
                                         [&] { return ++asked == 2; }),
               PlotStopRequested);
  EXPECT_EQ(asked, 2);
}

TEST(GenerateTitlesWorkingFolder, PathWithoutFolderUsesTheWorkingFolder) {
  TempFolder folder;
  folder.write_table(".", "traj_file_name,id\nt1.csv,42\n");
  const fs::path previous = fs::current_path();
  fs::current_path(folder.root());
  GeneratedTitles result = generate_titles_for_files({"t1.csv"}, "#{id}");
  fs::current_path(previous);
  EXPECT_EQ(result.titles, std::vector<std::string>{"#42"});
}

TEST(GenerateTitlesUnreadable, UnreadableTableFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
  TempFolder folder;
  folder.write_table("p", kTable);
  fs::permissions(folder.root() / "p/trials.csv", fs::perms::none);
  EXPECT_THROW(generate_titles_for_files({(folder.root() / "p/t1.csv").string()}, "{trial_id}"),
               CsvFileError);
}

}  // namespace
}  // namespace vovirido
