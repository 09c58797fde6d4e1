// A figure's kinematics strip is painted at the figure's own resolution, as its picture is: at a
// PNG's dpi it is the movie's hold strip at that --dpi (less the cursor), its lines and texts
// sharp at 300 dpi rather than an enlarged 72 dpi strip; PDF and SVG figures draw it as vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "decoded_movie.h"
#include "engine/api/engine_runs.h"
#include "engine/api/movie_plotter.h"
#include "engine/look/look.h"
#include "engine/look/picture_style.h"
#include "engine/paint/kinematics_strip.h"
#include "frame_steps_plotter.h"
#include "picture_pixels.h"

namespace vovirido {
namespace {

using picture_test::Colour;
using picture_test::pixel;
using picture_test::read_png;
using picture_test::rgb_of;

// Two strokes with hover rows between them, a pause of 0.8 s, then a third stroke.
constexpr const char* kTrial =
    "x,y,pressure,time,on_paper\n"
    "0,0,40,0.0,1\n5,0,60,0.1,1\n15,0,80,0.2,1\n30,0,100,0.3,1\n50,0,100,0.4,1\n"
    "50,8,0,0.5,0\n60,8,0,0.6,0\n"
    "70,0,100,0.7,1\n80,0,90,0.8,1\n90,0,80,0.9,1\n100,0,70,1.0,1\n110,0,60,1.1,1\n"
    "40,-30,100,1.9,1\n50,-30,100,2.0,1\n60,-30,100,2.1,1\n";

constexpr const char* kSegments =
    "file,level,label,start,end\n"
    "trial.csv,word,first,0.0,1.1\n"
    "trial.csv,word,second,1.9,2.1\n"
    "trial.csv,letter,a,0.0,0.4\n"
    "trial.csv,letter,b,0.7,1.1\n";

class FigureStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(trial) << kTrial;
    std::ofstream(segments) << kSegments;
  }
  // Speed and pressure panels, pauses and two band tracks.
  MovieSettings look() const {
    return {.point_size = 12, .pauses_ms = 500, .segments = segments, .strip = {"speed", "pressure"}};
  }
  // The trial's figure in `format` at `dpi`; its path.
  std::string figure(const MovieSettings& settings, double dpi, const std::string& name = "figure.png") {
    FigureRequest request{{{trial}, settings}};
    request.output = (folder / name).string();
    request.files = planned_figure_files(request.output, settings, {trial}, FigureGrid{});
    request.dpi = dpi;
    RunObserver observer;
    run_figures(request, observer);
    return request.output;
  }

  testing::TempFolder folder;
  std::string trial = (folder / "trial.csv").string();
  std::string segments = (folder / "segments.csv").string();
};

// At 72, 144 and 216 dpi the PNG figure's strip is the strip of the movie's hold frame at that
// --dpi, row for row, but for the cursor's columns at its right end, which a figure leaves out.
// (Between whole multiples of 72 the movie rounds its canvas and its strip to whole frame pixels
// each, and the two layouts part by a row or two.)
TEST_F(FigureStrip, PngStripAtTheMoviesDpiIsItsHoldStripWithoutTheCursor) {
  for (const double dpi : {72.0, 144.0, 216.0}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    MovieSettings at_dpi = look();
    at_dpi.dpi = dpi;
    FrameStepsPlotter run({trial}, "unused.mp4", at_dpi);
    const std::vector<RgbImage> holds = run.hold_frames();
    ASSERT_EQ(holds.size(), 1u);
    const RgbImage& hold = holds[0];
    const RgbImage png = read_png(figure(look(), dpi));
    ASSERT_EQ(png.width, hold.width);
    ASSERT_EQ(png.height, hold.height);

    const StripLayout& strip = *run.prepared_trials().strip;
    const double scale = dpi / 72;
    const int cursor_right = static_cast<int>(std::lround(strip.right * scale));
    const int cursor_left = cursor_right - static_cast<int>(std::lround(scale));
    long long differing = 0, differing_at_cursor = 0;
    const int strip_top = run.scene().height() - frame_pixels(strip.rows, scale);
    ASSERT_EQ(strip_top, static_cast<int>(run.scene().geometry().height_pixels() * scale));
    for (int y = strip_top; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        if (pixel(hold, x, y) == pixel(png, x, y)) continue;
        (x >= cursor_left && x < cursor_right ? differing_at_cursor : differing) += 1;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(differing_at_cursor, 0) << "the hold's cursor";
  }
}

// The rows of column `x` from `first` to `end` (past the last): how many are exactly `colour`,
// how many neither it nor `background` (an edge's blend).
struct ColumnRun {
  int exact = 0, blended = 0;
};
ColumnRun column_run(const RgbImage& image, int x, int first, int end, const Colour& colour, const Colour& background) {
  ColumnRun run;
  for (int y = first; y < end; ++y) {
    const Colour at = pixel(image, x, y);
    if (at == colour) ++run.exact;
    else if (at != background) ++run.blended;
  }
  return run;
}

// At 300 dpi (4.17 pixels per movie pixel) a panel's axis is one band of its grey four pixels
// high with at most an edge pixel of blend on either side, a band track's bar the same, and
// a label's glyphs reach full ink right next to bare background: lines drawn at that
// resolution, not a 72 dpi strip enlarged into ramps of greys.
TEST_F(FigureStrip, At300DpiItsLinesAndTextsAreSharp) {
  const RgbImage png = read_png(figure(look(), 300));
  MoviePlotter plotter({trial}, "unused.mp4", look());
  const StripLayout& strip = *plotter.prepared_trials().strip;
  const double scale = 300.0 / 72;
  const double top = plotter.finished_trial_scene(0).geometry().height_pixels();
  const auto row = [&](double movie_row) { return static_cast<int>(std::floor((top + movie_row) * scale)); };
  const auto column = [&](double seconds) {
    return static_cast<int>(std::lround((strip.left + seconds / 2.1 * (strip.right - strip.left)) * scale));
  };
  const StripColours colours = strip_colours(false);
  const Colour white{255, 255, 255};

  // The speed panel's axis, its foot's last movie row, at 1 s (the curve far above it).
  const Colour axis = rgb_of({colours.axis, colours.axis, colours.axis});
  const double foot = strip.panel_rows;
  const ColumnRun axis_run = column_run(png, column(1.0), row(foot - 2), row(foot + 0.9), axis, white);
  EXPECT_GE(axis_run.exact, 3);
  EXPECT_LE(axis_run.exact, 5);
  EXPECT_LE(axis_run.blended, 2);

  // The letter track's first bar, in the ink's first colour, a row short of its track at top
  // and foot.
  const Colour bar = rgb_of(kOverlayColours[0]);
  const double track = strip.tracks_top() + kBandTrackRows;
  const ColumnRun bar_run = column_run(png, column(0.05), row(track - 0.5), row(track + kBandTrackRows + 0.5), bar, white);
  EXPECT_GE(bar_run.exact, static_cast<int>((kBandTrackRows - 2) * scale) - 1);
  EXPECT_LE(bar_run.blended, 2);

  // The first panel's name, "speed": full ink with bare background at most two pixels away.
  int sharp_edges = 0;
  const int name_left = static_cast<int>((strip.left - kStripLabelColumns + 2) * scale);
  const double name_baseline = strip.panel_rows / 2.0 + 2;
  for (int y = row(name_baseline - 6); y < row(name_baseline); ++y) {
    for (int x = name_left; x < name_left + static_cast<int>(25 * scale); ++x) {
      if (pixel(png, x, y)[0] > 16) continue;
      sharp_edges += pixel(png, x - 2, y) == white || pixel(png, x + 2, y) == white;
    }
  }
  EXPECT_GT(sharp_edges, 20);
}

// Vector figures draw the strip as vectors: the SVG holds the curves as stroked paths and no
// raster image; the PDF holds no image either.
TEST_F(FigureStrip, SvgAndPdfDrawItAsVectors) {
  MovieSettings settings = look();
  const std::string svg = testing::read_bytes(figure(settings, 300, "figure.svg"));
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  // The curves: stroked 1 wide with round joins, one path per panel and stroke's run at least.
  std::size_t curves = 0;
  for (std::size_t at = svg.find("stroke-linejoin:round"); at != std::string::npos;
       at = svg.find("stroke-linejoin:round", at + 1))
    ++curves;
  EXPECT_GE(curves, 2u);

  const std::string pdf = testing::read_bytes(figure(settings, 300, "figure.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos);
}

}  // namespace
}  // namespace vovirido
