// Figures of finished trials: the pixels of PNG figures against the movie's own hold frames,
// pages and sizes of PDF figures, vector content of SVG figures, the record each file
// carries, and how a request becomes files.
#include "engine/figure/figure_writer.h"

#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "engine/api/movie_plotter.h"
#include "engine/paint/scene.h"
#include "engine/paint/trial_pictures.h"
#include "frame_steps_plotter.h"
#include "prepared_fixture.h"
#include "picture_pixels.h"

namespace vovirido {
namespace {

using picture_test::read_png;

using testing::file_names;
using testing::read_bytes;
using testing::TempFolder;
using ::testing::ElementsAre;

// Prepared trials and their finished pictures, as the figures draw them.
struct FigureTrials : PreparedFixture {
  explicit FigureTrials(std::vector<TrialSource> sources, MovieSettings asked = {})
      : PreparedFixture(std::move(sources), std::move(asked), "m.mp4") {}
  TrialPictures pictures{trials, settings};
};

// A looping stroke with swelling pressure; `size` scales it.
TrialPoints stroke(double size, double seconds = 0.6) {
  TrialPoints points;
  const int n = static_cast<int>(seconds * 100) + 1;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / (n - 1);
    points.push_back({size * std::cos(a), size * 0.5 * std::sin(2 * a), 60 + 55 * std::sin(5 * a), k * 0.01});
  }
  return points;
}

std::vector<TrialSource> three_trials() { return {stroke(120), stroke(60, 0.3), TrialPoints{{0, 0, 100, 0}}}; }

struct FigureRun {
  std::vector<FigureFile> files;
  FigureJob job;
};

// Writes the plan for `output` with the trials' finished pictures.
void write_with(FigureTrials& figures, const std::string& output, FigureGrid grid, double dpi,
                const std::string& provenance = "{}") {
  std::vector<std::string> stems;
  for (std::size_t i = 0; i < figures.trials.trials.size(); ++i) stems.push_back("trial" + std::to_string(i));
  const FigureGrid cells = sheet_cells(grid, stems.size());
  FigureJob job{.files = plan_figure_files(output, stems, grid),
                .columns = cells.columns,
                .rows = cells.rows,
                .trial_scene = [&figures](std::size_t trial) -> const Scene& {
                  return figures.pictures.finished_scene(static_cast<int>(trial));
                },
                .dpi = dpi,
                .creator = "vovirido-figure 2.0.0",
                .provenance = provenance};
  write_figures(job);
}

RgbImage crop(const RgbImage& image, int left, int top, int width, int height) {
  RgbImage part{width, height, {}};
  for (int row = top; row < top + height; ++row) {
    const auto start = image.pixels.begin() + (static_cast<std::ptrdiff_t>(row) * image.width + left) * 3;
    part.pixels.insert(part.pixels.end(), start, start + width * 3);
  }
  return part;
}

// The PNG's chunks by type, each checked against its CRC.
std::multimap<std::string, std::string> png_chunks(const std::string& png) {
  std::multimap<std::string, std::string> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    const std::string type = png.substr(at + 4, 4);
    const std::string data = png.substr(at + 8, length);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored = stored << 8 | static_cast<unsigned char>(png[at + 8 + length + i]);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    EXPECT_EQ(stored, crc) << "CRC of " << type;
    chunks.emplace(type, data);
    at += 12 + length;
  }
  return chunks;
}

std::string program_output(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[4096];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
  return text;
}

// ----- Pixels: the movie's hold frames

struct HoldCase {
  std::string name;
  MovieSettings settings;
};

class PngHoldFrameTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(PngHoldFrameTest, PngAt72DpiIsTheMovieHoldFramePixelForPixel) {
  TempFolder folder;
  MovieSettings settings = GetParam().settings;
  settings.titles = {{"Trial one", "Trial two", "Trial three"}};
  FrameStepsPlotter movie(three_trials(), "m.mp4", settings);
  const std::vector<RgbImage> holds = movie.hold_frames();
  ASSERT_EQ(holds.size(), 3u);

  FigureTrials figures(three_trials(), settings);
  write_with(figures, (folder / "f{n}.png").string(), {}, 72);
  EXPECT_THAT(file_names(folder.path()), ElementsAre("f1.png", "f2.png", "f3.png"));
  for (int k = 0; k < 3; ++k) {
    const RgbImage png = read_png(folder / ("f" + std::to_string(k + 1) + ".png"));
    ASSERT_EQ(png.width, holds[k].width);
    ASSERT_EQ(png.height, holds[k].height);
    EXPECT_TRUE(png.pixels == holds[k].pixels) << "trial " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PngHoldFrameTest,
                         ::testing::Values(HoldCase{"Defaults", {}},
                                           HoldCase{"InvertedLargeDots", {.point_size = 14, .invert = true}},
                                           HoldCase{"OddCanvasLargeTitle",
                                                    {.title_fontsize = 13, .plot_area_max_size = {2.3, 1.7}}}),
                         [](const auto& info) { return info.param.name; });

TEST(ContactSheetTest, CellsAreTheHoldFramesInReadingOrderAndEmptyCellsBackground) {
  TempFolder folder;
  const MovieSettings settings{.titles = {{"a", "b", "c"}}, .invert = true};
  FrameStepsPlotter movie(three_trials(), "m.mp4", settings);
  const std::vector<RgbImage> holds = movie.hold_frames();
  FigureTrials figures(three_trials(), settings);
  write_with(figures, (folder / "sheet.png").string(), parse_figure_grid("2"), 72);

  const RgbImage sheet = read_png(folder / "sheet.png");
  const int w = holds[0].width, h = holds[0].height;
  ASSERT_EQ(sheet.width, 2 * w);
  ASSERT_EQ(sheet.height, 2 * h);
  EXPECT_TRUE(crop(sheet, 0, 0, w, h).pixels == holds[0].pixels);
  EXPECT_TRUE(crop(sheet, w, 0, w, h).pixels == holds[1].pixels);
  EXPECT_TRUE(crop(sheet, 0, h, w, h).pixels == holds[2].pixels);
  const RgbImage empty = crop(sheet, w, h, w, h);
  EXPECT_TRUE(std::all_of(empty.pixels.begin(), empty.pixels.end(), [](std::uint8_t v) { return v == 0; }));
}

// ----- Sizes, pages and the stored record per format

TEST(PngFigureTest, HasTheSizeAndResolutionOfItsDpiAndCarriesTheRecord) {
  TempFolder folder;
  FigureTrials figures({stroke(100)});
  const std::string record = R"({"program":"vovirido-figure","trials":[{"file":"a.csv"}]})";
  write_with(figures, (folder / "f.png").string(), {}, 300, record);
  const Scene& scene = figures.pictures.finished_scene(0);

  const RgbImage png = read_png(folder / "f.png");
  EXPECT_EQ(png.width, static_cast<int>(std::ceil(scene.width() * 300.0 / 72 - 1e-6)));
  EXPECT_EQ(png.height, static_cast<int>(std::ceil(scene.height() * 300.0 / 72 - 1e-6)));
  const auto chunks = png_chunks(read_bytes(folder / "f.png"));
  ASSERT_EQ(chunks.count("pHYs"), 1u);
  EXPECT_EQ(chunks.find("pHYs")->second, std::string("\0\0\x2e\x23\0\0\x2e\x23\x01", 9));  // 11811 per metre
  std::vector<std::string> texts;
  for (auto [it, end] = chunks.equal_range("tEXt"); it != end; ++it) texts.push_back(it->second);
  EXPECT_THAT(texts, ElementsAre(std::string("Software\0vovirido-figure 2.0.0", 30), std::string("Comment\0", 8) + record));
  EXPECT_EQ(chunks.count("IEND"), 1u);
}

struct PdfCase {
  std::string grid;
  int pages;
  int columns, rows;
};

class PdfFigureTest : public ::testing::TestWithParam<PdfCase> {};

TEST_P(PdfFigureTest, HasOnePagePerTrialOrSheetAndTheRecord) {
  TempFolder folder;
  FigureTrials figures(three_trials());
  const FigureGrid grid = GetParam().grid.empty() ? FigureGrid{} : parse_figure_grid(GetParam().grid);
  write_with(figures, (folder / "f.pdf").string(), grid, 300, R"({"a":"(x) \\ y"})");
  const Scene& scene = figures.pictures.finished_scene(0);

  const std::string info = program_output("pdfinfo '" + (folder / "f.pdf").string() + "'");
  EXPECT_THAT(info, ::testing::HasSubstr("Pages:           " + std::to_string(GetParam().pages) + "\n"));
  EXPECT_THAT(info, ::testing::HasSubstr("Page size:       " + std::to_string(scene.width() * GetParam().columns) +
                                         " x " + std::to_string(scene.height() * GetParam().rows) + " pts"));
  EXPECT_THAT(info, ::testing::HasSubstr("Subject:         {\"a\":\"(x) \\\\ y\"}\n"));
  EXPECT_THAT(info, ::testing::HasSubstr("Creator:         vovirido-figure 2.0.0\n"));
}

INSTANTIATE_TEST_SUITE_P(Table, PdfFigureTest,
                         ::testing::Values(PdfCase{"", 3, 1, 1}, PdfCase{"2x1", 2, 2, 1}, PdfCase{"3", 1, 3, 1},
                                           PdfCase{"1x1", 3, 1, 1}));

TEST(SvgFigureTest, DrawsDotsAndTitleAsVectorsAndCarriesTheRecord) {
  TempFolder folder;
  const TrialPoints trial = stroke(100);
  FigureTrials figures({trial}, {.titles = {{"Title <1> & more"}}});
  write_with(figures, (folder / "f.svg").string(), {}, 300, R"({"file":"<a & b>.csv"})");

  const std::string svg = read_bytes(folder / "f.svg");
  EXPECT_EQ(svg.find("<image"), std::string::npos) << "no raster picture inside";
  // Each dot a round-capped stroke of no length, "M x y L x y"; the title's outlines add more.
  std::size_t moves = 0;
  for (std::size_t at = svg.find("M "); at != std::string::npos; at = svg.find("M ", at + 1)) ++moves;
  EXPECT_GE(moves, trial.size());
  EXPECT_THAT(svg, ::testing::HasSubstr("stroke-linecap:round"));
  EXPECT_EQ(svg.find("<text"), std::string::npos) << "the title as outlines of its font";
  EXPECT_THAT(svg, ::testing::HasSubstr(
                       "<metadata id=\"provenance\" data-creator=\"vovirido-figure 2.0.0\">{\"file\":\"&lt;a &amp; "
                       "b&gt;.csv\"}</metadata>"));
}

TEST(PdfFigureTest, ContactSheetStaysVector) {
  TempFolder folder;
  FigureTrials figures({stroke(100, 3), stroke(50)}, {.titles = {{"a", "b"}}, .invert = true});
  write_with(figures, (folder / "f.pdf").string(), parse_figure_grid("3"), 300);
  const std::string text = program_output("pdfimages -list '" + (folder / "f.pdf").string() + "'");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "a header of two lines and no image:\n" << text;
}

// ----- Failures

TEST(FigureFailureTest, MissingFolderAndOversizedPngFailWithMessagesAndLeaveNoFile) {
  TempFolder folder;
  FigureTrials figures({stroke(100)});
  try {
    write_with(figures, (folder / "gone" / "f.pdf").string(), {}, 300);
    FAIL() << "no error";
  } catch (const FigureError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot write the figure: the folder \"" + (folder / "gone").string() + "\" does not exist.");
  }
  try {
    write_with(figures, (folder / "f.png").string(), {}, 10000);
    FAIL() << "no error";
  } catch (const FigureError& error) {
    EXPECT_THAT(std::string(error.what()),
                ::testing::MatchesRegex("Cannot write the figure \".*/f.png\": at 10000 dpi it would be [0-9]+ by "
                                        "[0-9]+ pixels, and a PNG figure can have at most 32767 in each direction."));
  }
  EXPECT_TRUE(file_names(folder.path()).empty());
}

// ----- Plans

struct PlanCase {
  std::string name;
  std::string output;
  std::size_t trials;
  std::string grid;
  std::vector<std::pair<std::string, std::vector<std::vector<std::size_t>>>> files;
  std::string error;
};

class FigurePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(FigurePlanTest, MakesTheFilesOrSaysWhyNot) {
  const PlanCase& c = GetParam();
  std::vector<std::string> stems;
  for (std::size_t i = 0; i < c.trials; ++i) stems.push_back(i == 11 ? "s1" : "s" + std::to_string(i));
  try {
    const auto files = plan_figure_files(c.output, stems, c.grid.empty() ? FigureGrid{} : parse_figure_grid(c.grid));
    EXPECT_EQ(c.error, "") << "no error";
    std::vector<std::pair<std::string, std::vector<std::vector<std::size_t>>>> got;
    for (const FigureFile& file : files) got.emplace_back(file.path, file.sheets);
    EXPECT_EQ(got, c.files);
  } catch (const FigureRequestError& error) {
    EXPECT_EQ(error.what(), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FigurePlanTest,
    ::testing::Values(
        PlanCase{"PdfPagePerTrial", "a.pdf", 3, "", {{"a.pdf", {{0}, {1}, {2}}}}, ""},
        PlanCase{"PdfSheets", "a.PDF", 5, "2x2", {{"a.PDF", {{0, 1, 2, 3}, {4}}}}, ""},
        PlanCase{"OneTrialPng", "a.png", 1, "", {{"a.png", {{0}}}}, ""},
        PlanCase{"GridWithoutRowsIsOneSheet", "a.svg", 5, "2", {{"a.svg", {{0, 1, 2, 3, 4}}}}, ""},
        PlanCase{"Stems", "x/{stem}.svg", 2, "", {{"x/s0.svg", {{0}}}, {"x/s1.svg", {{1}}}}, ""},
        PlanCase{"NumbersPadded",
                 "f{n}-{n}.png",
                 10,
                 "1x1",
                 {{"f01-01.png", {{0}}}, {"f02-02.png", {{1}}}, {"f03-03.png", {{2}}}, {"f04-04.png", {{3}}},
                  {"f05-05.png", {{4}}}, {"f06-06.png", {{5}}}, {"f07-07.png", {{6}}}, {"f08-08.png", {{7}}},
                  {"f09-09.png", {{8}}}, {"f10-10.png", {{9}}}},
                 ""},
        PlanCase{"SheetNumbers", "s{n}.pdf", 3, "1x2", {{"s1.pdf", {{0, 1}}}, {"s2.pdf", {{2}}}}, ""},
        PlanCase{"SeveralPngs", "a.png", 3, "", {},
                 "3 trials make 3 pictures, and a .png file holds one: use --grid for a contact sheet, or put "
                 "{stem} or {n} in the output name for one file per trial."},
        PlanCase{"SeveralSheetsInOneSvg", "a.svg", 5, "2x2", {},
                 "The grid 2x2 puts 5 trials on 2 sheets, and a .svg file holds one: put {n} in the output name "
                 "for one file per sheet, or use a larger grid."},
        PlanCase{"StemOnASheet", "{stem}.png", 2, "2", {},
                 "{stem} names one trial's file, and a sheet of the grid holds several: put {n} in the output name "
                 "instead."},
        PlanCase{"SameStemTwice", "{stem}.pdf", 12, "", {},
                 "Trials 2 and 12 would both be written to \"s1.pdf\": put {n} in the output name."},
        PlanCase{"OtherExtension", "a.jpg", 1, "", {}, "The figure file must end in .pdf, .svg or .png: \"a.jpg\" does not."},
        PlanCase{"NoExtension", "pdf", 1, "", {}, "The figure file must end in .pdf, .svg or .png: \"pdf\" does not."}),
    [](const auto& info) { return info.param.name; });

TEST(FigureGridTest, ReadsColumnsAndRowsAndRejectsAnythingElse) {
  EXPECT_EQ(parse_figure_grid("3").columns, 3);
  EXPECT_EQ(parse_figure_grid("3").rows, 0);
  EXPECT_EQ(parse_figure_grid("4x5").rows, 5);
  EXPECT_EQ(parse_figure_grid("4X5").rows, 5);
  for (const std::string bad : {"", "0", "x", "3x", "x3", "2x0", "-1", "2x3x4", "1.5", "1001", " 2", "2 x 3"}) {
    try {
      parse_figure_grid(bad);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const FigureRequestError& error) {
      EXPECT_EQ(error.what(), "The grid must be COLS or COLSxROWS, whole numbers from 1 to 1000: \"" + bad +
                                  "\" is not.");
    }
  }
}

// ----- One scale for all trials

TEST(SameScaleTest, KeepsTheTrialsSizeRatioWhereEachOtherwiseFillsThePlotArea) {
  const auto width = [](const TrialPoints& d) {
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    return hi->x - lo->x;
  };
  const MoviePlotter each({stroke(120), stroke(40)}, "m.mp4");
  EXPECT_NEAR(width(each.datasets()[1]) / width(each.datasets()[0]), 1.0, 1e-9);
  const MoviePlotter same({stroke(120), stroke(40)}, "m.mp4", {.same_scale = true});
  EXPECT_NEAR(width(same.datasets()[1]) / width(same.datasets()[0]), 1.0 / 3, 1e-9);
  EXPECT_NEAR(width(same.datasets()[0]), width(each.datasets()[0]), 1e-9) << "the largest trial still fills it";
  // A single point limits nothing.
  const MoviePlotter with_point({stroke(120), TrialPoints{{3, 3, 50, 0}}}, "m.mp4", {.same_scale = true});
  EXPECT_NEAR(width(with_point.datasets()[0]), width(each.datasets()[0]), 1e-9);
}

}  // namespace
}  // namespace vovirido
