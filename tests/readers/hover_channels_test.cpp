// The pen's height, angles and range as the readers keep them, and the in-air stretches told
// in range or out of it (readers/hover.h).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "readers/hover.h"
#include "readers/iohub_file_writer.h"
#include "readers/recording_reader.h"

namespace vovirido {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VOVIRIDO_TEST_DATA_DIR) / "recordings";

RecordedTrial read(const std::filesystem::path& path) { return read_recording(path, detect_format(path, {}), {}); }

TEST(HoverChannels, IohubKeepsHeightAndRangeEvents) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "hover_channels_test.hdf5";
  // Ink, hover rising, the pen leaving the range and coming back, ink. PsychoPy writes the
  // range events as rows of their own, without a position and long before the session: they
  // mark the sample before (left after it) and the one after (came into range at it).
  constexpr double kNoTime = -398635.34;
  testing_files::write_iohub_file(path.string(), {{.time = 1.00, .x = 0, .z = 0, .pressure = 100},
                                                  {.time = 1.01, .x = 5, .z = 3},
                                                  {.time = 1.02, .x = 9, .z = 9},
                                                  {.time = kNoTime, .type = 93},
                                                  {.time = kNoTime, .type = 92},
                                                  {.time = 1.30, .x = 20, .z = 7},
                                                  {.time = 1.31, .x = 25, .z = 0, .pressure = 90}});
  const RecordedTrial trial = read(path);
  std::filesystem::remove(path);
  EXPECT_EQ(trial.samples.size(), 5u);
  EXPECT_EQ(trial.channels.height, (std::vector<double>{0, 3, 9, 7, 0}));
  EXPECT_EQ(trial.channels.range, (std::vector<RangeEvent>{RangeEvent::kNone, RangeEvent::kNone, RangeEvent::kLeaves,
                                                           RangeEvent::kEnters, RangeEvent::kNone}));
  EXPECT_TRUE(trial.channels.azimuth.empty());
  EXPECT_TRUE(trial.records_hover());
}

// Which formats keep which channels: those without any pay nothing for them.
TEST(HoverChannels, EachFormatKeepsWhatItRecords) {
  const struct {
    const char* file;
    bool height, angles;
  } cases[] = {
      {"uci_spiral.txt", true, false}, {"small.svc", false, true},   {"svc2004_task1.txt", false, false},
      {"tablet.csv", false, false},    {"small.inkml", false, false}, {"bdalab_sample.json", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const RecordedTrial trial = read(kFixtures / c.file);
    const SampleChannels& kept = trial.channels;
    EXPECT_EQ(kept.height.size(), c.height ? trial.samples.size() : 0u);
    EXPECT_EQ(kept.azimuth.size(), c.angles ? trial.samples.size() : 0u);
    EXPECT_EQ(kept.altitude.size(), c.angles ? trial.samples.size() : 0u);
    EXPECT_TRUE(kept.range.empty());
  }
  const RecordedTrial svc = read(kFixtures / "small.svc");
  EXPECT_FALSE(svc.records_hover());  // angles are no hover
}

// An InkML Z channel is the pen's height: kept for the traces that have it, NaN for the others.
TEST(HoverChannels, InkmlZChannelIsTheHeight) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "hover_channels_test.inkml";
  std::ofstream(path) << R"(<ink xmlns="http://www.w3.org/2003/InkML">
  <traceFormat id="with"><channel name="X"/><channel name="Y"/><channel name="T"/><channel name="Z"/></traceFormat>
  <traceFormat id="without"><channel name="X"/><channel name="Y"/><channel name="T"/></traceFormat>
  <trace contextRef="#with">10 20 0 0, 11 21 8 0</trace>
  <trace type="penUp" contextRef="#with">12 22 16 3, 13 23 24 7</trace>
  <trace contextRef="#without">14 24 32, 15 25 40</trace>
</ink>)";
  const RecordedTrial trial = read(path);
  std::filesystem::remove(path);
  ASSERT_EQ(trial.samples.size(), 6u);
  ASSERT_EQ(trial.channels.height.size(), 6u);
  EXPECT_EQ(std::vector<double>(trial.channels.height.begin(), trial.channels.height.begin() + 4),
            (std::vector<double>{0, 0, 3, 7}));
  EXPECT_TRUE(std::isnan(trial.channels.height[4]) && std::isnan(trial.channels.height[5]));
}

// A trial of in-air stretches at 10 ms steps. Each case: what is marked out of range.
TEST(HoverChannels, StretchesOutOfRangeByEventsOrByGaps) {
  RecordedTrial trial;
  // 0 ink, 1..5 in the air (a leave at 2 and an enter at 3, a gap of 250 ms before 5), 6 ink.
  const double times[] = {0, 0.01, 0.02, 0.03, 0.04, 0.29, 0.30};
  for (int i = 0; i < 7; ++i) trial.samples.push_back({.time = times[i], .on_surface = i == 0 || i == 6});
  const std::vector<RangeEvent> events{RangeEvent::kNone,   RangeEvent::kNone, RangeEvent::kLeaves, RangeEvent::kEnters,
                                       RangeEvent::kNone,   RangeEvent::kNone, RangeEvent::kNone};
  const struct {
    const char* name;
    bool with_events;
    std::optional<double> limit_ms;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      // 5 times the median step (10 ms): the 250 ms gap.
      {"gap rule by default", false, std::nullopt, {0, 0, 0, 0, 0, 1, 0}},
      {"a limit over the gap", false, 300, {0, 0, 0, 0, 0, 0, 0}},
      {"a limit under every step", false, 5, {0, 0, 1, 1, 1, 1, 0}},  // from the first in-air sample on
      {"leave and enter", true, 300, {0, 0, 0, 1, 0, 0, 0}},
      {"both", true, std::nullopt, {0, 0, 0, 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trial.channels.range = c.with_events ? events : std::vector<RangeEvent>{};
    EXPECT_EQ(out_of_range_steps(trial, c.limit_ms), c.expected);
  }
  // A leave not followed by an enter ends when the pen touches the surface.
  trial.channels.range = {RangeEvent::kNone, RangeEvent::kLeaves, RangeEvent::kNone, RangeEvent::kNone,
                          RangeEvent::kNone, RangeEvent::kNone,   RangeEvent::kNone};
  EXPECT_EQ(out_of_range_steps(trial, 300), (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 1, 0}));
  EXPECT_TRUE(tells_hover(RecordedTrial{}, 10));
  EXPECT_FALSE(tells_hover(RecordedTrial{}, std::nullopt));
}

}  // namespace
}  // namespace vovirido
