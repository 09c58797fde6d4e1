// The replay page in headless Chromium (skipped where it is not installed), with no network:
// it opens without errors, shows a trial's finished picture with its dots where the figure
// has them, plays on, and shows a title made of markup as text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/paint/comparison_frames.h"
#include "engine/figure/figure_writer.h"
#include "engine/video/frame_conversion.h"
#include "engine/api/engine_runs.h"
#include "engine/look/look.h"
#include "engine/paint/overlay_picture.h"
#include "engine/paint/png_image.h"
#include "engine/paint/trial_pictures.h"
#include "prepared_fixture.h"
#include "replay_page_reading.h"
#include "stimulus_sheet.h"

namespace vovirido {
namespace {

using replay_test::BrowserRun;
using replay_test::TestFolder;

// The replay page of some trials, written as a movie run writes it, and the trials prepared as
// the run prepares them, with their finished pictures, to check the page against.
class PageWriting {
 public:
  PageWriting(std::vector<TrialSource> trials, const std::string& page, MovieSettings settings)
      : prepared_(trials, settings, page), trials_(std::move(trials)), page_(page), asked_(std::move(settings)) {}
  void write() {
    RunObserver quiet;
    run_movie({{trials_, asked_}, page_}, quiet);
  }
  const PreparedTrials& prepared_trials() const { return prepared_.trials; }
  const MovieSettings& settings() const { return prepared_.settings; }
  // Trial `trial` finished, as its hold shows it.
  const Scene& finished_scene(int trial) { return pictures_.finished_scene(trial); }

 private:
  PreparedFixture prepared_;
  TrialPictures pictures_{prepared_.trials, prepared_.settings};
  std::vector<TrialSource> trials_;
  std::string page_;
  MovieSettings asked_;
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

// A picture in grey, 0 black .. 255 white, and in colour, row after row.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;
  std::vector<std::array<int, 3>> colours;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const std::array<int, 3>& colour(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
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
        const std::array<int, 3> colour{static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
                                        static_cast<int>(pixel & 255)};
        picture.colours.push_back(colour);
        picture.pixels.push_back((colour[0] + colour[1] + colour[2]) / 3);
      }
    }
  }
  cairo_surface_destroy(surface);
  return picture;
}

GreyPicture picture_of(const RgbImage& image) {
  GreyPicture picture{.width = image.width, .height = image.height};
  for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
    const std::array<int, 3> colour{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    picture.colours.push_back(colour);
    picture.pixels.push_back((colour[0] + colour[1] + colour[2]) / 3);
  }
  return picture;
}

bool near_colour(const std::array<int, 3>& colour, int red, int green, int blue, int tolerance = 10) {
  return std::abs(colour[0] - red) <= tolerance && std::abs(colour[1] - green) <= tolerance &&
         std::abs(colour[2] - blue) <= tolerance;
}

// Share of the pixels of `a` inside the box that are `marked` with no marked pixel of `b`
// within one pixel.
using PixelTest = std::function<bool(const GreyPicture&, int, int)>;
double unmatched_share_of(const GreyPicture& a, const GreyPicture& b, int left, int top, int right, int bottom,
                          const PixelTest& marked, int fewest = 100) {
  const auto& dark = marked;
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
  EXPECT_GT(count, fewest) << "the picture should have marks";
  return count ? static_cast<double>(unmatched) / count : 1;
}

// The same for dark pixels: darker than `darkest`.
double unmatched_share(const GreyPicture& a, const GreyPicture& b, int left, int top, int right, int bottom,
                       int darkest = 128) {
  return unmatched_share_of(a, b, left, top, right, bottom,
                            [darkest](const GreyPicture& p, int x, int y) { return p.at(x, y) < darkest; });
}

std::string element_text(const std::string& dom, const std::string& id) {
  const std::regex element("<[a-z]+ id=\"" + id + "\"[^>]*>([^<]*)<");
  std::smatch match;
  return std::regex_search(dom, match, element) ? match[1].str() : "(no element " + id + ")";
}

// A window as wide as the frame and tall enough for it, its strip of `strip_rows` and the
// controls: the page fits the picture to the window, so there it is drawn at the frame's size.
std::string frame_window(int width, int height, int strip_rows = 0) {
  return "--window-size=" + std::to_string(width) + "," + std::to_string(height + strip_rows + 160);
}

class ReplayPageInBrowser : public testing::Test {
 protected:
  void SetUp() override {
    if (replay_test::chromium_path().empty()) GTEST_SKIP() << "Chromium is not installed";
  }
  // Writes the page of the spiral trials; gives its plotter.
  std::unique_ptr<PageWriting> make_page(std::vector<std::string> titles) {
    auto plotter = std::make_unique<PageWriting>(
        spiral_trials(), page.string(), MovieSettings{.titles = std::move(titles), .point_size = 16});
    plotter->write();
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
  std::unique_ptr<PageWriting> plotter = make_page({"first", "second"});
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  const int width = data["width"];
  const int height = data["height"];
  for (int trial : {1, 2}) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::string shot = (folder / ("trial" + std::to_string(trial) + ".png")).string();
    const BrowserRun run =
        replay_test::run_chromium(folder.path(), page, "#trial=" + std::to_string(trial),
                                  {"--screenshot=" + shot, frame_window(width, height)});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::string figure = (folder / ("figure" + std::to_string(trial) + ".png")).string();
    write_figures({.files = {{figure, FigureFormat::kPng, {{static_cast<std::size_t>(trial - 1)}}}},
                   .trial_scene = [&](std::size_t i) -> const Scene& { return plotter->finished_scene(static_cast<int>(i)); },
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

// The finished picture of the page's first trial (#trial=1) and the figure of that trial.
struct PageAndFigure {
  GreyPicture screen, figure;
  nlohmann::json data;
  int left = 0, top = 0, right = 0, bottom = 0;  // the plot area
};
PageAndFigure finished_page_and_figure(const TestFolder& folder, const std::filesystem::path& page,
                                       const MovieSettings& settings, TrialSource trial = spiral_with_hover()) {
  PageWriting plotter({std::move(trial)}, page.string(), settings);
  plotter.write();
  PageAndFigure out;
  out.data = replay_test::page_data(replay_test::read_text(page));
  const int width = out.data["width"];
  const int height = out.data["height"];
  const std::string shot = (folder / "trial.png").string();
  const BrowserRun run =
      replay_test::run_chromium(folder.path(), page, "#trial=1", {"--screenshot=" + shot, frame_window(width, height)});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const std::string figure = (folder / "figure.png").string();
  write_figures({.files = {{figure, FigureFormat::kPng, {{0}}}},
                 .trial_scene = [&](std::size_t i) -> const Scene& { return plotter.finished_scene(static_cast<int>(i)); },
                 .dpi = 72});
  out.screen = read_png(shot);
  out.figure = read_png(figure);
  EXPECT_EQ(out.figure.width, width);
  EXPECT_GE(out.screen.width, width);
  EXPECT_GE(out.screen.height, height);
  out.left = static_cast<int>(out.data["plot"][0]);
  out.top = static_cast<int>(out.data["plot"][1]);
  out.right = static_cast<int>(out.data["plot"][2]);
  out.bottom = static_cast<int>(out.data["plot"][3]);
  return out;
}

// With the in-air layer and dots coloured by speed, the finished picture is the figure's: the
// ink and the hover dots where the figure has them.
TEST_F(ReplayPageInBrowser, ResearchViewTrialAddressMatchesTheFigure) {
  const PageAndFigure p = finished_page_and_figure(
      folder, page, {.point_size = 16, .in_air = true, .color_by = ColorBy::kSpeed, .colormap = Colormap::kViridis});
  ASSERT_GT(p.data["trials"][0]["research"]["air"]["count"], 0);
  // Every mark counts: colours and sky-blue in-air marks are lighter than grey ink.
  EXPECT_LT(unmatched_share(p.figure, p.screen, p.left, p.top, p.right, p.bottom, 230), 0.01);
  EXPECT_LT(unmatched_share(p.screen, p.figure, p.left, p.top, p.right, p.bottom, 230), 0.01);
  // The colours are the figure's: the darkest (slowest) dots agree too.
  EXPECT_LT(unmatched_share(p.figure, p.screen, p.left, p.top, p.right, p.bottom, 100), 0.02);
}

// With --strokes each stroke takes its palette colour and the cut between the two strokes has
// its ink tick, as in the figure.
TEST_F(ReplayPageInBrowser, StrokesAndTheirCutTickMatchTheFigure) {
  // The spiral with its pen state recorded: the hover samples lift the pen between two strokes.
  const std::string trial = (folder / "strokes.csv").string();
  {
    std::ofstream out(trial);
    out << "x,y,pressure,time,on_paper\n";
    for (const Point& p : spiral_with_hover()) out << p.x << ',' << p.y << ',' << p.z << ',' << p.t << ',' << (p.z > 0) << '\n';
  }
  const PageAndFigure p = finished_page_and_figure(folder, page, {.point_size = 16, .strokes = true}, trial);
  const nlohmann::json& ticks = p.data["trials"][0]["research"]["ticks"];
  ASSERT_EQ(ticks["count"], 1);
  EXPECT_LT(unmatched_share(p.figure, p.screen, p.left, p.top, p.right, p.bottom, 230), 0.01);
  EXPECT_LT(unmatched_share(p.screen, p.figure, p.left, p.top, p.right, p.bottom, 230), 0.01);
  // Both ends of the tick reach past the dot, onto the background: dark there in both.
  const double x1 = replay_test::decode_numbers(ticks["x1"], 1)[0], y1 = replay_test::decode_numbers(ticks["y1"], 1)[0];
  const double x2 = replay_test::decode_numbers(ticks["x2"], 1)[0], y2 = replay_test::decode_numbers(ticks["y2"], 1)[0];
  for (const double share : {0.1, 0.9}) {
    const int x = static_cast<int>(std::floor(x1 + share * (x2 - x1)));
    const int y = static_cast<int>(std::floor(y1 + share * (y2 - y1)));
    EXPECT_LT(p.figure.at(x, y), 160) << share;
    EXPECT_LT(p.screen.at(x, y), 160) << share;
  }
}

// With --segments the page draws each segment's ink in its palette colour and the rest in the
// plain shading, as the figure does.
TEST_F(ReplayPageInBrowser, SegmentsInTheirColoursMatchTheFigure) {
  const std::string trial = (folder / "spiral.csv").string();
  const TrialPoints points = spiral_with_hover();
  {
    std::ofstream out(trial);
    out << "x,y,pressure,time,on_paper\n";
    for (const Point& p : points) out << p.x << ',' << p.y << ',' << p.z << ',' << p.t << ',' << (p.z > 0) << '\n';
  }
  const double first = points.front().t, last = points.back().t;
  const std::string segments = (folder / "segments.csv").string();
  std::ofstream(segments) << "file,level,label,start,end\nspiral.csv,part,inner," << first << ','
                          << first + (last - first) / 3 << "\nspiral.csv,part,outer," << first + 2 * (last - first) / 3
                          << ',' << last << '\n';
  const PageAndFigure p =
      finished_page_and_figure(folder, page, {.point_size = 16, .legend = true, .segments = segments}, trial);
  EXPECT_LT(unmatched_share(p.figure, p.screen, p.left, p.top, p.right, p.bottom, 230), 0.01);
  EXPECT_LT(unmatched_share(p.screen, p.figure, p.left, p.top, p.right, p.bottom, 230), 0.01);
  // The plain ink in the middle third is darker than either colour: it matches too.
  EXPECT_LT(unmatched_share(p.figure, p.screen, p.left, p.top, p.right, p.bottom, 100), 0.02);
}

TEST_F(ReplayPageInBrowser, OpensWithoutErrorsAndPlaysOn) {
  make_page({"first", "second"});
  // Under a virtual-time budget headless Chromium draws animation frames at its own pace, often
  // one in the whole budget; without its frame-rate limit every frame of the budget is drawn.
  const BrowserRun run = replay_test::run_chromium(folder.path(), page, "",
                                                   {"--dump-dom", "--virtual-time-budget=1500", "--disable-frame-rate-limit"});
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
    if (std::string(address) == "#trial=1") {
      EXPECT_EQ(element_text(run.out, "title"), "&lt;/script&gt;&lt;b&gt;x&lt;/b&gt;");
    }
  }
}

// With --template spiral the page draws the fitted spiral under the ink as the figure does:
// its thin grey line where the figure has it. Without the option the page has no template.
TEST_F(ReplayPageInBrowser, TemplateSpiralLiesWhereTheFigureHasIt) {
  MovieSettings settings{.point_size = 16};
  settings.reference_template = "spiral";
  PageWriting plotter(spiral_trials(), page.string(), settings);
  plotter.write();
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  ASSERT_GT(data["trials"][1]["template"]["count"], 100);
  const int width = data["width"];
  const int height = data["height"];
  const std::string shot = (folder / "trial.png").string();
  const BrowserRun run =
      replay_test::run_chromium(folder.path(), page, "#trial=2", {"--screenshot=" + shot, frame_window(width, height)});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  TrialPictures pictures(plotter.prepared_trials(), plotter.settings());
  const GreyPicture figure = picture_of(pictures.finished_picture(1));
  const GreyPicture screen = read_png(shot);
  // Every mark that is not background: the dots and the light line between them.
  const int left = data["plot"][0], top = data["plot"][1], right = data["plot"][2], bottom = data["plot"][3];
  EXPECT_LT(unmatched_share(figure, screen, left, top, right, bottom, 245), 0.03);
  EXPECT_LT(unmatched_share(screen, figure, left, top, right, bottom, 245), 0.03);

  settings.reference_template.reset();
  PageWriting(spiral_trials(), page.string(), settings).write();
  const nlohmann::json plain = replay_test::page_data(replay_test::read_text(page));
  EXPECT_FALSE(plain.contains("template"));
  EXPECT_FALSE(plain["trials"][1].contains("template"));
}

// With --background the page draws the stimulus sheet under the ink where the figure has it:
// a red and a blue block of the sheet land on the figure's red and blue pixels.
TEST_F(ReplayPageInBrowser, BackgroundLiesWhereTheFigureHasIt) {
  const std::filesystem::path image = folder / "sheet.png";
  std::ofstream(image, std::ios::binary) << png_bytes(stimulus_test::two_marks_sheet());
  const MovieSettings settings{.background = image.string(), .background_extent = std::array<double, 4>{0, 100, 200, 0}};
  PageWriting plotter({TrialPoints{{20, 20, 80, 0}, {180, 80, 80, 0.1}}}, page.string(), settings);
  plotter.write();
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  const int width = data["width"];
  const int height = data["height"];
  const std::string shot = (folder / "trial.png").string();
  const BrowserRun run = replay_test::run_chromium(
      folder.path(), page, "#trial=1", {"--screenshot=" + shot, "--virtual-time-budget=2000", frame_window(width, height)});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  TrialPictures pictures(plotter.prepared_trials(), plotter.settings());
  const GreyPicture figure = picture_of(pictures.finished_picture(0));
  const GreyPicture screen = read_png(shot);
  const int left = data["plot"][0], top = data["plot"][1], right = data["plot"][2], bottom = data["plot"][3];
  for (const auto& [name, colour] : {std::pair{"red", std::array<int, 3>{255, 0, 0}}, std::pair{"blue", std::array<int, 3>{0, 0, 255}}}) {
    SCOPED_TRACE(name);
    const PixelTest coloured = [colour](const GreyPicture& p, int x, int y) {
      return near_colour(p.colour(x, y), colour[0], colour[1], colour[2], 40);
    };
    EXPECT_LT(unmatched_share_of(figure, screen, left, top, right, bottom, coloured), 0.03);
    EXPECT_LT(unmatched_share_of(screen, figure, left, top, right, bottom, coloured), 0.03);
  }
}

// --- The kinematics strip under the picture.

// A trial file of `seconds` at 50 samples per second: a spiral drawn faster and faster, the
// pen lifted for a tenth of the time after 40 % of it, its pressure rising in waves.
void write_strip_trial(const std::filesystem::path& path, double seconds) {
  std::ofstream csv(path);
  csv << "x,y,pressure,time,on_paper\n";
  const int samples = static_cast<int>(std::lround(seconds * 50));
  for (int k = 0; k <= samples; ++k) {
    const double t = k / 50.0;
    const double angle = 0.5 * t * t + t;
    const double radius = 10 + 6 * t;
    const bool lifted = k > samples * 4 / 10 && k < samples / 2;
    csv << radius * std::cos(angle) << ',' << radius * std::sin(angle) << ',' << (lifted ? 0 : 40 + (k % 25) * 2)
        << ',' << t << ',' << (lifted ? 0 : 1) << '\n';
  }
}

// The strip cursor's Okabe-Ito orange, #E69F00.
bool cursor_orange(const GreyPicture& p, int x, int y) { return near_colour(p.colour(x, y), 0xE6, 0x9F, 0x00); }

// The columns of a row in the cursor's orange.
std::vector<int> orange_columns(const GreyPicture& picture, int row) {
  std::vector<int> columns;
  for (int x = 0; x < picture.width; ++x)
    if (cursor_orange(picture, x, row)) columns.push_back(x);
  return columns;
}

// A copy of the page at `copy` that runs `script` after the player has started.
void copy_with_script(const std::filesystem::path& page, const std::filesystem::path& copy, const std::string& script) {
  std::string html = replay_test::read_text(page);
  html.insert(html.rfind("</body>"), "<script>(function () {\n" + script + "\n})();</script>\n");
  std::ofstream(copy) << html;
}

class ReplayPageStripInBrowser : public ReplayPageInBrowser {
 protected:
  // The page of two trials (3 and 4.5 s) with speed and pressure panels under the picture.
  std::unique_ptr<PageWriting> make_strip_page(MovieSettings settings = {}) {
    write_strip_trial(folder / "first.csv", 3);
    write_strip_trial(folder / "second.csv", 4.5);
    settings.point_size = 16;
    settings.strip = {"speed", "pressure"};
    settings.end_of_dataset_delay = 0.5;
    settings.inter_dataset_delay = 0.4;
    auto plotter = std::make_unique<PageWriting>(
        std::vector<TrialSource>{(folder / "first.csv").string(), (folder / "second.csv").string()}, page.string(),
        settings);
    plotter->write();
    data = replay_test::page_data(replay_test::read_text(page));
    return plotter;
  }
  // Movie seconds of a moment: `share` of trial `trial`'s time axis drawn, or the middle of its
  // "hold" or of the "blank" after it.
  double moment(int trial, const std::string& kind, double share = 0) const {
    const nlohmann::json& t = data["trials"][trial];
    if (kind == "draw") return t["draw_start"].get<double>() + share * t["strip"]["duration"].get<double>() / data["speedup"].get<double>();
    for (const nlohmann::json& segment : data["timeline"])
      if (segment["kind"] == kind && segment["trial"] == trial) return (segment["start"].get<double>() + segment["end"].get<double>()) / 2;
    ADD_FAILURE() << "no " << kind << " segment for trial " << trial;
    return 0;
  }
  // A screenshot of the page at `time`, in a window that shows it at the frame's size.
  GreyPicture screenshot_at(double time, const std::string& name) {
    const std::string shot = (folder / (name + ".png")).string();
    const BrowserRun run = replay_test::run_chromium(folder.path(), page, "#t=" + std::to_string(time),
                                                     {"--screenshot=" + shot, frame_window(width(), height(), strip_rows())});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return read_png(shot);
  }
  int width() const { return data["width"]; }
  int height() const { return data["height"]; }
  int strip_rows() const { return data["strip"]["rows"]; }
  int panel_rows() const { return data["strip"]["panel_rows"]; }
  int left() const { return data["strip"]["left"]; }
  int right() const { return data["strip"]["right"]; }

  nlohmann::json data;
};

// The cursor stands where the time address says: in a trial's drawing at its share of the
// trial's time axis, with the curve solid before it and faint after it; at the axis' end in
// the hold; nowhere, with an empty strip, in the blank between trials.
TEST_F(ReplayPageStripInBrowser, CursorFollowsTheTimeAddress) {
  make_strip_page();
  struct Case {
    const char* name;
    int trial;
    const char* kind;
    double share;  // of the trial's time axis, at the cursor
  };
  const Case cases[] = {{"early in the first trial", 0, "draw", 0.1},
                        {"halfway through the second", 1, "draw", 0.5},
                        {"late in the second", 1, "draw", 0.85},
                        {"the first trial's hold", 0, "hold", 1},
                        {"the blank after the first", 0, "blank", -1}};
  const int panels_end = height() + 2 * panel_rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GreyPicture screen = screenshot_at(moment(c.trial, c.kind, c.share), c.kind + std::to_string(c.trial));
    ASSERT_GE(screen.height, height() + strip_rows());
    const std::vector<int> first_panel = orange_columns(screen, height() + panel_rows() / 2);
    if (c.share < 0) {
      EXPECT_THAT(first_panel, testing::IsEmpty());
      for (int y = height(); y < height() + strip_rows(); ++y)
        for (int x = 0; x < width(); ++x) ASSERT_GT(screen.at(x, y), 250) << x << "," << y - height();
      continue;
    }
    const double expected = c.share >= 1 ? right() - 1 : left() + c.share * (right() - left());
    ASSERT_EQ(first_panel.size(), 1u);
    EXPECT_NEAR(first_panel[0], expected, 1);
    EXPECT_EQ(orange_columns(screen, height() + 3 * panel_rows() / 2), first_panel) << "the second panel";
    const int cursor = first_panel[0];
    // Below the cut ticks and above the axis: ink before the cursor, only faint grey after it.
    int darkest_before = 255, darkest_after = 255;
    for (int y = height() + 5; y < panels_end - 2; ++y) {
      if (y >= height() + panel_rows() - 2 && y < height() + panel_rows() + 5) continue;
      for (int x = left(); x < cursor; ++x) darkest_before = std::min(darkest_before, screen.at(x, y));
      for (int x = cursor + 2; x < right(); ++x) darkest_after = std::min(darkest_after, screen.at(x, y));
    }
    EXPECT_LT(darkest_before, 100);
    if (c.share < 1) {
      EXPECT_GT(darkest_after, 150);
    }
  }
}

// The page's finished strip is the figure's: the curves, the in-air shading and the pause
// bars where the movie's painter puts them (the labels are left out: the fonts differ).
TEST_F(ReplayPageStripInBrowser, FinishedStripIsTheFiguresStrip) {
  MovieSettings settings;
  settings.pauses_ms = 150;
  std::unique_ptr<PageWriting> plotter = make_strip_page(settings);
  ASSERT_GT(data["trials"][1]["strip"]["pauses"]["count"], 0);
  TrialPictures pictures(plotter->prepared_trials(), plotter->settings());
  const GreyPicture figure = picture_of(pictures.finished_picture(1));
  const GreyPicture screen = screenshot_at(moment(1, "hold"), "hold");
  ASSERT_EQ(figure.height, height() + strip_rows());
  ASSERT_GE(screen.height, figure.height);
  const int top = height(), bottom = height() + 2 * panel_rows();
  // The shade's own grey (230): the curves' edges pass through others.
  const auto shaded = [](const GreyPicture& p, int x, int y) { return near_colour(p.colour(x, y), 230, 230, 230, 1); };
  const auto vermillion = [](const GreyPicture& p, int x, int y) { return near_colour(p.colour(x, y), 213, 94, 0, 30); };
  for (const auto& [what, marked] : {std::pair<const char*, PixelTest>{"curves", [](const GreyPicture& p, int x, int y) {
                                       return p.at(x, y) < 128 && !cursor_orange(p, x, y);
                                     }},
                                     {"in-air shading", shaded},
                                     {"pause bars", vermillion}}) {
    SCOPED_TRACE(what);
    EXPECT_LT(unmatched_share_of(figure, screen, left(), top, right() - 1, bottom, marked, 20), 0.02);
    EXPECT_LT(unmatched_share_of(screen, figure, left(), top, right() - 1, bottom, marked, 20), 0.02);
  }
  // And the trial's other strip is told apart.
  const GreyPicture other = picture_of(pictures.finished_picture(0));
  EXPECT_GT(unmatched_share(other, screen, left(), top, right() - 1, bottom), 0.2);
}

// Pressing on the strip goes to that moment of the trial it shows, dragging follows the
// pointer, and after the release the pointer moves nothing. The page plays the gestures
// itself, as pointer events at shares of the strip's time axis.
TEST_F(ReplayPageStripInBrowser, PressingAndDraggingOnTheStripSeeks) {
  make_strip_page();
  const double start = moment(1, "draw", 0.05);
  struct Case {
    const char* name;
    const char* gesture;
    double share;  // where the page should be, of the second trial's time axis
  };
  const Case cases[] = {{"a click", "send('pointerdown', 0.3); send('pointerup', 0.3);", 0.3},
                        {"a drag", "send('pointerdown', 0.2); send('pointermove', 0.45); send('pointermove', 0.7);", 0.7},
                        {"a drag past the end", "send('pointerdown', 0.5); send('pointermove', 1.4);", 1},
                        {"a drag released", "send('pointerdown', 0.2); send('pointerup', 0.2); send('pointermove', 0.8);", 0.2},
                        {"a move without a press", "send('pointermove', 0.6);", 0.05}};
  const nlohmann::json& trial = data["trials"][1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string player =
        "  const strip = document.getElementById('strip');\n"
        "  const box = strip.getBoundingClientRect();\n"
        "  const send = (type, share) => strip.dispatchEvent(new PointerEvent(type, {pointerId: 7, bubbles: true,\n"
        "      clientX: box.left + (" + std::to_string(left()) + " + share * " + std::to_string(right() - left()) +
        ") / " + std::to_string(width()) + " * box.width, clientY: box.top + 5}));\n" +
        c.gesture;
    const std::filesystem::path played = folder / "played.html";
    copy_with_script(page, played, player);
    const BrowserRun run = replay_test::run_chromium(folder.path(), played, "#t=" + std::to_string(start),
                                                     {"--dump-dom", frame_window(width(), height(), strip_rows())});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    expect_no_errors(run);
    std::smatch seconds;
    ASSERT_TRUE(std::regex_search(run.out, seconds, std::regex("data-seconds=\"([0-9.e-]+)\"")));
    const double expected = c.share >= 1 ? trial["last_draw_frame"].get<double>() : moment(1, "draw", c.share);
    EXPECT_NEAR(std::stod(seconds[1].str()), expected, 0.01);
    EXPECT_THAT(element_text(run.out, "trial-number"), testing::StartsWith("Trial 2 of 2"));
    EXPECT_EQ(element_text(run.out, "play"), "Play");
  }
}

// The picture fills the window's width, or the height the controls leave, keeping its
// proportions, with a canvas pixel for each screen pixel; the strip has the picture's width.
// (Headless Chromium's window for --dump-dom is not --window-size: the page reports its own.)
TEST_F(ReplayPageStripInBrowser, PictureFitsTheWindowAtTheScreensPixelRatio) {
  struct Case {
    const char* name;
    bool strip;
    int window_width, window_height;
    double pixel_ratio;
    bool fills_width;
  };
  const Case cases[] = {{"a wide and tall window", false, 900, 1600, 1, true},
                        {"a screen of two pixels a point", false, 900, 1600, 2, true},
                        {"a low window", false, 900, 500, 1, false},
                        {"a tall window, with the strip", true, 1000, 2000, 2, true},
                        {"a low window, with the strip", true, 1200, 700, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.strip) {
      make_strip_page();
    } else {
      make_page({"first", "second"});
      data = replay_test::page_data(replay_test::read_text(page));
    }
    const std::filesystem::path measured = folder / "measured.html";
    // The window is measured whenever the page fits itself anew: a busy machine may resize the
    // window or wrap the controls after the page has loaded. Every frame of the virtual time is
    // drawn, so the page's own resize observers have run when the page is read.
    copy_with_script(page, measured,
                     "const controls = document.getElementById('controls');\n"
                     "const measure = () => { document.body.dataset.window = [document.documentElement.clientWidth,\n"
                     "                        innerHeight, controls.offsetHeight].join(' '); };\n"
                     "measure();\n"
                     "window.addEventListener('resize', measure);\n"
                     "if (window.ResizeObserver) new ResizeObserver(measure).observe(controls);");
    const BrowserRun run = replay_test::run_chromium(
        folder.path(), measured, "#t=0",
        {"--dump-dom", "--virtual-time-budget=1000", "--disable-frame-rate-limit",
         "--window-size=" + std::to_string(c.window_width) + "," + std::to_string(c.window_height),
         "--force-device-scale-factor=" + std::to_string(c.pixel_ratio)});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    expect_no_errors(run);
    std::smatch window;
    ASSERT_TRUE(std::regex_search(run.out, window, std::regex("data-window=\"([0-9]+) ([0-9]+) ([0-9]+)\""))) << run.out;
    const double window_width = std::stod(window[1]), window_height = std::stod(window[2]);
    const double controls_height = std::stod(window[3]);
    const auto canvas = [&](const std::string& id) {
      std::smatch m;
      const std::regex element("<canvas id=\"" + id +
                               "\" width=\"([0-9]+)\" height=\"([0-9]+)\"[^>]*style=\"width: ([0-9.]+)px; height: ([0-9.]+)px;");
      EXPECT_TRUE(std::regex_search(run.out, m, element)) << id << " in " << run.out;
      return m.empty() ? std::array<double, 4>{} : std::array<double, 4>{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    };
    const auto [pixels_across, pixels_down, css_width, css_height] = canvas("picture");
    EXPECT_NEAR(css_height / css_width, static_cast<double>(height()) / width(), 1.5 / css_width);
    EXPECT_NEAR(pixels_across, css_width * c.pixel_ratio, 0.5);
    EXPECT_NEAR(pixels_down, css_height * c.pixel_ratio, 0.5);
    double strip_height = 0;
    if (c.strip) {
      const auto [strip_across, strip_down, strip_css_width, strip_css_height] = canvas("strip");
      EXPECT_EQ(strip_css_width, css_width);
      EXPECT_EQ(strip_across, pixels_across);
      EXPECT_NEAR(strip_css_height, strip_rows() * css_width / width(), 1);
      strip_height = strip_css_height;
    } else {
      EXPECT_THAT(run.out, testing::HasSubstr("<canvas id=\"strip\" width=\"2\" height=\"2\" hidden=\"\">"));
    }
    if (c.fills_width) {
      EXPECT_EQ(css_width, window_width);
      EXPECT_LE(css_height + strip_height + controls_height, window_height);
    } else {
      EXPECT_LT(css_width, window_width - 10);
      EXPECT_NEAR(css_height + strip_height + controls_height, window_height, 1.5);
    }
  }
}

// --- Trials compared side by side or overlaid.

// Three spirals of 1.6, 2.4 and 3.2 seconds, the pen lifted for a few samples in each, so
// that a group's trials end apart.
std::vector<TrialSource> compared_trials() {
  std::vector<TrialSource> trials;
  for (int trial = 0; trial < 3; ++trial) {
    TrialPoints points;
    for (int k = 0; k <= 20 + 10 * trial; ++k) {
      const double angle = 0.3 * k + trial;
      const double radius = 8 + 2.5 * k;
      const bool hovering = k >= 10 && k < 13;
      points.push_back({radius * std::cos(angle), radius * std::sin(angle), hovering ? 0.0 : 50.0 + k, k * 0.08});
    }
    trials.emplace_back(std::move(points));
  }
  return trials;
}

// At any moment, named by its frame, the page of compared trials shows what the comparison
// movie's frame shows: every cell's (or overlaid layer's) dots, marks, template, stimulus
// sheet and strip where the frame has them. The moments are a group's hold (opened by its
// trial's address) and frames in the drawing (opened by their time): all cells move together.
TEST_F(ReplayPageInBrowser, ComparedTrialsShowTheComparisonMoviesFrame) {
  const std::filesystem::path image = folder / "sheet.png";
  std::ofstream(image, std::ios::binary) << png_bytes(stimulus_test::two_marks_sheet());
  const auto with = [](std::function<void(MovieSettings&)> change) {
    MovieSettings settings{.titles = std::vector<std::string>{"first", "second", "third"}, .point_size = 16};
    change(settings);
    return settings;
  };
  struct Case {
    const char* name;
    MovieSettings settings;
    int group;
    double share;          // of the group's drawing; 1: its hold
    const char* address;   // opens the page there instead of its time
  };
  const Case cases[] = {
      {"side by side at the hold, in-air and template", with([](MovieSettings& s) {
         s.side_by_side = "3";
         s.in_air = true;
         s.reference_template = "spiral";
       }), 0, 1, "#trial=2"},
      {"two groups, the second's hold with an empty cell", with([](MovieSettings& s) { s.side_by_side = "2x1"; }), 1, 1,
       "#trial=3"},
      {"aligned at the end, in the drawing", with([](MovieSettings& s) {
         s.side_by_side = "3";
         s.align = "end";
         s.pen_tip = true;
       }), 0, 0.6, nullptr},
      {"normalised time on the stimulus sheet, in the drawing", with([&image](MovieSettings& s) {
         s.side_by_side = "3";
         s.comparison_time = "normalised";
         s.background = image.string();
         // The sheet's own edges lie outside the plot areas: browsers and Cairo fade an image's border apart.
         s.background_extent = std::array<double, 4>{-130, 130, 130, -130};
       }), 0, 0.45, nullptr},
      {"a strip under each cell, in the drawing", with([](MovieSettings& s) {
         s.side_by_side = "3";
         s.strip = {"speed"};
       }), 0, 0.5, nullptr},
      {"overlaid at the hold", with([](MovieSettings& s) { s.overlay = true; }), 0, 1, "#trial=1"},
      {"overlaid at first samples, in-air and clock, in the drawing", with([](MovieSettings& s) {
         s.overlay = true;
         s.overlay_align = "start";
         s.in_air = true;
         s.clock = true;
       }), 0, 0.7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageWriting plotter(compared_trials(), page.string(), c.settings);
    plotter.write();
    const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
    ASSERT_TRUE(data.contains("comparison"));
    const double fps = data["fps"];
    // The frame of the moment, from the page's own timeline.
    long long frame = -1;
    for (const nlohmann::json& segment : data["timeline"]) {
      if (segment["trial"] != c.group) continue;
      const double start = segment["start"], end = segment["end"];
      if (c.share >= 1 && segment["kind"] == "hold") frame = std::llround(start * fps);
      if (c.share < 1 && segment["kind"] == "draw")
        frame = std::llround(start * fps) + static_cast<long long>(c.share * (end - start) * fps);
    }
    ASSERT_GE(frame, 0);
    ComparisonFrames frames(plotter.prepared_trials(), plotter.settings());
    const GreyPicture expected = picture_of(picture_to_rgb(frames.paint(frame)));
    const int width = data["width"], height = data["height"];
    ASSERT_EQ(expected.width, width);
    ASSERT_EQ(expected.height, height);
    const std::string shot = (folder / "compared.png").string();
    const std::string address = c.address ? c.address : "#t=" + std::to_string(static_cast<double>(frame) / fps);
    const BrowserRun run = replay_test::run_chromium(
        folder.path(), page, address, {"--screenshot=" + shot, "--virtual-time-budget=2000", frame_window(width, height)});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const GreyPicture screen = read_png(shot);
    ASSERT_GE(screen.width, width);
    ASSERT_GE(screen.height, height);
    // Each trial of the group in its cell's plot area (and strip, without its labels).
    const nlohmann::json& group = data["comparison"]["groups"][c.group];
    for (const nlohmann::json& trial : group["trials"]) {
      SCOPED_TRACE("trial " + std::to_string(trial.get<int>()));
      const nlohmann::json& cell = data["trials"][trial.get<int>()]["cell"];
      const int left = cell["left"], top = cell["top"];
      const int plot_left = left + data["plot"][0].get<int>(), plot_top = top + data["plot"][1].get<int>();
      const int plot_right = left + data["plot"][2].get<int>(), plot_bottom = top + data["plot"][3].get<int>();
      EXPECT_LT(unmatched_share(expected, screen, plot_left, plot_top, plot_right, plot_bottom, 230), 0.02);
      EXPECT_LT(unmatched_share(screen, expected, plot_left, plot_top, plot_right, plot_bottom, 230), 0.02);
      if (data.contains("strip")) {
        const int strip_top = top + data["comparison"]["cell_height"].get<int>();
        const int strip_left = left + data["strip"]["left"].get<int>(), strip_right = left + data["strip"]["right"].get<int>();
        const int panels_bottom = strip_top + data["strip"]["panel_rows"].get<int>();
        const auto curves = [](const GreyPicture& p, int x, int y) { return p.at(x, y) < 128 && !cursor_orange(p, x, y); };
        EXPECT_LT(unmatched_share_of(expected, screen, strip_left, strip_top, strip_right, panels_bottom, curves, 20), 0.03);
        EXPECT_LT(unmatched_share_of(screen, expected, strip_left, strip_top, strip_right, panels_bottom, curves, 20), 0.03);
        // The cell's cursor where the frame has it.
        const auto cursor_of = [&](const GreyPicture& picture) {
          std::vector<int> columns;
          for (int x : orange_columns(picture, strip_top + data["strip"]["panel_rows"].get<int>() / 2))
            if (x >= strip_left && x < strip_right) columns.push_back(x);
          return columns;
        };
        const std::vector<int> cursor = cursor_of(expected);
        ASSERT_EQ(cursor.size(), 1u);
        EXPECT_THAT(cursor_of(screen), testing::ElementsAre(testing::AllOf(testing::Ge(cursor[0] - 1), testing::Le(cursor[0] + 1))));
      }
      if (c.settings.overlay) break;  // one plot area for all
    }
    // Overlaid, each trial keeps its palette colour: where the frame has a trial's colour alone,
    // the page has it too, and the other way round.
    // The legend beside the plot area is looked at too: its swatches are each colour unmixed.
    if (c.settings.overlay && !c.settings.in_air) {
      const int left = data["plot"][0], top = data["plot"][1], right = data["width"], bottom = data["plot"][3];
      for (std::size_t k = 0; k < group["trials"].size(); ++k) {
        SCOPED_TRACE("colour " + std::to_string(k));
        const Rgb& colour = overlay_colour(k);
        const PixelTest coloured = [&colour](const GreyPicture& p, int x, int y) {
          return near_colour(p.colour(x, y), static_cast<int>(std::lround(colour[0] * 255)),
                             static_cast<int>(std::lround(colour[1] * 255)), static_cast<int>(std::lround(colour[2] * 255)), 40);
        };
        EXPECT_LT(unmatched_share_of(expected, screen, left, top, right, bottom, coloured, 20), 0.03);
        EXPECT_LT(unmatched_share_of(screen, expected, left, top, right, bottom, coloured, 20), 0.03);
      }
    }
  }
}

// Overlaid, each trial's in-air marks take their own tint of its ink on the page as in the
// movie. Large marks, so that their insides outnumber the ink's edges, which pass through
// the same colours.
TEST_F(ReplayPageInBrowser, OverlaidInAirMarksKeepTheirTrialsTint) {
  MovieSettings settings{.point_size = 300};
  settings.overlay = true;
  settings.in_air = true;
  PageWriting plotter(compared_trials(), page.string(), settings);
  plotter.write();
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  long long hold = -1;
  for (const nlohmann::json& segment : data["timeline"])
    if (segment["kind"] == "hold" && hold < 0) hold = std::llround(segment["start"].get<double>() * data["fps"].get<double>());
  ComparisonFrames frames(plotter.prepared_trials(), plotter.settings());
  const GreyPicture expected = picture_of(picture_to_rgb(frames.paint(hold)));
  const int width = data["width"], height = data["height"];
  const std::string shot = (folder / "tints.png").string();
  const BrowserRun run = replay_test::run_chromium(
      folder.path(), page, "#trial=1", {"--screenshot=" + shot, "--virtual-time-budget=2000", frame_window(width, height)});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const GreyPicture screen = read_png(shot);
  const int left = data["plot"][0], top = data["plot"][1], right = data["plot"][2], bottom = data["plot"][3];
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE("trial " + std::to_string(k));
    const Rgb tint = *parse_hex_colour(overlay_in_air_colour(k, false));
    const auto tinted = [&tint](const GreyPicture& p, int x, int y, int tolerance) {
      return near_colour(p.colour(x, y), static_cast<int>(std::lround(tint[0] * 255)),
                         static_cast<int>(std::lround(tint[1] * 255)), static_cast<int>(std::lround(tint[2] * 255)), tolerance);
    };
    // Inside a mark the pixel and its four neighbours have the tint; an ink dot's edge, whose
    // blend passes through it, does not stay on it.
    int inside = 0, matched = 0;
    for (int y = top + 1; y + 1 < bottom; ++y) {
      for (int x = left + 1; x + 1 < right; ++x) {
        if (!tinted(expected, x, y, 4) || !tinted(expected, x - 1, y, 4) || !tinted(expected, x + 1, y, 4) ||
            !tinted(expected, x, y - 1, 4) || !tinted(expected, x, y + 1, 4))
          continue;
        ++inside;
        matched += tinted(screen, x, y, 12);
      }
    }
    EXPECT_GT(inside, 50);
    EXPECT_GT(matched, inside * 95 / 100);
  }
}

// The line under the picture names the group's trials as the picture does: side by side by
// their titles, overlaid by the legend's names (the layers carry no titles of their own).
TEST_F(ReplayPageInBrowser, ComparedTrialsAreNamedAsThePictureNamesThem) {
  const std::vector<std::string> titles = {"first", "second", "third"};
  struct Case {
    const char* name;
    bool overlay;
  };
  for (const Case& c : {Case{"side by side", false}, Case{"overlaid", true}}) {
    SCOPED_TRACE(c.name);
    MovieSettings settings{.titles = titles, .point_size = 16};
    if (c.overlay) settings.overlay = true;
    else settings.side_by_side = "3";
    PageWriting(compared_trials(), page.string(), settings).write();
    const BrowserRun run =
        replay_test::run_chromium(folder.path(), page, "#trial=1", {"--dump-dom", "--virtual-time-budget=500"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    expect_no_errors(run);
    EXPECT_EQ(element_text(run.out, "title"), "first | second | third");
  }
}

// The keys and a cell's strip move every cell of the group together: a sample step moves each
// trial by at most one sample (and one by exactly one), Page Down goes to the next group, and
// pressing the second cell's strip goes to that moment of its trial.
TEST_F(ReplayPageInBrowser, KeysAndACellsStripMoveTheWholeGroup) {
  MovieSettings settings{.point_size = 16};
  settings.side_by_side = "2x1";
  settings.strip = {"speed"};
  PageWriting(compared_trials(), page.string(), settings).write();
  const nlohmann::json data = replay_test::page_data(replay_test::read_text(page));
  const nlohmann::json& second = data["trials"][1];
  const double start = data["trials"][0]["draw_start"].get<double>() + 0.5;
  const int strip_top = data["comparison"]["cell_height"];
  const double strip_left = second["cell"]["left"].get<double>() + data["strip"]["left"].get<double>();
  const double strip_width = data["strip"]["right"].get<double>() - data["strip"]["left"].get<double>();
  const double second_share = second["draw_start"].get<double>() +
                              0.5 * second["strip"]["duration"].get<double>() / second["cell"]["pace"].get<double>();
  struct Case {
    const char* name;
    const char* action;
    int step;        // the samples each trial moves by, or 0: to `seconds`
    double seconds;
  };
  const std::string press = "const c = document.getElementById('picture'), box = c.getBoundingClientRect();\n"
                            "const x = box.left + (" + std::to_string(strip_left) + " + 0.5 * " + std::to_string(strip_width) + ") / " +
                            std::to_string(data["width"].get<int>()) + " * box.width;\n"
                            "const y = box.top + " + std::to_string(strip_top + 5) + " / " + std::to_string(data["height"].get<int>()) +
                            " * box.height;\n"
                            "c.dispatchEvent(new PointerEvent('pointerdown', {pointerId: 3, bubbles: true, clientX: x, clientY: y}));";
  const Case cases[] = {{"a step forward", "key('ArrowRight');", 1, 0},
                        {"a step back", "key('ArrowLeft');", -1, 0},
                        {"the next group", "key('PageDown');", 0, data["trials"][2]["draw_start"].get<double>()},
                        {"a press on the second cell's strip", press.c_str(), 0, second_share}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path played = folder / "played.html";
    copy_with_script(page, played,
                     "const key = (name) => document.dispatchEvent(new KeyboardEvent('keydown', {key: name, bubbles: true}));\n"
                     "document.body.dataset.before = document.getElementById('trial-number').textContent;\n" +
                         std::string(c.action));
    const BrowserRun run = replay_test::run_chromium(folder.path(), played, "#t=" + std::to_string(start),
                                                     {"--dump-dom", frame_window(data["width"], data["height"])});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    expect_no_errors(run);
    std::smatch seconds, before;
    ASSERT_TRUE(std::regex_search(run.out, seconds, std::regex("data-seconds=\"([0-9.e-]+)\"")));
    ASSERT_TRUE(std::regex_search(run.out, before, std::regex("data-before=\"([^\"]*)\"")));
    const std::string after = element_text(run.out, "trial-number");
    if (c.step == 0) {
      EXPECT_NEAR(std::stod(seconds[1].str()), c.seconds, 0.01) << after;
      continue;
    }
    // "Trials 1-2 of 3, samples 7 of 21, 7 of 31": each trial's count.
    const auto counts = [](const std::string& text) {
      std::vector<int> out;
      const std::regex sample("([0-9]+) of [0-9]+");
      for (auto it = std::sregex_iterator(text.begin() + static_cast<long>(text.find("samples")), text.end(), sample);
           it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi((*it)[1].str()));
      return out;
    };
    const std::vector<int> was = counts(before[1].str()), is = counts(after);
    ASSERT_EQ(was.size(), 2u) << before[1].str();
    ASSERT_EQ(is.size(), 2u) << after;
    int moved = 0;
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_TRUE(is[k] - was[k] == 0 || is[k] - was[k] == c.step) << was[k] << " to " << is[k];
      moved += is[k] != was[k];
    }
    EXPECT_GE(moved, 1);
    EXPECT_EQ(element_text(run.out, "play"), "Play");
  }
}

}  // namespace
}  // namespace vovirido
