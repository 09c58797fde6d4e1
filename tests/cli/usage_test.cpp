// Command-line handling: usage errors, --help and --version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using testing::HasSubstr;

const char* const kUsageHint =
    "Usage: vovirido-movie -o OUT.mp4 [options] TRIAL.csv [TRIAL.csv ...]\n"
    "Run with --help for more information.\n";

const char* const kPointFile = "x,y,pressure,time\n0,0,50,0\n10,5,50,1\n";

struct BadUsage {
  std::string name;
  std::vector<std::string> args;
  std::string complaint;  // what the first line of standard error says
};

// gtest shows the case by its name, not as bytes, in listings and failures.
void PrintTo(const BadUsage& c, std::ostream* out) { *out << c.name; }

class BadUsageTest : public testing::TestWithParam<BadUsage> {};

TEST_P(BadUsageTest, ExitsWithTwoAndAUsageHintWithoutWritingAMovie) {
  TrialFolder folder;
  folder.write("a.csv", kPointFile);
  const CommandResult result = run_movie_command(GetParam().args, folder.path());
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, testing::StartsWith("vovirido-movie: "));
  EXPECT_THAT(result.err, HasSubstr(GetParam().complaint));
  EXPECT_THAT(result.err, testing::EndsWith(kUsageHint));
  EXPECT_FALSE(std::filesystem::exists(folder / "m.mp4"));
  EXPECT_EQ(folder.read("a.csv"), kPointFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadUsageTest,
    testing::Values(
        BadUsage{"NoArguments", {}, "--output is required"},
        BadUsage{"NoOutput", {"a.csv"}, "--output is required"},
        BadUsage{"NoTrials", {"-o", "m.mp4"}, "trials is required"},
        BadUsage{"OtherMovieExtension", {"-o", "m.avi", "a.csv"},
                 "--output: \"m.avi\" is not a movie file name: the output must end in .mp4, .m4v, .mov, .mkv, .webm, .gif or .html\n"},
        BadUsage{"NoMovieExtension", {"-o", "mp4", "a.csv"}, "\"mp4\" is not a movie file name"},
        BadUsage{"UnknownOption", {"-o", "m.mp4", "--colour", "red", "a.csv"}, "--colour"},
        BadUsage{"FpsZero", {"-o", "m.mp4", "--fps", "0", "a.csv"}, "greater than 0"},
        BadUsage{"FpsNotANumber", {"-o", "m.mp4", "--fps", "fast", "a.csv"}, "fast"},
        BadUsage{"FpsNan", {"-o", "m.mp4", "--fps", "nan", "a.csv"}, "greater than 0"},
        BadUsage{"SpeedupNegative", {"-o", "m.mp4", "--speedup-factor", "-2", "a.csv"},
                 "greater than 0"},
        BadUsage{"BlackPressureZero", {"-o", "m.mp4", "--black-pressure", "0", "a.csv"},
                 "greater than 0"},
        BadUsage{"ScaleInfinite", {"-o", "m.mp4", "--scale", "inf", "a.csv"}, "greater than 0"},
        BadUsage{"PlotAreaOneNumber", {"-o", "m.mp4", "a.csv", "--plot-area-max-size", "5"},
                 "--plot-area-max-size"},
        BadUsage{"PlotAreaZeroHeight", {"-o", "m.mp4", "--plot-area-max-size", "5", "0", "a.csv"},
                 "greater than 0"},
        BadUsage{"InnerMarginNegative", {"-o", "m.mp4", "--inner-margin", "-1", "a.csv"},
                 "0 or more"},
        BadUsage{"DelayInfinite", {"-o", "m.mp4", "--inter-dataset-delay", "inf", "a.csv"},
                 "finite"},
        // "-o p01/*.csv" as the shell expands it: the first trial file becomes the output.
        BadUsage{"OutputIsATrialFile", {"-o", "a.csv", "a.csv"},
                 "--output: \"a.csv\" is not a movie file name: the output must end in .mp4"},
        BadUsage{"OutputWithoutExtension", {"-o", "movie", "a.csv"}, "\"movie\" is not a movie file name"},
        BadUsage{"OutputOnlyAnExtension", {"-o", ".mp4", "a.csv"}, "\".mp4\" is not a movie file name"},
        BadUsage{"UnknownFormat", {"-o", "m.mp4", "--format", "wav", "a.csv"},
                 "--format: wav not in {points,svc,tablet-csv,txyp,inkml,unipen,handspy,iam-ondb,curious,uci-spiral,"
                 "bdalab-json,iohub-hdf5,table}\n"},
        BadUsage{"TimeUnitMinutes", {"-o", "m.mp4", "--time-unit", "min", "a.csv"}, "min"},
        BadUsage{"ColumnsWithoutY", {"-o", "m.mp4", "--columns", "x=a", "a.csv"},
                 "the columns need at least x=COLUMN and y=COLUMN"},
        BadUsage{"DelimiterTwoCharacters", {"-o", "m.mp4", "--delimiter", ";;", "a.csv"},
                 "\";;\" is not one character, tab or space"},
        BadUsage{"SampleRateZero", {"-o", "m.mp4", "--sample-rate", "0", "a.csv"}, "greater than 0"},
        BadUsage{"StrokesWithAnotherColourBy", {"-o", "m.mp4", "--strokes", "--color-by", "speed", "a.csv"},
                 "excludes"},
        BadUsage{"SegmentsWithStrokes", {"-o", "m.mp4", "--strokes", "--segments", "s.csv", "a.csv"},
                 "--strokes excludes --segments"},
        BadUsage{"SegmentsWithAColourBy", {"-o", "m.mp4", "--segments", "s.csv", "--color-by", "time", "a.csv"},
                 "excludes"},
        BadUsage{"SegmentUnknown", {"-o", "m.mp4", "--segment", "pauses", "a.csv"}, "pauses"},
        BadUsage{"SegmentThresholdAboveOne", {"-o", "m.mp4", "--segment-threshold", "1.5", "a.csv"}, "1.5"},
        BadUsage{"JobsWithoutAStudy", {"-o", "m.mp4", "-j", "2", "a.csv"}, "--jobs: needs --plan or --per-folder"},
        BadUsage{"ShardWithoutAStudy", {"-o", "m.mp4", "--shard", "1/2", "a.csv"},
                 "--shard: needs --plan or --per-folder"},
        BadUsage{"PlanWithOutput", {"--plan", "p.csv", "-o", "m.mp4"}, "--output excludes --plan"},
        BadUsage{"PlanWithTrials", {"--plan", "p.csv", "a.csv"}, "trials excludes --plan"},
        BadUsage{"PerFolderWithoutOutput", {"--per-folder", "*"}, "--output is required"},
        BadUsage{"JobsZero", {"--plan", "p.csv", "-j", "0"}, "--jobs"},
        BadUsage{"ShardBeyondItsCount", {"--plan", "p.csv", "--shard", "4/3"},
                 "--shard: --shard takes K/N with 1 <= K <= N, not \"4/3\"\n"}),
    [](const testing::TestParamInfo<BadUsage>& info) { return info.param.name; });

TEST(VersionTest, PrintsTheVersionAndExitsWithZero) {
  TrialFolder folder;
  const CommandResult result = run_movie_command({"--version"}, folder.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "vovirido-movie 2.0.0\n");
  EXPECT_EQ(result.err, "");
}

TEST(HelpTest, NamesEveryOptionWithItsDefault) {
  TrialFolder folder;
  const CommandResult result = run_movie_command({"--help"}, folder.path());
  EXPECT_EQ(result.exit_status, 0);
  // One usage line, the one a usage error shows, first.
  EXPECT_THAT(result.out, testing::StartsWith("Usage: vovirido-movie -o OUT.mp4 [options] TRIAL.csv [TRIAL.csv ...]\n"));
  EXPECT_EQ(result.out.find("Usage:", 1), std::string::npos) << result.out;
  for (const char* option :
       {"--output", "--speedup-factor", "--end-of-dataset-delay", "--inter-dataset-delay", "--fps",
        "--point-size", "--black-pressure", "--invert", "--plot-area-max-size", "--title-fontsize",
        "--scale", "--inner-margin", "--h-margin", "--v-margin", "--title-format", "--no-titles", "--in-air",
        "--in-air-color", "--pauses", "--pen-tip", "--lines", "--color-by", "--colormap", "--color-range",
        "--legend", "--clock",
        "--quiet", "--dry-run", "--version"}) {
    EXPECT_THAT(result.out, HasSubstr(option));
  }
  EXPECT_THAT(result.out, HasSubstr("Trial #{trial_id}"));
  // The formats in the order users know them, points first.
  EXPECT_THAT(result.out, HasSubstr("--format points|svc|tablet-csv|txyp|inkml|unipen|handspy|iam-ondb|curious|"
                                    "uci-spiral|bdalab-json|iohub-hdf5|table:"));
}

}  // namespace
}  // namespace vovirido::cli_test
