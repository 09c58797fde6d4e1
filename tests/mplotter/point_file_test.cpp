/*
 * Checks what read_point_file makes of a CSV file: the points it returns, or the exact text of its
 * failure. Each row of a table of cases is written to a file in a temporary folder of its own,
 * read back, and compared with either the expected points or the expected message, into which the
 * file's path is put first. One separate test covers a path that cannot be opened, since the
 * table's files always exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "base/csv_reader.h"
#include "readers/points_reader.h"

namespace vovirido {
namespace {

// The message of a table without the point columns, with the header it found.
std::string missing_columns(const std::string& found) {
  // The names found are joined with a comma and a space and are not trimmed, so the header "x, y"
  // shows as "x,  y" with two spaces. After twelve names an ellipsis stands for the rest.
  return "CSV file must contain 'x', 'y', 'pressure', and 'time' columns. (found: " + found +
         "; for other tables use --format or --columns)";
}

// Each case: the file's text, and either the points it gives or the message of its failure,
// in which {file} stands for the file's path.
struct PointFileCase {
  // Becomes part of the test's name and of its folder's name, so it must be unique and hold just
  // letters, digits or underscores.
  std::string name;
  std::string text;
  std::vector<Point> points;
  // Empty when the file must load; otherwise the points above are not looked at.
  std::string message;
};

// GoogleTest finds this by its name and signature, and prints the case's name in reports.
void PrintTo(const PointFileCase& c, std::ostream* out) { *out << c.name; }

class PointFile : public testing::TestWithParam<PointFileCase> {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name holds a slash, as in "LoadsOrFailsWithItsMessage/PlainFile",
    // which would otherwise split the folder's name into two levels.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() / ("vovirido_point_file_test_" + name);
    // Clears what an interrupted earlier run may have left, as TearDown did not run then.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& text) {
    const std::string path = (dir_ / "trial_3.csv").string();
    // Binary mode keeps the line ends and odd bytes of a case as they are. The temporary stream
    // closes at the end of this statement, so the whole text is in the file before it is read.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

std::string with_file(std::string message, const std::string& path) {
  const std::string marker = "{file}";
  if (const auto at = message.find(marker); at != std::string::npos) message.replace(at, marker.size(), path);
  return message;
}

TEST_P(PointFile, LoadsOrFailsWithItsMessage) {
  const PointFileCase& c = GetParam();
  const std::string path = write(c.text);
  if (c.message.empty()) {
    EXPECT_EQ(read_point_file(path), c.points);
    return;
  }
  try {
    read_point_file(path);
    // Records the failure and returns; it does not throw by default, so the handler below does not
    // take it for the reader's error.
    FAIL() << "loaded without failing";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()), with_file(c.message, path));
  }
}

// Both headers must stand above the table, which is built from them when the program starts, in
// order of definition.
const std::string kHeader = "x,y,pressure,time\n";
const std::string kPaperHeader = "x,y,pressure,time,on_paper\n";

const PointFileCase kPointFileCases[] = {
    // Header
    {"PlainFile", kHeader + "1,2,3,4\n5.5,-6,7e1,.5\n", {{1, 2, 3, 4}, {5.5, -6, 70, 0.5}}, ""},
    {"ColumnsInAnyOrderOthersIgnored", "time,note,pressure,y,x\n4,hello,3,2,1\n", {{1, 2, 3, 4}}, ""},
    {"RepeatedNameLastColumnWins", "x,y,pressure,time,x\n1,2,3,4,9\n", {{9, 2, 3, 4}}, ""},
    {"SpacesAfterCommasInHeader", "x, y, pressure, time\n1,2,3,4\n", {}, missing_columns("x,  y,  pressure,  time")},
    {"CapitalsInHeader", "X,Y,Pressure,Time\n1,2,3,4\n", {}, missing_columns("X, Y, Pressure, Time")},
    {"MissingTimeColumn", "x,y,pressure\n1,2,3\n", {}, missing_columns("x, y, pressure")},
    {"EmptyFile", "", {}, missing_columns("no column names")},
    {"EmptyFirstLine", "\nx,y,pressure,time\n1,2,3,4\n", {}, missing_columns("no column names")},
    // A byte-order mark is dropped, so a file whose first column is x loads.
    {"ByteOrderMarkBeforeX", "\xEF\xBB\xBFx,y,pressure,time\n1,2,3,4\n", {{1, 2, 3, 4}}, ""},
    // The header found is shown escaped and cut short, so that no byte ends the message early.
    {"ToolExportHeader", "EventType;T;X;Y;P\n1;0;1;2;3\n", {}, missing_columns("EventType;T;X;Y;P")},
    {"ManyColumnsAndANulByte", std::string("a\0b,c,d,e,f,g,h,i,j,k,l,m,n\n", 28), {},
     missing_columns("a\\x00b, c, d, e, f, g, h, i, j, k, l, m, …")},
    {"ByteOrderMarkBeforeOtherColumn", "\xEF\xBB\xBFtime,x,y,pressure\n4,1,2,3\n", {{1, 2, 3, 4}}, ""},
    {"HeaderOnly", kHeader, {}, "No valid points loaded from CSV."},
    // Rows
    {"AllZeroRowSkipped", kHeader + "0,0,0,0\n0,0,0,0.5\n-0,0,0,0\n0.0,-0.0,0e5,-0\n", {{0, 0, 0, 0.5}}, ""},
    {"AllRowsSkipped", kHeader + "0,0,0,0\n-0,0,0,0\n", {}, "No valid points loaded from CSV."},
    {"CrLfAndCrLineEnds", "x,y,pressure,time\r\n1,2,3,4\r5,6,7,8\r\n", {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
    {"EmptyLineSkipped", kHeader + "1,2,3,4\n\n5,6,7,8\n", {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
    {"QuotedNumber", kHeader + "\"1.5\",2,\" 3 \",4\n", {{1.5, 2, 3, 4}}, ""},
    {"ExtraTrailingFields", kHeader + "1,2,3,4,5,six\n", {{1, 2, 3, 4}}, ""},
    {"NotInTimeOrderAndUndrawableKept", kHeader + "1,1,-1,5\n2,2,0,-1\n", {{1, 1, -1, 5}, {2, 2, 0, -1}}, ""},
    {"PenUpRowsWithoutOnPaperColumnLoad", kHeader + "1,1,0,0\n2,2,0,1\n", {{1, 1, 0, 0}, {2, 2, 0, 1}}, ""},
    {"LineOfSpaces", kHeader + "1,2,3,4\n   \n", {}, "{file}, line 3, column 'x': \"   \" is not a number"},
    {"LineOfCommas", kHeader + "1,2,3,4\n,,,\n", {}, "{file}, line 3, column 'x': \"\" is not a number"},
    {"ShortRow", kHeader + "1,2\n", {}, "{file}, line 2, column 'pressure': the value is missing (the row has only 2 fields)"},
    {"ShortRowOfOneField", kHeader + "1\n", {}, "{file}, line 2, column 'y': the value is missing (the row has only 1 field)"},
    {"NotANumber", "x,y,pressure,time,note\n1,2,3,4\n\n\n1,2,3,4,\"a\nb\"\n1,2,3,4\nabc,2,3,4\n", {},
     "{file}, line 8, column 'x': \"abc\" is not a number"},
    {"ValuesReadInColumnOrder", "time,pressure,y,x\nt,p,y,x\n", {}, "{file}, line 2, column 'x': \"x\" is not a number"},
    {"DecimalComma", kHeader + "1,2,3,\"4,5\"\n", {}, "{file}, line 2, column 'time': \"4,5\" is not a number"},
    {"LongTextCutShort", kHeader + "1," + std::string(50, 'a') + ",3,4\n", {},
     "{file}, line 2, column 'y': \"" + std::string(40, 'a') + "…\" is not a number"},
    {"NotUtf8", kHeader + "1,2,3,4\n\xE9,2,3,4\n", {}, "{file}, line 3: the text is not valid UTF-8"},
    // Non-finite numbers are number text but cannot be drawn.
    {"Infinity", kHeader + "1,2,3,inf\n", {}, "{file}, line 2, column 'time': \"inf\" is not a finite number"},
    {"NaN", kHeader + "1,2,NaN,4\n", {}, "{file}, line 2, column 'pressure': \"NaN\" is not a finite number"},
    {"OverflowToInfinity", kHeader + "-1e400,2,3,4\n", {}, "{file}, line 2, column 'x': \"-1e400\" is out of range"},
    {"UnderflowToZero", kHeader + "1e-400,2,3,4\n", {{0, 2, 3, 4}}, ""},
    // on_paper and char_num
    {"OnPaperZeroSkipsRowUnread", kPaperHeader + "abc,,x,y,0\n1,2,3,4,1\n5,6,7,8, 1 \n", {{1, 2, 3, 4}, {5, 6, 7, 8}}, ""},
    {"OnPaperNegativeZeroSkips", kPaperHeader + "1,2,3,4,-0\n1,2,3,4,+0\n5,6,7,8,2\n", {{5, 6, 7, 8}}, ""},
    {"OnPaperOnePointZero", kPaperHeader + "1,2,3,4,1.0\n", {}, "{file}, line 2, column 'on_paper': \"1.0\" is not a whole number"},
    {"OnPaperEmpty", kPaperHeader + "1,2,3,4,\n", {}, "{file}, line 2, column 'on_paper': \"\" is not a whole number"},
    {"OnPaperMissing", kPaperHeader + "1,2,3,4\n", {}, "{file}, line 2, column 'on_paper': the value is missing (the row has only 4 fields)"},
    {"CharNumZeroSkips", "char_num,x,y,pressure,time\n0,a,b,c,d\n3,1,2,3,4\n", {{1, 2, 3, 4}}, ""},
    {"OnPaperReadBeforeCharNum", "char_num,on_paper,x,y,pressure,time\nbad,0,1,2,3,4\n", {}, "No valid points loaded from CSV."},
    {"CharNumReadWhenOnPaperIsNotZero", "char_num,on_paper,x,y,pressure,time\nbad,1,1,2,3,4\n", {},
     "{file}, line 2, column 'char_num': \"bad\" is not a whole number"},
};

INSTANTIATE_TEST_SUITE_P(PointFiles, PointFile, testing::ValuesIn(kPointFileCases),
                         [](const auto& info) { return info.param.name; });

// The folder in the path is not created here, so opening fails for want of it. Catching
// CsvFileError alone also checks the type: another exception would escape and fail the test.
TEST(PointFileOpening, MissingFileNamesPathAndReason) {
  const std::string path = (std::filesystem::temp_directory_path() / "vovirido_no_such_dir" / "trial.csv").string();
  try {
    read_point_file(path);
    FAIL() << "loaded a missing file";
  } catch (const CsvFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open '" + path + "': No such file or directory");
  }
}

}  // namespace
}  // namespace vovirido
