// Point-file loading with normalisation and the timeline built on it: any file either gives
// an engine whose trials lie inside the plot area with times from 0, or fails with the
// engine's or the CSV reader's own error.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/csv_reader.h"
#include "fuzz_support.h"
#include "engine/api/movie_plotter.h"
#include "readers/recorded_trial.h"

namespace {

using vovirido::TrialPoints;
using vovirido::MoviePlotter;
using vovirido::MoviePlotterError;

// Reaches the timeline, which a run would build first.
class TimelineProbe : public MoviePlotter {
 public:
  using MoviePlotter::MoviePlotter;
  double lay_out() { return _init_data_to_plot(); }
};

bool within(double value, double half_extent) {
  return std::abs(value) <= half_extent * (1 + 1e-9) + 1e-9;
}

void check_normalised(const MoviePlotter& engine) {
  const auto [width, height] = engine.plot_area_size_pixels();
  FUZZ_CHECK(std::isfinite(width) && width > 0);
  FUZZ_CHECK(std::isfinite(height) && height > 0);
  FUZZ_CHECK(engine.datasets().size() == 1);
  const TrialPoints& points = engine.datasets()[0];
  FUZZ_CHECK(!points.empty());
  FUZZ_CHECK(points.size() <= engine.points_loaded()[0]);
  double earliest = points.front().t;
  for (const auto& p : points) {
    FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.t));
    FUZZ_CHECK(within(p.x, width / 2) && within(p.y, height / 2));
    FUZZ_CHECK(p.z > 0 && p.t >= 0);
    earliest = std::min(earliest, p.t);
  }
  FUZZ_CHECK(earliest == 0);
}

void check_timeline(TimelineProbe& engine) {
  const double duration = engine.lay_out();
  FUZZ_CHECK(std::isfinite(duration) && duration >= 0);
  long long next_frame = 0;
  std::size_t scheduled = 0;
  for (const auto& segment : engine.plt_segments()) {
    FUZZ_CHECK(segment.frame1 == next_frame && segment.n_frames >= 0);
    next_frame += segment.n_frames;
    if (segment.kind == vovirido::SegmentKind::kDraw) {
      FUZZ_CHECK(static_cast<long long>(segment.data.size()) == segment.n_frames);
      for (const auto& frame : segment.data) scheduled += frame.size();
    }
  }
  const std::size_t points = engine.datasets()[0].size();
  // A trial of one instant has no draw frames; otherwise every point is drawn exactly once.
  FUZZ_CHECK(scheduled == points || scheduled == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vovirido::fuzzing::MemoryFile file;
  const std::string& path = file.write(vovirido::fuzzing::as_text(data, size));
  try {
    TimelineProbe engine({path}, "/nonexistent/movie.mp4");
    check_normalised(engine);
    check_timeline(engine);
  } catch (const MoviePlotterError&) {
  } catch (const vovirido::CsvFileError&) {
  } catch (const vovirido::RecordingError&) {
    // A text that reads as another format's file (a tablet table's header) is refused by
    // that format's reader, naming the line.
  }
  return 0;
}
