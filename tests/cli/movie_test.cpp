// Real movies made by the command, probed with ffprobe and decoded with ffmpeg.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_process.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using nlohmann::json;

// Runs the movie command inside a TrialFolder and then judges the file it wrote with ffprobe and
// ffmpeg, so both programs must be runnable. One test takes its expected frame count and size from
// a dry run with the same arguments, so plan and movie are held to the same numbers. The other
// decodes a single frame and looks at the brightness of one pixel.
const std::filesystem::path kExamples = std::filesystem::path(VOVIRIDO_SOURCE_DIR) / "examples";

// With -count_frames, ffprobe decodes the stream and reports the frames it really read in
// nb_read_frames. A failed probe is reported with its stderr through EXPECT, since ASSERT cannot
// be used in a function that returns a value.
json probe_streams(const TrialFolder& folder, const std::string& movie) {
  const CommandResult probe = run_program({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                           "stream=codec_type,width,height,nb_read_frames", "-of",
                                           "json", movie},
                                          folder.path());
  EXPECT_EQ(probe.exit_status, 0) << probe.err;
  return json::parse(probe.out)["streams"];
}

// The bar has 50 cells, so filled must stay within 0 to 50. It starts with a carriage return and
// has no newline, so successive bars sit end to end in captured output.
std::string bar(int filled, int percent) {
  return "\r[" + std::string(filled, '#') + std::string(50 - filled, '-') + "] " +
         std::to_string(percent) + "%";
}

TEST(MovieTest, MakesTheExamplesMovieWithTheFramesTheDryRunCounts) {
  TrialFolder folder;
  const std::vector<std::string> trials{(kExamples / "trial_01.csv").string(),
                                        (kExamples / "trial_03.csv").string()};
  std::vector<std::string> args{"-o", "demo.mp4"};
  args.insert(args.end(), trials.begin(), trials.end());

  const CommandResult run = run_movie_command(args, folder.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // the examples' trials.csv names every trial
  // Cells and percentage are given separately because 1 percent still fills no cell, while 99
  // percent already fills all 50.
  EXPECT_THAT(run.out, testing::StartsWith("\n\n" + bar(0, 0) + bar(0, 1)));
  EXPECT_THAT(run.out, testing::EndsWith(bar(50, 99) + bar(50, 100) + "\nMovie created: demo.mp4\n"));

  args.insert(args.begin(), "--dry-run");
  const CommandResult dry = run_movie_command(args, folder.path());
  ASSERT_EQ(dry.exit_status, 0) << dry.err;
  const json report = json::parse(dry.out);
  EXPECT_EQ(report["trials"][0]["title"], "Trial #12");
  EXPECT_EQ(report["trials"][1]["title"], "Trial #21");

  const json streams = probe_streams(folder, "demo.mp4");
  ASSERT_EQ(streams.size(), 1u) << "a video stream and nothing else, no audio";
  EXPECT_EQ(streams[0]["codec_type"], "video");
  // ffprobe prints this count as a JSON string but width and height as numbers, hence the
  // conversion here alone.
  EXPECT_EQ(streams[0]["nb_read_frames"], std::to_string(report["frames"].get<long long>()));
  EXPECT_EQ(streams[0]["width"], report["canvas"]["width_px"]);
  EXPECT_EQ(streams[0]["height"], report["canvas"]["height_px"]);
}

// The first frame's grey levels, decoded by ffmpeg.
std::string first_frame_grey(const TrialFolder& folder, const std::string& movie) {
  // Raw gray output is one byte per pixel, row by row from the top, so the first byte is the top
  // left pixel.
  const CommandResult decode = run_program(
      {"ffmpeg", "-v", "error", "-i", movie, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
      folder.path());
  EXPECT_EQ(decode.exit_status, 0) << decode.err;
  return decode.out;
}

TEST(MovieTest, QuietPrintsNothingAndInvertGivesABlackBackground) {
  TrialFolder folder;
  folder.write("a.csv", "x,y,pressure,time\n0,0,50,0\n10,5,50,0.2\n20,5,50,0.3\n");
  const CommandResult run =
      run_movie_command({"--quiet", "--invert", "--no-titles", "-o", "m.mp4", "a.csv"}, folder.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  const std::string grey = first_frame_grey(folder, "m.mp4");
  ASSERT_FALSE(grey.empty());
  // Where char is signed, a white 255 would read as -1 and pass this check, so the cast is needed.
  // The margins, below 16 here and above 239 for the plain movie, leave room for lossy encoding.
  EXPECT_LT(static_cast<unsigned char>(grey.front()), 16);  // a corner of the background

  const CommandResult plain = run_movie_command({"--quiet", "--no-titles", "-o", "w.mp4", "a.csv"}, folder.path());
  ASSERT_EQ(plain.exit_status, 0) << plain.err;
  EXPECT_GT(static_cast<unsigned char>(first_frame_grey(folder, "w.mp4").front()), 239);
}

}  // namespace
}  // namespace vovirido::cli_test
