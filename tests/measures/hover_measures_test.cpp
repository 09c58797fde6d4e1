// The hover measures per trial and per stroke, worked out by hand on a small trial, and when
// a table has their columns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "measures/measure_run.h"
#include "measures/measure_table.h"

namespace vovirido::measures {
namespace {

// Every cell of a table, numbers as they are (NaN: empty).
class CellSink : public TableSink {
 public:
  void columns(const std::vector<std::string>& names) override { header = names; }
  void text(std::string_view) override { row.push_back(kText); }
  void number(double cell) override { row.push_back(cell); }
  void missing_text() override { row.push_back(kText); }
  void end_row() override { rows.push_back(std::move(row)); row.clear(); }
  // The cell of `column` in row `r`.
  double at(std::size_t r, const std::string& column) const {
    const auto found = std::find(header.begin(), header.end(), column);
    if (found == header.end()) throw std::runtime_error("no column " + column);
    return rows.at(r).at(static_cast<std::size_t>(found - header.begin()));
  }
  bool has(const std::string& column) const { return std::find(header.begin(), header.end(), column) != header.end(); }
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;

 private:
  static constexpr double kText = -12345;
  std::vector<double> row;
};

// Ink (0-1), in the air (2-6), ink (7-8), at 10 ms steps but for a gap of 250 ms before 6. The
// pen leaves the range after 3 and comes back at 4. Heights 4, 8, 12, 6, 2 in the air.
RecordedTrial hover_trial() {
  RecordedTrial trial{.format = "iohub-hdf5"};
  const double rows[][5] = {{0, 0, 0.00, 1, 0},   {10, 0, 0.01, 1, 0},   {10, 3, 0.02, 0, 4},
                            {10, 7, 0.03, 0, 8},  {20, 7, 0.04, 0, 12},  {23, 11, 0.05, 0, 6},
                            {23, 11, 0.30, 0, 2}, {30, 11, 0.31, 1, 0},  {40, 11, 0.32, 1, 0}};
  for (const auto& r : rows) {
    trial.samples.push_back({.x = r[0], .y = r[1], .pressure = r[3] * 100, .time = r[2], .on_surface = r[3] == 1});
    trial.channels.height.push_back(r[4]);
  }
  trial.channels.range.assign(trial.samples.size(), RangeEvent::kNone);
  trial.channels.range[3] = RangeEvent::kLeaves;
  trial.channels.range[4] = RangeEvent::kEnters;
  return trial;
}

CellSink table_of(Per per, const RecordedTrial& trial, std::optional<double> out_of_range_ms = std::nullopt) {
  MeasureRequest request{.per = per};
  request.reading.out_of_range_ms = out_of_range_ms;
  request.groups.push_back({.files = {""}, .read = {trial}});
  CellSink sink;
  EXPECT_TRUE(run_measures(request, sink).empty());
  return sink;
}

TEST(HoverMeasures, PerTrialAndPerStrokeByHand) {
  // Steps in the air: 2-3 hover (10 ms, 4 long), 3-4 out (left the range, 10 ms), 4-5 hover
  // (10 ms, 5 long), 5-6 out (250 ms, over 5 times the 10 ms median step).
  const CellSink trials = table_of(Per::kTrial, hover_trial());
  EXPECT_NEAR(trials.at(0, "duration_hover"), 0.02, 1e-12);
  EXPECT_NEAR(trials.at(0, "duration_out_of_range"), 0.26, 1e-12);
  EXPECT_NEAR(trials.at(0, "duration_hover") + trials.at(0, "duration_out_of_range"), trials.at(0, "duration_in_air"), 1e-12);
  EXPECT_DOUBLE_EQ(trials.at(0, "hover_path_length"), 9);
  EXPECT_DOUBLE_EQ(trials.at(0, "hover_height_mean"), 6.4);
  EXPECT_DOUBLE_EQ(trials.at(0, "hover_height_min"), 2);

  const CellSink strokes = table_of(Per::kStroke, hover_trial());
  ASSERT_EQ(strokes.rows.size(), 3u);
  for (std::size_t on_surface : {0u, 2u}) {
    for (const char* column : {"duration_hover", "duration_out_of_range", "hover_path_length", "hover_height_mean"}) {
      EXPECT_TRUE(std::isnan(strokes.at(on_surface, column))) << column;
    }
  }
  EXPECT_NEAR(strokes.at(1, "duration_hover"), 0.02, 1e-12);
  EXPECT_NEAR(strokes.at(1, "duration_out_of_range"), 0.26, 1e-12);
  EXPECT_DOUBLE_EQ(strokes.at(1, "hover_height_min"), 2);

  // A limit over the gap leaves only the stretch out of the range's events.
  const CellSink limited = table_of(Per::kTrial, hover_trial(), 300);
  EXPECT_NEAR(limited.at(0, "duration_hover"), 0.27, 1e-12);
  EXPECT_NEAR(limited.at(0, "duration_out_of_range"), 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(limited.at(0, "hover_path_length"), 9);  // the gap does not move
}

// A segment measures the samples it holds: here the first ink and the hover up to the leave,
// and the rest.
TEST(HoverMeasures, PerSegment) {
  RecordedTrial trial = hover_trial();
  trial.segment_levels = {"part"};
  trial.segments = {{.level = "part", .label = "a", .start = 0, .end = 0.03},
                    {.level = "part", .label = "b", .start = 0.04, .end = 0.32}};
  const CellSink segments = table_of(Per::kSegment, trial);
  ASSERT_EQ(segments.rows.size(), 2u);
  EXPECT_NEAR(segments.at(0, "duration_hover"), 0.01, 1e-12);  // 2-3
  EXPECT_NEAR(segments.at(0, "duration_out_of_range"), 0, 1e-12);
  EXPECT_DOUBLE_EQ(segments.at(0, "hover_height_mean"), 6);  // 4 and 8
  EXPECT_NEAR(segments.at(1, "duration_hover"), 0.01, 1e-12);  // 4-5
  EXPECT_NEAR(segments.at(1, "duration_out_of_range"), 0.25, 1e-12);  // 5-6
  EXPECT_DOUBLE_EQ(segments.at(1, "hover_height_min"), 2);
  EXPECT_EQ(segments.header.back(), "hover_height_min");
}

// The columns come only where some trial records height or range, or the limit is given, so
// today's tables of other recordings stay as they were; the sample table never has them.
TEST(HoverMeasures, ColumnsOnlyWithHoverData) {
  RecordedTrial plain = hover_trial();
  plain.channels = {};
  EXPECT_FALSE(table_of(Per::kTrial, plain).has("duration_hover"));
  EXPECT_FALSE(table_of(Per::kStroke, plain).has("duration_hover"));
  EXPECT_TRUE(table_of(Per::kTrial, plain, 100).has("duration_hover"));
  EXPECT_FALSE(table_of(Per::kSample, hover_trial()).has("duration_hover"));
  // Without heights, the heights are empty.
  RecordedTrial ranged = hover_trial();
  ranged.channels.height.clear();
  const CellSink table = table_of(Per::kTrial, ranged);
  EXPECT_TRUE(std::isnan(table.at(0, "hover_height_mean")));
  EXPECT_NEAR(table.at(0, "duration_out_of_range"), 0.26, 1e-12);
  // The hover columns end the row.
  EXPECT_EQ(table.header.back(), "hover_height_min");
}

}  // namespace
}  // namespace vovirido::measures
