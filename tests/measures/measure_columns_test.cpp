// The tables' columns: each registered column heads its table once, in the registry's order,
// and every row writes a cell under each heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "measures/measure_columns.h"
#include "measures/measure_table.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {
namespace {

// Counts each row's cells.
class CountingSink : public TableSink {
 public:
  std::vector<std::string> names;
  std::vector<std::size_t> row_cells;

  void columns(const std::vector<std::string>& n) override { names = n; }
  void text(std::string_view) override { ++cells_; }
  void number(double) override { ++cells_; }
  void missing_text() override { ++cells_; }
  void end_row() override {
    row_cells.push_back(cells_);
    cells_ = 0;
  }

 private:
  std::size_t cells_ = 0;
};

// Two strokes and a lift between them, on a quarter turn so that a spiral fits.
TrialSignals two_strokes(const MeasureSettings& settings) {
  std::vector<RecordedSample> samples;
  for (int i = 0; i < 30; ++i) {
    const double theta = i * 0.05, r = 10 + 2 * theta;
    samples.push_back({r * std::cos(theta), r * std::sin(theta), 0.5, i * 0.01, i < 12 || i >= 16});
  }
  return compute_signals(samples, true, settings);
}

template <class Value, std::size_t N>
std::vector<std::string> names_of(const MeasureColumn<Value> (&columns)[N]) {
  std::vector<std::string> names;
  for (const MeasureColumn<Value>& column : columns) names.emplace_back(column.name);
  return names;
}

TEST(MeasureColumns, EachHeadsItsTableOnceInOrderAndEveryRowFillsEveryColumn) {
  const std::vector<std::string> labels{"group"};
  const std::vector<std::string> leading{"file", "trial", "group"};
  std::vector<std::string> trial_and_spiral = names_of(kTrialColumns);
  for (const std::string& name : names_of(kSpiralColumns)) trial_and_spiral.push_back(name);
  // A stroke's row begins with the columns of a segments file, its start and end among them.
  const std::vector<std::string> segment_leading{"file", "level", "label", "start", "end", "trial", "group"};
  std::vector<std::string> stroke_columns{"stroke", "kind"};
  for (const std::string& name : names_of(kStrokeColumns)) {
    if (name != "start" && name != "end") stroke_columns.push_back(name);
  }
  const struct {
    const char* name;
    Per per;
    bool spiral;
    std::vector<std::string> own;  // after the file, trial and label columns
    const std::vector<std::string>* first = nullptr;  // those columns, when not `leading`
  } cases[] = {
      {"per trial", Per::kTrial, false, names_of(kTrialColumns)},
      {"per trial with the spiral", Per::kTrial, true, trial_and_spiral},
      {"per stroke", Per::kStroke, false, stroke_columns, &segment_leading},
      {"per sample", Per::kSample, false, names_of(kSampleColumns)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> header = table_columns(c.per, labels, c.spiral);
    EXPECT_EQ(std::set<std::string>(header.begin(), header.end()).size(), header.size()) << "a column named twice";
    const std::vector<std::string>& before = c.first ? *c.first : leading;
    ASSERT_EQ(header.size(), before.size() + c.own.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), header.begin()));
    EXPECT_TRUE(std::equal(c.own.begin(), c.own.end(), header.begin() + static_cast<std::ptrdiff_t>(before.size())));

    MeasureSettings settings;
    if (c.spiral) settings.reference_template = "spiral";
    const TrialSignals signals = two_strokes(settings);
    CountingSink sink;
    write_trial_rows(sink, c.per, {.file = "a.svc", .trial = 1, .labels = {"g"}}, signals, settings);
    ASSERT_FALSE(sink.row_cells.empty());
    for (std::size_t cells : sink.row_cells) EXPECT_EQ(cells, header.size());
  }
}

}  // namespace
}  // namespace vovirido::measures
