// The replay page in headless Chromium (skipped where it is not installed), with no network:
// it opens without errors, shows a trial's finished picture with its dots where the figure
// has them, plays on, and shows a title made of markup as text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "plotter/mplotter/figure_writer.h"
#include "plotter/mplotter/movie_plotter.h"
#include "replay_page_reading.h"

namespace vovirido {
namespace {

using replay_test::BrowserRun;
using replay_test::TestFolder;

class QuietPlotter : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  void init_progress_bar() override {}
  void update_progress_bar(double) override {}
};

// Two trials of a few seconds each, of well-separated dots.
std::vector<TrialSource> spiral_trials() {
  std::vector<TrialSource> trials;
  for (int trial = 0; trial < 2; ++trial) {
    TrialPoints points;
    for (int k = 0; k < 40; ++k) {
      const double angle = 0.35 * k + trial;
      const double radius = 10 + 2.5 * k;
      points.push_back({radius * std::cos(angle), radius * std::sin(angle), 60.0 + k * (trial ? 1 : 4), k * 0.08});
    }
    trials.emplace_back(std::move(points));
  }
  return trials;
}

// A grey picture: 0 black .. 255 white, row after row.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

GreyPicture read_png(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  GreyPicture picture;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, data + static_cast<std::size_t>(y) * stride + 4 * x, sizeof pixel);
        picture.pixels.push_back(static_cast<int>(((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255)) / 3);
      }
    }
  }
  cairo_surface_destroy(surface);
  return picture;
}

// Share of the dark pixels of `a` inside the box with no dark pixel of `b` within one pixel;
// darker than `darkest` counts as dark.
double unmatched_share(const GreyPicture& a, const GreyPicture& b, int left, int top, int right, int bottom,
                       int darkest = 128) {
  const auto dark = [darkest](const GreyPicture& p, int x, int y) { return p.at(x, y) < darkest; };
  int count = 0;
  int unmatched = 0;
  for (int y = top + 1; y < bottom - 1; ++y) {
    for (int x = left + 1; x < right - 1; ++x) {
      if (!dark(a, x, y)) continue;
      ++count;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) found = dark(b, x + dx, y + dy);
      if (!found) ++unmatched;
    }
  }
  EXPECT_GT(count, 100) << "the picture should have dots";
  return count ? static_cast<double>(unmatched) / count : 1;
}

std::string element_text(const std::string& dom, const std::string& id) {
  const std::regex element("<[a-z]+ id=\"" + id + "\"[^>]*>([^<]*)<");
  std::smatch match;
  return std::regex_search(dom, match, element) ? match[1].str() : "(no element " + id + ")";
}

class ReplayPageInBrowser : public testing::Test {
 protected:
  void SetUp() override {
    if (replay_test::chromium_path().empty()) GTEST_SKIP() << "Chromium is not installed";
  }
  // Writes the page of the spiral trials; gives its plotter.
  std::unique_ptr<QuietPlotter> make_page(std::vector<std::string> titles) {
    auto plotter = std::make_unique<QuietPlotter>(
        spiral_trials(), page.string(), MovieSettings{.titles = std::move(titles), .point_size = 16});
    plotter->plot();
    return plotter;
  }
  // The page's errors element stays hidden and empty; the console has no error.
  static void expect_no_errors(const BrowserRun& run) {
    EXPECT_THAT(run.out, testing::HasSubstr("<div id=\"errors\" hidden=\"\"></div>"));
    EXPECT_THAT(run.err, testing::Not(testing::HasSubstr("Uncaught")));
    EXPECT_THAT(run.err, testing::Not(testing::ContainsRegex("CONSOLE.*[Ee]rror")));
  }
  TestFolder folder;
  std::filesystem::path page = folder / "replay.html";
};

TEST_F(ReplayPageInBrowser, TrialAddressShowsTheFiguresDotsPaused) {
  std::unique_ptr<QuietPlotter> plotter = make_page({"first", "second"});
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  const int width = data["width"];
  const int height = data["height"];
  for (int trial : {1, 2}) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::string shot = (folder / ("trial" + std::to_string(trial) + ".png")).string();
    const BrowserRun run =
        replay_test::run_chromium(folder.path(), page, "#trial=" + std::to_string(trial),
                                  {"--screenshot=" + shot, "--window-size=" + std::to_string(std::max(width, 480)) +
                                                               "," + std::to_string(height + 160)});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::string figure = (folder / ("figure" + std::to_string(trial) + ".png")).string();
    write_figures({.files = {{figure, FigureFormat::kPng, {{static_cast<std::size_t>(trial - 1)}}}},
                   .trial_scene = [&](std::size_t i) -> const Scene& { return plotter->finished_trial_scene(static_cast<int>(i)); },
                   .dpi = 72});
    const GreyPicture screen = read_png(shot);
    const GreyPicture expected = read_png(figure);
    ASSERT_EQ(expected.width, width);
    ASSERT_GE(screen.width, width);
    ASSERT_GE(screen.height, height);
    const int left = static_cast<int>(data["plot"][0]);
    const int top = static_cast<int>(data["plot"][1]);
    const int right = static_cast<int>(data["plot"][2]);
    const int bottom = static_cast<int>(data["plot"][3]);
    EXPECT_LT(unmatched_share(expected, screen, left, top, right, bottom), 0.01);
    EXPECT_LT(unmatched_share(screen, expected, left, top, right, bottom), 0.01);
  }
  // The other trial's picture is told apart.
  const GreyPicture first = read_png((folder / "trial1.png").string());
  const GreyPicture second = read_png((folder / "trial2.png").string());
  EXPECT_GT(unmatched_share(first, second, static_cast<int>(data["plot"][0]), static_cast<int>(data["plot"][1]),
                            static_cast<int>(data["plot"][2]), static_cast<int>(data["plot"][3])),
            0.2);
}

// A spiral written in two strokes with hover samples between them.
TrialPoints spiral_with_hover() {
  TrialPoints points;
  for (int k = 0; k < 60; ++k) {
    const double angle = 0.3 * k;
    const double radius = 10 + 2 * k;
    const bool hovering = k >= 18 && k < 26;
    const double t = k * 0.05;
    points.push_back({radius * std::cos(angle), radius * std::sin(angle), hovering ? 0.0 : 30.0 + k * 3, t});
  }
  return points;
}

// With the in-air layer and dots coloured by speed, the finished picture is the figure's: the
// ink and the hover dots where the figure has them.
TEST_F(ReplayPageInBrowser, ResearchViewTrialAddressMatchesTheFigure) {
  const MovieSettings settings{
      .point_size = 16, .in_air = true, .color_by = ColorBy::kSpeed, .colormap = Colormap::kViridis};
  QuietPlotter plotter({spiral_with_hover()}, page.string(), settings);
  plotter.plot();
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  ASSERT_GT(data["trials"][0]["research"]["air"]["count"], 0);
  const int width = data["width"];
  const int height = data["height"];
  const std::string shot = (folder / "trial.png").string();
  const BrowserRun run = replay_test::run_chromium(
      folder.path(), page, "#trial=1",
      {"--screenshot=" + shot, "--window-size=" + std::to_string(std::max(width, 480)) + "," + std::to_string(height + 160)});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string figure = (folder / "figure.png").string();
  write_figures({.files = {{figure, FigureFormat::kPng, {{0}}}},
                 .trial_scene = [&](std::size_t i) -> const Scene& { return plotter.finished_trial_scene(static_cast<int>(i)); },
                 .dpi = 72});
  const GreyPicture screen = read_png(shot);
  const GreyPicture expected = read_png(figure);
  ASSERT_EQ(expected.width, width);
  ASSERT_GE(screen.width, width);
  ASSERT_GE(screen.height, height);
  const int left = static_cast<int>(data["plot"][0]);
  const int top = static_cast<int>(data["plot"][1]);
  const int right = static_cast<int>(data["plot"][2]);
  const int bottom = static_cast<int>(data["plot"][3]);
  // Every mark counts: colours and sky-blue in-air marks are lighter than grey ink.
  EXPECT_LT(unmatched_share(expected, screen, left, top, right, bottom, 230), 0.01);
  EXPECT_LT(unmatched_share(screen, expected, left, top, right, bottom, 230), 0.01);
  // The colours are the figure's: the darkest (slowest) dots agree too.
  EXPECT_LT(unmatched_share(expected, screen, left, top, right, bottom, 100), 0.02);
}

TEST_F(ReplayPageInBrowser, OpensWithoutErrorsAndPlaysOn) {
  make_page({"first", "second"});
  const BrowserRun run = replay_test::run_chromium(folder.path(), page, "", {"--dump-dom", "--virtual-time-budget=1500"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  expect_no_errors(run);
  const std::smatch seconds = [&] {
    std::smatch match;
    std::regex_search(run.out, match, std::regex("data-seconds=\"([0-9.e-]+)\""));
    return match;
  }();
  ASSERT_FALSE(seconds.empty()) << run.out;
  EXPECT_GT(std::stod(seconds[1].str()), 0.0);
  EXPECT_THAT(element_text(run.out, "play"), "Pause");
}

TEST_F(ReplayPageInBrowser, TimeAddressOpensPausedThere) {
  make_page({"first", "second"});
  // 0.41 s into the second trial's drawing: its samples at 0, 0.08, ... 0.40 s are shown.
  const double draw_start = replay_test::page_data(replay_test::read_text(page))["trials"][1]["draw_start"];
  const std::string time = std::to_string(draw_start + 0.41);
  const BrowserRun run =
      replay_test::run_chromium(folder.path(), page, "#t=" + time, {"--dump-dom", "--virtual-time-budget=1000"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  expect_no_errors(run);
  EXPECT_EQ(element_text(run.out, "trial-number"), "Trial 2 of 2, sample 6 of 40");
  EXPECT_EQ(element_text(run.out, "title"), "second");
  EXPECT_EQ(element_text(run.out, "play"), "Play");
  std::smatch seconds;
  ASSERT_TRUE(std::regex_search(run.out, seconds, std::regex("data-seconds=\"([0-9.e-]+)\"")));
  EXPECT_NEAR(std::stod(seconds[1].str()), draw_start + 0.41, 1e-6);
}

TEST_F(ReplayPageInBrowser, TitleMadeOfMarkupStaysText) {
  make_page({"</script><b>x</b>", "<img src=x onerror=\"document.body.dataset.hacked=1\">"});
  for (const char* address : {"#trial=1", "#trial=2"}) {
    const BrowserRun run =
        replay_test::run_chromium(folder.path(), page, address, {"--dump-dom", "--virtual-time-budget=500"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    expect_no_errors(run);
    EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("<b>")));
    EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("<img")));
    EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("data-hacked")));
    if (std::string(address) == "#trial=1")
      EXPECT_EQ(element_text(run.out, "title"), "&lt;/script&gt;&lt;b&gt;x&lt;/b&gt;");
  }
}

}  // namespace
}  // namespace vovirido
