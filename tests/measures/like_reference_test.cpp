// vovirido-measure --like handwriting-features against the numbers BDALab's library gives for
// the same trials (tests/fixtures/handwriting_features/README.md says how they were made).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/csv_reader.h"
#include "cli/command_process.h"
#include "cli/trial_folder.h"

namespace vovirido::cli_test {
namespace {

using Row = std::map<std::string, std::string>;

const std::filesystem::path kFixtures = std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "handwriting_features";

std::vector<Row> read_table(CsvReader reader) {
  std::vector<Row> rows;
  if (!reader.next_record()) return rows;
  const std::vector<std::string> header(reader.fields().begin(), reader.fields().end());
  while (reader.next_record()) {
    Row row;
    for (std::size_t k = 0; k < header.size() && k < reader.fields().size(); ++k) row[header[k]] = reader.fields()[k];
    rows.push_back(std::move(row));
  }
  return rows;
}

// The shared real recordings, when the folder is beside the repository (or named by
// VOVIRIDO_SHARED_DIR).
std::filesystem::path realdata() {
  const char* shared = std::getenv("VOVIRIDO_SHARED_DIR");
  return (shared ? std::filesystem::path(shared) : std::filesystem::path(VOVIRIDO_SOURCE_DIR) / ".." / "shared") /
         "realdata";
}

// The trial a fixture row names; empty when the shared recordings are not here.
std::filesystem::path trial_path(const Row& reference) {
  const std::filesystem::path root = reference.at("folder") == "realdata" ? realdata() : kFixtures.parent_path();
  const std::filesystem::path path = root / reference.at("file");
  return std::filesystem::exists(path) ? path : std::filesystem::path();
}

// The table vovirido-measure --like handwriting-features writes for one trial.
std::vector<Row> measure_like_reference(const Row& reference, const std::string& per, const TrialFolder& folder) {
  std::vector<std::string> args{VOVIRIDO_MEASURE_EXE, "--like", "handwriting-features", "-o", "-", "--per", per};
  if (!reference.at("options").empty()) args.push_back(reference.at("options"));
  args.push_back(trial_path(reference).string());
  const CommandResult result = run_program(args, folder.path());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return read_table(CsvReader::from_string(result.out));
}

// Equal to 1e-10 of the reference's value, or both missing (its NaN, our empty cell).
void expect_close(const std::string& ours, const std::string& theirs, const std::string& what) {
  if (theirs.empty() || ours.empty()) {
    EXPECT_EQ(ours, theirs) << what;
    return;
  }
  const double a = std::stod(ours), b = std::stod(theirs);
  EXPECT_NEAR(a, b, 1e-10 * std::abs(b)) << what;
}

// The mean of a per-sample column over the samples on the surface that have it.
double mean_on_surface(const std::vector<Row>& samples, const std::string& column) {
  double sum = 0;
  std::size_t count = 0;
  for (const Row& sample : samples) {
    if (sample.at("pen") != "1" || sample.at(column).empty()) continue;
    sum += std::stod(sample.at(column));
    ++count;
  }
  return sum / static_cast<double>(count);
}

TEST(LikeHandwritingFeatures, TrialMeasuresAreTheReferencesOwn) {
  TrialFolder folder;
  std::size_t compared = 0;
  for (const Row& reference : read_table(CsvReader(kFixtures / "reference_trials.csv"))) {
    if (trial_path(reference).empty()) continue;
    ++compared;
    const std::vector<Row> ours = measure_like_reference(reference, "trial", folder);
    ASSERT_EQ(ours.size(), 1u) << reference.at("file");
    for (const auto& [column, value] : reference) {
      if (column == "folder" || column == "file" || column == "options" || !ours[0].contains(column)) continue;
      expect_close(ours[0].at(column), value, reference.at("file") + " " + column);
    }
    // Per axis the velocities are absolute: their means say so.
    const std::vector<Row> samples = measure_like_reference(reference, "sample", folder);
    for (const std::string axis : {"vx", "vy"}) {
      EXPECT_NEAR(mean_on_surface(samples, axis), std::stod(reference.at(axis + "_mean")),
                  1e-10 * std::stod(reference.at(axis + "_mean")))
          << reference.at("file") << " " << axis;
    }
  }
  if (compared == 1) GTEST_SKIP() << "only the hand-made trial: no " << realdata();
}

TEST(LikeHandwritingFeatures, StrokesAreTheReferencesOwn) {
  TrialFolder folder;
  std::map<std::string, std::vector<Row>> ours;  // per trial file, its strokes
  for (const Row& reference : read_table(CsvReader(kFixtures / "reference_strokes.csv"))) {
    if (trial_path(reference).empty()) continue;
    const std::string& file = reference.at("file");
    if (!ours.contains(file)) ours[file] = measure_like_reference(reference, "stroke", folder);
    // The reference lists a trial's strokes on the surface, then those in the air.
    std::size_t number = 0;
    const Row* stroke = nullptr;
    for (const Row& row : ours[file]) {
      if (row.at("kind") == reference.at("kind") && std::to_string(++number) == reference.at("number")) stroke = &row;
    }
    ASSERT_NE(stroke, nullptr) << file << " " << reference.at("kind") << " stroke " << reference.at("number");
    for (const std::string column : {"samples", "duration", "length", "width", "height"}) {
      expect_close(stroke->at(column), reference.at(column),
                   file + " " + reference.at("kind") + " stroke " + reference.at("number") + " " + column);
    }
  }
  // As many strokes of each kind as the reference has.
  for (const auto& [file, strokes] : ours) {
    std::map<std::string, std::size_t> counts;
    for (const Row& row : strokes) ++counts[row.at("kind")];
    std::map<std::string, std::size_t> expected;
    for (const Row& reference : read_table(CsvReader(kFixtures / "reference_strokes.csv"))) {
      if (reference.at("file") == file) ++expected[reference.at("kind")];
    }
    EXPECT_EQ(counts, expected) << file;
  }
}

TEST(LikeHandwritingFeatures, TheTrialsLastSampleIsInNoStroke) {
  TrialFolder folder;
  const Row trial{{"folder", "fixtures"}, {"file", "handwriting_features/lifts_at_both_ends.csv"}, {"options", ""}};
  const std::vector<Row> samples = measure_like_reference(trial, "sample", folder);
  // The in-air rows before the first touch and after the last lift are gone; the pen-down
  // row of pressure 0 is on the surface.
  ASSERT_EQ(samples.size(), 15u);
  EXPECT_EQ(samples.front().at("time"), "0.02");
  EXPECT_EQ(samples[8].at("pressure"), "0");
  EXPECT_EQ(samples[8].at("pen"), "1");
  EXPECT_EQ(samples.back().at("stroke"), "");
  EXPECT_EQ(samples.back().at("speed"), "");
}

TEST(LikeHandwritingFeatures, TheHeightLeftOutWithItsSamples) {
  // A UCI spiral file keeps the pen's height: the hover before the first touch (height 30) and
  // after the last lift (50) goes with its samples, so the heights stay beside their samples.
  TrialFolder folder;
  folder.write("spiral.txt",
                                          "X;Y;Z;Pressure;GripAngle;Timestamp;Test ID\n5;5;30;0;900;990;0\n"
                                          "0;0;0;100;900;1000;0\n0;20;0;100;900;1008;0\n30;20;2;0;900;1016;0\n"
                                          "45;20;20;0;900;1024;0\n60;20;40;0;900;1032;0\n80;20;30;0;900;1232;0\n"
                                          "110;0;0;100;900;1240;0\n110;20;0;100;900;1248;0\n120;20;50;0;900;1256;0\n");
  const CommandResult result =
      run_program({VOVIRIDO_MEASURE_EXE, "--like", "handwriting-features", "-o", "-", "spiral.txt"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::vector<Row> rows = read_table(CsvReader::from_string(result.out));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("samples"), "8");
  EXPECT_EQ(rows[0].at("hover_height_mean"), "23");  // of 2, 20, 40 and 30
  EXPECT_EQ(rows[0].at("hover_height_min"), "2");
}

TEST(LikeHandwritingFeatures, UsageAndTrialErrors) {
  TrialFolder folder;
  folder.write("air.svc", "2\n10 10 0 0 0 0 0\n11 11 10 0 0 0 0\n");  // hovering only
  folder.write("ink.csv", "x,y,pressure,time,on_paper\n0,0,0.5,0,1\n1,1,0.5,0.01,1\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"--like", "handwriting-features", "--segment", "speed-minima", "ink.csv"}, 1,
       "--like handwriting-features cuts strokes at pen lifts only"},
      {{"--like", "matlab", "ink.csv"}, 2, "--like"},
      // A trial that never touches the surface fails alone.
      {{"--like", "handwriting-features", "air.svc", "ink.csv"}, 1,
       "air.svc: the trial has no samples on the surface, which --like handwriting-features needs"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{VOVIRIDO_MEASURE_EXE, "-o", "t.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult result = run_program(args, folder.path());
    EXPECT_EQ(result.exit_status, c.status) << c.args[1] << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST(LikeHandwritingFeatures, TheRecordSaysSoOnlyWhenAsked) {
  TrialFolder folder;
  folder.write("ink.csv", "x,y,pressure,time,on_paper\n0,0,0.5,0,1\n1,1,0.5,0.01,1\n");
  for (const bool like : {false, true}) {
    std::vector<std::string> args{VOVIRIDO_MEASURE_EXE, "-o", "t.csv", "--record", "r.json", "ink.csv"};
    if (like) args.insert(args.end(), {"--like", "handwriting-features"});
    ASSERT_EQ(run_program(args, folder.path()).exit_status, 0);
    EXPECT_EQ(folder.read("r.json").find("\"like\": \"handwriting-features\"") != std::string::npos, like);
    EXPECT_EQ(folder.read("r.json").find("\"like\"") != std::string::npos, like);
  }
}

}  // namespace
}  // namespace vovirido::cli_test
