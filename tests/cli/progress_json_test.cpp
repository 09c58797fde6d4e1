// --progress json: one JSON line per change of the whole percentage, read by the study runner
// instead of the text bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/cli/command_observer.h"
#include "frontends/cli/study_runner.h"
#include "command_process.h"
#include "pipe_reader.h"
#include "trial_folder.h"

namespace vovirido::cli_test {
namespace {

using nlohmann::json;

const std::string kTrial = (std::filesystem::path(VOVIRIDO_SOURCE_DIR) / "examples" / "trial_01.csv").string();

std::vector<json> json_lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    EXPECT_TRUE(json::accept(line)) << "not a JSON line: " << line;
    if (json::accept(line)) lines.push_back(json::parse(line));
  }
  return lines;
}

class ProgressJsonRunTest : public testing::TestWithParam<std::string> {};

// The movie and the replay page both open at frame 0 and close with every frame done; in
// between the percentage only grows, one line per whole percentage.
TEST_P(ProgressJsonRunTest, LinesRunFromTheFirstFrameToTheLast) {
  TrialFolder folder;
  const std::string output = GetParam();
  const CommandResult dry = run_movie_command({"--dry-run", "-o", output, kTrial}, folder.path());
  ASSERT_EQ(dry.exit_status, 0) << dry.err;
  const long long frames = json::parse(dry.out)["frames"];

  const CommandResult run = run_movie_command({"--progress", "json", "-o", output, kTrial}, folder.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<json> lines = json_lines(run.out);  // no bar and no closing line
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().dump(), R"({"frame":0,"frames":)" + std::to_string(frames) + R"(,"percent":0})");
  EXPECT_EQ(lines.back().dump(),
            R"({"frame":)" + std::to_string(frames) + R"(,"frames":)" + std::to_string(frames) + R"(,"percent":100})");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_GT(lines[k]["percent"], lines[k - 1]["percent"]) << lines[k];
    EXPECT_GE(lines[k]["frame"], lines[k - 1]["frame"]) << lines[k];
    EXPECT_EQ(lines[k]["frames"], frames);
  }
  EXPECT_TRUE(std::filesystem::exists(folder / output));
}

INSTANTIATE_TEST_SUITE_P(Outputs, ProgressJsonRunTest, testing::Values("movie.mp4", "page.html"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

TEST(ProgressJsonTest, AnotherStyleIsAUsageError) {
  TrialFolder folder;
  const CommandResult run = run_movie_command({"--progress", "percent", "-o", "m.mp4", kTrial}, folder.path());
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.err.find("--progress"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "m.mp4"));
}

// The observer's lines: one per new whole percentage, rounded as the bar rounds.
TEST(ProgressJsonTest, ObserverWritesALineOnlyWhenTheWholePercentageChanges) {
  std::ostringstream out, err;
  cli::CommandObserver observer(out, err, cli::ProgressStyle::kJson);
  observer.started(400);
  for (const RunProgress& progress : {RunProgress{0, 1, 400}, RunProgress{0.4, 2, 400}, RunProgress{0.5, 3, 400},
                                      RunProgress{1.5, 7, 400}, RunProgress{100, 400, 400}})
    observer.progressed(progress);
  observer.progressed({100, 400, 400});  // the closing report repeats the last percentage
  observer.finished();
  EXPECT_EQ(out.str(),
            "{\"frame\":0,\"frames\":400,\"percent\":0}\n"
            "{\"frame\":7,\"frames\":400,\"percent\":2}\n"
            "{\"frame\":400,\"frames\":400,\"percent\":100}\n");
  observer.warned("times look like milliseconds");
  EXPECT_EQ(err.str(), "Warning: times look like milliseconds\n");  // no bar line to end first
}

// The engine's timeline can number a frame or two past the frames written, so its percentage
// for the last frame is short of 100, and it rounds 99.5 up: a line says 100 only with every
// frame done, and the closing report after the last frame adds nothing.
TEST(ProgressJsonTest, HundredOnlyWithEveryFrameDone) {
  std::ostringstream out, err;
  cli::CommandObserver observer(out, err, cli::ProgressStyle::kJson);
  observer.started(1000);
  for (const RunProgress& progress : {RunProgress{98.6, 996, 1000}, RunProgress{99.5, 997, 1000},
                                      RunProgress{99.7, 1000, 1000}, RunProgress{100, 1000, 1000}})
    observer.progressed(progress);
  observer.finished();
  EXPECT_EQ(out.str(),
            "{\"frame\":0,\"frames\":1000,\"percent\":0}\n"
            "{\"frame\":996,\"frames\":1000,\"percent\":99}\n"
            "{\"frame\":1000,\"frames\":1000,\"percent\":100}\n");
}

// Every frame can be drawn and the file still fail to reach the disk: the line with every
// frame done waits for the file to be in place, so the last line tells how the run ended.
TEST(ProgressJsonTest, EveryFrameDoneIsToldOnlyOnceTheFileIsInPlace) {
  std::ostringstream out, err;
  cli::CommandObserver observer(out, err, cli::ProgressStyle::kJson);
  observer.started(4);
  for (long long frame = 1; frame <= 4; ++frame) observer.progressed({25.0 * frame, frame, 4});
  const std::string drawn = "{\"frame\":0,\"frames\":4,\"percent\":0}\n{\"frame\":1,\"frames\":4,\"percent\":25}\n"
                            "{\"frame\":2,\"frames\":4,\"percent\":50}\n{\"frame\":3,\"frames\":4,\"percent\":75}\n";
  EXPECT_EQ(out.str(), drawn);  // a full disk would fail the run here
  observer.finished();
  EXPECT_EQ(out.str(), drawn + "{\"frame\":4,\"frames\":4,\"percent\":100}\n");
  EXPECT_EQ(cli::failure_json_line("Cannot write the movie: \"m.mp4\" is full"),
            R"({"error":"Cannot write the movie: \"m.mp4\" is full"})");
}

// A run that fails ends its lines with the failure, here a movie that cannot go into a pipe.
TEST(ProgressJsonTest, AFailedRunEndsWithItsError) {
  TrialFolder folder;
  PipeReader pipe(folder / "pipe.mp4");
  ASSERT_TRUE(pipe.ready());
  const CommandResult run = run_movie_command({"--progress", "json", "-o", "pipe.mp4", kTrial}, folder.path());
  EXPECT_EQ(run.exit_status, 1);
  const std::vector<json> lines = json_lines(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front()["percent"], 0);
  ASSERT_TRUE(lines.back().contains("error")) << run.out;
  EXPECT_EQ("Error: " + lines.back()["error"].get<std::string>() + "\n", run.err);
}

struct LineCase {
  std::string line;
  std::optional<int> percent;
};

TEST(ProgressJsonTest, StudyRunnerReadsOnlyProgressLines) {
  const LineCase cases[] = {
      {R"({"frame":12,"frames":48,"percent":25})", 25},
      {R"({"percent":100})", 100},
      {"\r[#####---------------------------------------------] 10%", std::nullopt},
      {"Movie created: m.mp4", std::nullopt},
      {R"({"percent":"45"})", std::nullopt},
      {R"({"frame":12,"frames":48)", std::nullopt},  // cut short
      {"[45]", std::nullopt},
      {"", std::nullopt},
  };
  for (const LineCase& c : cases) EXPECT_EQ(cli::progress_line_percent(c.line), c.percent) << c.line;
}

}  // namespace
}  // namespace vovirido::cli_test
