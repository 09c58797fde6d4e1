// The JSON record beside a measure table: every measure column's unit, the settings and the
// trials, written only when asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_process.h"
#include "cli/trial_folder.h"
#include "measures/measure_record.h"
#include "measures/measure_table.h"

namespace vovirido::measures {
namespace {

// Checks which unit the record gives each table column, then runs the measuring program to see
// when the record is written and what it holds. The first two tests ask column_unit directly; the
// last goes through the command line, in a folder holding this trial as a.csv. The trial has two
// strokes parted by two samples off the paper: the first runs 5 units, from 0,0 to 3,4, and the
// second 3 units, from 7,4 to 7,7.
constexpr const char* kTwoStrokes =
    "x,y,pressure,time,on_paper\n0,0,0.5,0,1\n3,4,0.7,0.1,1\n5,4,0,0.2,0\n7,4,0,0.3,0\n7,4,0.3,0.4,1\n7,7,0.5,0.5,1\n";

// A column added to a table without a unit here would go unrecorded.
TEST(MeasureRecord, EveryMeasureColumnOfEveryTableHasAUnit) {
  // These columns identify a row instead of measuring it, so column_unit must return no value for
  // them. The check below works both ways: a measure without a unit fails, and so does a label
  // with one.
  const std::vector<std::string> labels = {"file", "trial", "kind", "level", "label", "parent"};
  for (const auto& [per, spiral] : {std::pair{Per::kTrial, false}, {Per::kTrial, true}, {Per::kStroke, false},
                                    {Per::kSample, false}, {Per::kSegment, false}}) {
    for (const std::string& column : table_columns(per, {}, spiral)) {
      const bool label = std::find(labels.begin(), labels.end(), column) != labels.end();
      EXPECT_EQ(column_unit(column, true).has_value(), !label) << column << " of the " << to_string(per) << " table";
    }
  }
}

TEST(MeasureRecord, UnitsFollowUnitsPerMm) {
  struct Case {
    const char* column;
    const char* in_mm;
    const char* in_units;
  };
  // Only the length part of a unit changes with the scale; times, counts and pressure read the
  // same either way. A count such as strokes has an empty unit, which is still a value and so
  // differs from a label's missing one.
  for (const Case& c : {Case{"path_length", "mm", "units"}, {"speed_mean", "mm/s", "units/s"},
                        {"acceleration", "mm/s^2", "units/s^2"}, {"jerk_mean", "mm/s^3", "units/s^3"},
                        {"duration", "s", "s"}, {"strokes", "", ""}, {"pressure_mean", "pressure", "pressure"}}) {
    EXPECT_EQ(column_unit(c.column, true), c.in_mm) << c.column;
    EXPECT_EQ(column_unit(c.column, false), c.in_units) << c.column;
  }
}

TEST(MeasureRecord, TheCommandWritesItOnlyWhenAsked) {
  cli_test::TrialFolder folder;
  folder.write("a.csv", kTwoStrokes);
  auto measure = [&folder](std::vector<std::string> args) {
    args.insert(args.begin(), VOVIRIDO_MEASURE_EXE);
    return cli_test::run_program(args, folder.path());
  };
  ASSERT_EQ(measure({"-o", "plain.csv", "--per", "stroke", "a.csv"}).exit_status, 0);
  const cli_test::CommandResult r =
      measure({"-o", "t.csv", "--per", "stroke", "--units-per-mm", "2", "--smooth", "0", "--record", "t.json", "a.csv"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // The table is as plain as ever; the record says what its numbers are.
  ASSERT_EQ(measure({"-o", "u.csv", "--per", "stroke", "--units-per-mm", "2", "a.csv"}).exit_status, 0);
  // The second run passes neither --record nor --smooth, so equal tables also show that --smooth 0
  // changes nothing for this trial.
  EXPECT_EQ(folder.read("t.csv"), folder.read("u.csv"));
  EXPECT_FALSE(std::filesystem::exists(folder / "plain.json"));
  const nlohmann::json record = nlohmann::json::parse(folder.read("t.json"));
  EXPECT_EQ(record["program"], "vovirido-measure");
  EXPECT_EQ(record["per"], "stroke");
  EXPECT_EQ(record["settings"]["units_per_mm"], 2.0);
  // No --segment was passed, so the record must list settings left at their defaults too.
  EXPECT_EQ(record["settings"]["segment"], "lifts");
  EXPECT_EQ(record["settings"]["recordings"]["delimiter"], ",");
  EXPECT_EQ(record["trials"][0]["file"], "a.csv");
  EXPECT_EQ(record["units"]["length"], "mm");
  EXPECT_EQ(record["units"]["speed_max"], "mm/s");
  EXPECT_FALSE(record["units"].contains("kind"));

  // The record replaces neither the table nor a trial.
  for (const char* clash : {"t.csv", "a.csv"}) {
    // The first name is this run's own output, the second its input. The message is matched only
    // up to "is the", the wording both refusals share.
    const cli_test::CommandResult refused = measure({"-o", "t.csv", "--record", clash, "a.csv"});
    EXPECT_NE(refused.exit_status, 0) << clash;
    EXPECT_NE(refused.err.find("Cannot write the record: the output \"" + std::string(clash) + "\" is the"),
              std::string::npos)
        << refused.err;
    // Compared with the original text, since a refusal that came after opening the file for
    // writing could already have emptied the trial.
    EXPECT_EQ(folder.read("a.csv"), kTwoStrokes);
  }
}

}  // namespace
}  // namespace vovirido::measures
