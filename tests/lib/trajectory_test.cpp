#include "commonio/trajectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "base/csv_reader.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;

// Writes each test's trajectory files into a folder of its own.
class TrajectoryFile : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("vovirido-trajectory-" + std::string(test->test_suite_name()) + "-" + test->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The path that write() uses.
  std::string path() const { return (folder_ / "trial.csv").string(); }

  std::string write(const std::string& content) {
    std::ofstream(path(), std::ios::binary) << content;
    return path();
  }

  // The failure message of loading `content`, or "" when it loads.
  std::string failure_of(const std::string& content) {
    const auto path = write(content);
    try {
      load_trajectory(path);
    } catch (const TrajectoryError& error) {
      return error.what();
    }
    return "";
  }

  fs::path folder_;
};

TEST_F(TrajectoryFile, LoadsEveryRowInFileOrder) {
  const auto path = write("time,pressure,y,x,extra\n0.5,10,2,1,a\n0.25,0,-0,0\n1, 1.5 ,3e2,-4,b,c\n");
  EXPECT_EQ(load_trajectory(path), (std::vector<TrajectoryPoint>{
                                       {1, 2, 10, 0.5}, {0, -0.0, 0, 0.25}, {-4, 300, 1.5, 1}}));
}

TEST_F(TrajectoryFile, AcceptsNanAndInfinity) {
  const auto points = load_trajectory(write("x,y,pressure,time\nnan,inf,-Infinity,NAN\n"));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(std::isnan(points[0].x));
  EXPECT_EQ(points[0].y, INFINITY);
  EXPECT_EQ(points[0].z, -INFINITY);
  EXPECT_TRUE(std::isnan(points[0].t));
}

TEST_F(TrajectoryFile, EmptyFilesAndHeadersWithoutRowsGiveNoPoints) {
  EXPECT_TRUE(load_trajectory(write("")).empty());
  EXPECT_TRUE(load_trajectory(write("x,y,pressure,time\n")).empty());
  EXPECT_TRUE(load_trajectory(write("a,b\n\n")).empty());  // columns are missing, but no row needs them
}

TEST_F(TrajectoryFile, ByteOrderMarkIsNotPartOfTheFirstColumnName) {
  EXPECT_EQ(load_trajectory(write("\xEF\xBB\xBFx,y,pressure,time\n1,2,3,4\n")),
            (std::vector<TrajectoryPoint>{{1, 2, 3, 4}}));
}

TEST_F(TrajectoryFile, QuotedNumbersAndCarriageReturnLineEnds) {
  const auto path = write("x,y,pressure,time\r\n\"1\",2,3,4\r5,6,7,8");
  EXPECT_EQ(load_trajectory(path), (std::vector<TrajectoryPoint>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
}

struct BadValueCase {
  std::string name;
  std::string content;
  std::string line;    // expected line number
  std::string column;  // expected column
  std::string text;    // expected field text
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const BadValueCase& c, std::ostream* out) { *out << c.name; }

class TrajectoryBadValue : public TrajectoryFile, public testing::WithParamInterface<BadValueCase> {};

TEST_P(TrajectoryBadValue, NamesLineFileColumnAndText) {
  const auto& c = GetParam();
  EXPECT_EQ(failure_of(c.content), "Invalid value in line " + c.line + " in " + path() + ": column " + c.column +
                         " should be a number but its \"" + c.text + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrajectoryBadValue,
    testing::Values(
        BadValueCase{"SecondRowIsLineThree", "x,y,pressure,time\n1,2,3,4\n1,2,3,a\n", "3", "time", "a"},
        BadValueCase{"BlankLineCounts", "x,y,pressure,time\n\n1,b,3,4\n", "3", "y", "b"},
        BadValueCase{"SeveralBlankLinesCount", "x,y,pressure,time\n\r\n\n1,2,3,4\n\r1,2,p,4\n", "6", "pressure", "p"},
        BadValueCase{"MultiLineFieldGivesItsLastLine", "x,y,pressure,time,note\n1,2,3,4,\"a\nb\nc\"\n1,2,3,t\n", "5",
                     "time", "t"},
        BadValueCase{"MultiLineBadFieldIsQuotedWhole", "x,y,pressure,time\n\"1\r\n2\",2,3,4\n", "3", "x", "1\r\n2"},
        BadValueCase{"FirstBadColumnInReadingOrder", "time,pressure,y,x\nt,p,y,x\n", "2", "x", "x"},
        BadValueCase{"YBeforePressureAndTime", "time,pressure,y,x\nt,p,y,1\n", "2", "y", "y"},
        BadValueCase{"PressureBeforeTime", "time,pressure,y,x\nt,p,1,1\n", "2", "pressure", "p"},
        BadValueCase{"BlanksAreKept", "x,y,pressure,time\n 1.5 , 2,3, four \n", "2", "time", " four "},
        BadValueCase{"EmptyField", "x,y,pressure,time\n1,,3,4\n", "2", "y", ""},
        BadValueCase{"DecimalComma", "x,y,pressure,time\n\"1,5\",2,3,4\n", "2", "x", "1,5"},
        BadValueCase{"LineOfSpaces", "x,y,pressure,time\n1,2,3,4\n   \n", "3", "x", "   "}),
    [](const auto& info) { return info.param.name; });

TEST_F(TrajectoryFile, MissingColumnFailsAtTheFirstRow) {
  EXPECT_EQ(failure_of("x,y,time\n\n1,2,3\n"),
            "Invalid format in line 3 in " + path() + ": there is no column pressure");
  // A bad value in an earlier column is found first.
  EXPECT_EQ(failure_of("x,y,time\nq,2,3\n"),
            "Invalid value in line 2 in " + path() + ": column x should be a number but its \"q\"");
}

TEST_F(TrajectoryFile, ShortRowFailsWhenAColumnIsMissing) {
  EXPECT_EQ(failure_of("x,y,pressure,time\n1,2,3,4\n1,2\n"),
            "Missing value in line 3 in " + path() + ": column pressure is past the row's 2 fields");
  // Columns past the row's end that the reader does not need do not matter.
  EXPECT_EQ(failure_of("x,y,pressure,time,note\n1,2,3,4\n"), "");
}

TEST_F(TrajectoryFile, FileThatCannotBeOpenedFails) {
  EXPECT_THROW(load_trajectory(folder_ / "absent.csv"), CsvFileError);
  EXPECT_THROW(load_trajectory(folder_), CsvFileError);  // a folder cannot be read as a file
}

TEST(ParseTrajValue, ReadsARecordByColumnName) {
  const TrajectoryRecord record{{"x", " 1.5 "}, {"y", "1,5"}, {"time", ""}};
  EXPECT_EQ(parse_traj_value(record, "x", 7, "f.csv"), 1.5);
  const auto failure = [&](std::string_view name) {
    try {
      parse_traj_value(record, name, 7, "dir/f.csv");
    } catch (const TrajectoryError& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_EQ(failure("y"), "Invalid value in line 7 in dir/f.csv: column y should be a number but its \"1,5\"");
  EXPECT_EQ(failure("time"), "Invalid value in line 7 in dir/f.csv: column time should be a number but its \"\"");
  EXPECT_EQ(failure("pressure"), "Invalid format in line 7 in dir/f.csv: there is no column pressure");
}

}  // namespace
}  // namespace vovirido
