// Each movie format the writer makes, decoded back with libavformat: container, codec,
// frames and their times, the GIF's exact greys and delays, and the stored comment.
#include "engine/video/movie_formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "engine/video/video_writer.h"

namespace vovirido {
namespace {

using testing::decode_movie;
using testing::DecodedMovie;
using testing::Dot;
using testing::draw_dots;
using testing::file_names;
using testing::TempFolder;
using ::testing::ElementsAre;

// Frame n shows n + 1 grey dots: every frame differs, and the greys cover many levels.
RgbImage dot_frame(long long n) {
  std::vector<Dot> dots;
  for (long long i = 0; i <= n; ++i)
    dots.push_back({10.0 + 6.0 * static_cast<double>(i % 20), 12.0 + 8.0 * static_cast<double>(i / 20),
                    static_cast<int>(40 + 9 * i % 215)});
  return draw_dots(160, 90, dots);
}

void write_dot_movie(const std::string& path, double fps, long long frames, const std::string& comment = "") {
  VideoJob job;
  job.frame_source = [fps](double t) { return dot_frame(std::lround(t * fps)); };
  job.fps = fps;
  job.duration = static_cast<double>(frames) / fps;
  job.timeline_frames = frames;
  job.output_path = path;
  job.comment = comment;
  write_video(job);
}

struct FormatCase {
  std::string name;
  std::string codec;
  std::string container;
  bool has_comment;
};

class MovieFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MovieFormatTest, WritesTheCodecFramesAndCommentOfTheExtension) {
  TempFolder folder;
  const std::string comment = R"({"program":"test","trials":[{"file":"a \"b\".csv"}]})";
  write_dot_movie((folder / GetParam().name).string(), 20, 12, comment);

  const DecodedMovie movie = decode_movie(folder / GetParam().name);
  EXPECT_EQ(movie.container, GetParam().container);
  EXPECT_EQ(movie.codec, GetParam().codec);
  ASSERT_EQ(movie.frames.size(), 12u);
  for (std::size_t i = 0; i < movie.frame_times.size(); ++i)
    EXPECT_NEAR(movie.frame_times[i], static_cast<double>(i) / 20, 1e-3) << "frame " << i;
  EXPECT_EQ(movie.frames.back().width, 160);
  EXPECT_EQ(movie.frames.back().height, 90);
  EXPECT_EQ(movie.comment, GetParam().has_comment ? comment : "");
  EXPECT_THAT(file_names(folder.path()), ElementsAre(GetParam().name)) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Table, MovieFormatTest,
                         ::testing::Values(FormatCase{"a.mp4", "h264", "mov,mp4,m4a,3gp,3g2,mj2", true},
                                           FormatCase{"a.M4V", "h264", "mov,mp4,m4a,3gp,3g2,mj2", true},
                                           FormatCase{"a.mov", "h264", "mov,mp4,m4a,3gp,3g2,mj2", true},
                                           FormatCase{"a.mkv", "h264", "matroska,webm", true},
                                           FormatCase{"a.webm", "vp9", "matroska,webm", true},
                                           FormatCase{"a.gif", "gif", "gif", false}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           name[1] = '_';
                           return name;
                         });

TEST(GifMovieTest, KeepsEveryGreyExactAndLoops) {
  TempFolder folder;
  write_dot_movie((folder / "m.gif").string(), 20, 30);
  const DecodedMovie movie = decode_movie(folder / "m.gif");
  ASSERT_EQ(movie.frames.size(), 30u);
  for (long long n = 0; n < 30; ++n)
    ASSERT_EQ(movie.frames[static_cast<std::size_t>(n)].pixels, dot_frame(n).pixels) << "frame " << n;
  // NETSCAPE2.0 application extension with a loop count of 0: for ever.
  const std::string bytes = testing::read_bytes(folder / "m.gif");
  EXPECT_NE(bytes.find(std::string("NETSCAPE2.0\x03\x01\x00\x00", 16)), std::string::npos);
}

// A frame of more colours than a GIF frame holds: a background, 8 ink colours over much of
// it, and 400 single-pixel blends. The much-used colours stay exact, and every other pixel
// takes the nearest colour kept.
TEST(GifMovieTest, AFrameOfManyColoursKeepsItsMostUsedOnesExactly) {
  RgbImage frame{.width = 160, .height = 90};
  frame.pixels.assign(160 * 90 * 3, 255);
  const auto set = [&](int column, int row, int r, int g, int b) {
    std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(row) * 160 + column) * 3];
    p[0] = static_cast<std::uint8_t>(r), p[1] = static_cast<std::uint8_t>(g), p[2] = static_cast<std::uint8_t>(b);
  };
  for (int row = 0; row < 40; ++row)
    for (int column = 0; column < 160; ++column) set(column, row, 30 * (column / 20), 200, 100);
  // Blends near the inks, as a dot's edge makes them: each within a few levels of one.
  for (int k = 0; k < 400; ++k)
    set(k % 160, 50 + k / 160 * 10, 30 * (k % 8) + 1 + (k / 8) % 7, 199 - (k / 56) % 5, 101 + k / 280);
  TempFolder folder;
  VideoJob job;
  job.frame_source = [&](double) { return frame; };
  job.fps = 10;
  job.duration = 0.1;
  job.timeline_frames = 1;
  job.output_path = (folder / "m.gif").string();
  write_video(job);
  const DecodedMovie movie = decode_movie(folder / "m.gif");
  ASSERT_EQ(movie.frames.size(), 1u);
  const RgbImage& got = movie.frames[0];
  int exact = 0, near = 0;
  for (std::size_t i = 0; i < got.pixels.size(); i += 3) {
    const bool many = i / 3 / 160 < 40 || (frame.pixels[i] == 255 && frame.pixels[i + 1] == 255);
    const bool same = std::equal(&got.pixels[i], &got.pixels[i + 3], &frame.pixels[i]);
    if (many) {
      ASSERT_TRUE(same) << "pixel " << i / 3;
      ++exact;
    } else {
      int distance = 0;
      for (int c = 0; c < 3; ++c) distance = std::max(distance, std::abs(got.pixels[i + c] - frame.pixels[i + c]));
      EXPECT_LE(distance, 10) << "pixel " << i / 3;
      ++near;
    }
  }
  EXPECT_EQ(near, 400);
}

// GIF delays are whole hundredths. Each frame starts at its time rounded to the hundredth,
// so the delays alternate where 1/fps is no whole number of hundredths and add up exactly.
struct GifDelayCase {
  double fps;
  long long frames;
  std::vector<int> delays;  // hundredths, the last frame's included
};

class GifDelayTest : public ::testing::TestWithParam<GifDelayCase> {};

TEST_P(GifDelayTest, DelaysAddUpToTheMovieTime) {
  TempFolder folder;
  write_dot_movie((folder / "m.gif").string(), GetParam().fps, GetParam().frames);
  const DecodedMovie movie = decode_movie(folder / "m.gif");
  std::vector<int> delays;
  for (const double duration : movie.packet_durations) delays.push_back(static_cast<int>(std::lround(duration * 100)));
  EXPECT_EQ(delays, GetParam().delays);
}

INSTANTIATE_TEST_SUITE_P(Table, GifDelayTest,
                         ::testing::Values(GifDelayCase{20, 4, {5, 5, 5, 5}},
                                           GifDelayCase{30, 7, {3, 4, 3, 3, 4, 3, 3}},
                                           GifDelayCase{29.97, 4, {3, 4, 3, 3}},
                                           GifDelayCase{7, 3, {14, 15, 14}}));

TEST(MovieFormatsTest, ExtensionsAreMatchedInAnyCaseAndListedInMessages) {
  EXPECT_EQ(movie_extensions_text(), ".mp4, .m4v, .mov, .mkv, .webm, .gif or .html");
  ASSERT_NE(movie_format_for("/x/a.WEBM"), nullptr);
  EXPECT_EQ(movie_format_for("/x/a.WEBM")->codec, MovieCodec::kVp9);
  EXPECT_EQ(movie_format_for("a.mp4.avi"), nullptr);
  EXPECT_EQ(movie_format_for("mp4"), nullptr);
  EXPECT_EQ(movie_format_for("/x.gif/a"), nullptr);
  EXPECT_TRUE(is_replay_page_path("/x/Replay.HTML"));
  EXPECT_FALSE(is_replay_page_path("/x.html/a.mp4"));
  EXPECT_FALSE(is_replay_page_path("a.htm"));
}

TEST(MovieFormatsTest, AnotherNameGetsAnMp4AsBefore) {
  TempFolder folder;
  write_dot_movie((folder / "m.avi").string(), 20, 3);
  EXPECT_EQ(decode_movie(folder / "m.avi").container, "mov,mp4,m4a,3gp,3g2,mj2");
  EXPECT_EQ(unsupported_movie_format_message("m.avi"),
            "\"m.avi\" is not a movie file name: the output must end in .mp4, .m4v, .mov, .mkv, .webm, .gif or .html");
}

}  // namespace
}  // namespace vovirido
