// The table per sample worked out on several threads: the bytes of one thread, the stop flag
// and a worker's error honoured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/stop_request.h"
#include "measures/csv_table_sink.h"
#include "measures/measure_run.h"
#include "measures/measure_table.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {
namespace {

// A trial of `count` samples over many parts: strokes longer than a part and short ones, pauses,
// repeated times, and a last sample on the surface (in no stroke under --like
// handwriting-features). Each sample's time is its own.
std::vector<RecordedSample> long_trial(std::size_t count) {
  std::vector<RecordedSample> samples;
  double t = 0;
  for (std::size_t run = 0; samples.size() < count; ++run) {
    const std::size_t length = run % 6 == 0 ? 6000 : 2 + run % 45;
    const bool drawn = run % 2 == 0;
    for (std::size_t k = 0; k < length && samples.size() < count; ++k) {
      const double u = static_cast<double>(samples.size());
      t += k % 89 == 7 ? 0.0001 : 0.005;  // now and then a sample close after its neighbour
      samples.push_back({std::sin(u / 23) * 35 + u / 90, std::cos(u / 13) * 20, 80 + std::fmod(u, 41), t, drawn});
    }
    if (run % 9 == 0) t += 0.25;  // a pause
  }
  samples.back().on_surface = true;
  return samples;
}

struct Trial {
  TrialLabels labels;
  std::vector<RecordedSample> samples;
};

// Several trials, one shorter than a part (written on the caller's thread).
std::vector<Trial> some_trials() {
  std::vector<Trial> trials;
  trials.push_back({{.file = "long.svc", .trial = 1, .labels = {"P01", std::nullopt}}, long_trial(40000)});
  trials.push_back({{.file = "short, quoted.svc", .trial = 2, .labels = {std::nullopt, "b"}}, long_trial(900)});
  trials.push_back({{.file = "", .trial = 3, .labels = {"P02", "c"}}, long_trial(23457)});
  return trials;
}

std::string sample_table(const std::vector<Trial>& trials, const MeasureSettings& settings, unsigned threads) {
  std::ostringstream out;
  {
    CsvTableSink sink(out, true);
    for (const Trial& trial : trials) {
      write_sample_rows(sink, trial.labels, trial.samples, true, settings, smoothing_window(trial.samples, settings),
                        {}, threads);
    }
  }
  return out.str();
}

// The first line that differs, rather than tables of 60,000 rows.
void expect_same_rows(const std::string& got, const std::string& expected, const std::string& what) {
  std::istringstream got_rows(got), expected_rows(expected);
  std::string got_row, expected_row;
  for (int line = 1; std::getline(expected_rows, expected_row); ++line) {
    ASSERT_TRUE(std::getline(got_rows, got_row)) << what << ": ends at line " << line;
    ASSERT_EQ(got_row, expected_row) << what << ": line " << line;
  }
  EXPECT_FALSE(std::getline(got_rows, got_row)) << what << ": more rows";
  EXPECT_EQ(got, expected) << what;  // line ends included
}

TEST(SampleRowsOnThreads, SameBytesAsOneThread) {
  const std::vector<Trial> trials = some_trials();
  const struct {
    const char* name;
    MeasureSettings settings;
  } cases[] = {
      {"plain", {}},
      {"smoothed", {.smooth_ms = 25}},
      {"speed minima", {.segment = Segmentation::kSpeedMinima}},
      {"smoothed, speed minima, handwriting-features",
       {.smooth_ms = 25, .segment = Segmentation::kSpeedMinima, .like = "handwriting-features"}},
  };
  for (const auto& c : cases) {
    const std::string one = sample_table(trials, c.settings, 1);
    for (const unsigned threads : {2u, 3u, 8u}) {
      expect_same_rows(sample_table(trials, c.settings, threads), one,
                       std::string(c.name) + " on " + std::to_string(threads) + " threads");
    }
    if (c.settings.like_handwriting_features()) {
      // The last sample is in no stroke: its stroke cell is empty.
      const std::string last_row = one.substr(one.rfind('\n', one.size() - 2) + 1);
      EXPECT_EQ(last_row.rfind(",3,P02,c,,1,", 0), 0u) << last_row;
    }
  }
}

// Asked between parts, a stop request ends the table after the rows of whole parts.
TEST(SampleRowsOnThreads, StopsMidTable) {
  const std::vector<RecordedSample> samples = long_trial(60000);
  const TrialLabels labels{.file = "long.svc"};
  const MeasureSettings settings{.smooth_ms = 25};
  const std::size_t window = smoothing_window(samples, settings);
  std::ostringstream whole;
  {
    CsvTableSink sink(whole);
    write_sample_rows(sink, labels, samples, true, settings, window, {}, 1);
  }
  for (const unsigned threads : {1u, 4u}) {
    int asked = 0;
    const StopRequested stop = [&asked] { return ++asked > 3; };
    std::ostringstream out;
    {
      CsvTableSink sink(out);
      EXPECT_THROW(write_sample_rows(sink, labels, samples, true, settings, window, stop, threads),
                   PlotStopRequested);
    }
    const std::string rows = out.str();
    EXPECT_EQ(asked, 4) << threads << " threads";
    EXPECT_GT(rows.size(), 0u);
    EXPECT_LT(rows.size(), whole.str().size() / 2) << threads << " threads";
    EXPECT_EQ(whole.str().rfind(rows, 0), 0u) << "not the table's first rows, on " << threads << " threads";
    EXPECT_EQ(rows.back(), '\n') << threads << " threads";
  }
}

// The command's stop flag reaches the table: the run ends within the trial's rows.
TEST(SampleRowsOnThreads, RunStopsWithinTrial) {
  MeasureRequest request{.per = Per::kSample};
  RecordedTrial trial{.format = "svc"};
  trial.samples = long_trial(60000);
  request.groups.push_back({.files = {""}, .read = {trial}});
  int asked = 0;
  std::ostringstream out;
  {
    CsvTableSink sink(out);
    const MeasureEvents events{.stop = [&asked] { return ++asked > 5; }};
    EXPECT_THROW(run_measures(request, sink, events), PlotStopRequested);
  }
  const std::string rows = out.str();
  const auto lines = std::count(rows.begin(), rows.end(), '\n');
  EXPECT_GT(lines, 1) << "no rows before the stop";
  EXPECT_LT(lines, 30000);
}

// Cells as plain text; a number equal to `fail_at` fails, as a full disk or a closed pipe would.
class FailingSink : public TableSink {
 public:
  explicit FailingSink(double fail_at) : fail_at_(fail_at) {}
  void columns(const std::vector<std::string>&) override {}
  void text(std::string_view cell) override { cells_ += std::string(cell) + ','; }
  void number(double cell) override {
    if (cell == fail_at_) throw std::runtime_error("no room for the table");
    cells_ += std::to_string(cell) + ',';
  }
  void missing_text() override { cells_ += ','; }
  void end_row() override { cells_ += '\n'; }
  std::unique_ptr<TableSink> new_part() const override { return std::make_unique<FailingSink>(fail_at_); }
  void append_part(TableSink& part) override {
    auto& rows = dynamic_cast<FailingSink&>(part);
    cells_ += rows.cells_;
    rows.cells_.clear();
  }
  const std::string& cells() const { return cells_; }

 private:
  double fail_at_;
  std::string cells_;
};

// A part's error reaches the caller, after the rows of the parts before it.
TEST(SampleRowsOnThreads, WorkerErrorReachesCaller) {
  const std::vector<RecordedSample> samples = long_trial(50000);
  const TrialLabels labels{.file = "long.svc"};
  constexpr std::size_t kFailing = 30000;
  std::size_t part_start = 0;  // of the part that holds the failing sample
  while (signal_part_end(samples, part_start) <= kFailing) part_start = signal_part_end(samples, part_start);
  ASSERT_GT(part_start, 0u);
  std::string one;
  for (const unsigned threads : {1u, 2u, 5u}) {
    FailingSink sink(samples[kFailing].time);
    try {
      write_sample_rows(sink, labels, samples, true, {}, 0, {}, threads);
      ADD_FAILURE() << "no error on " << threads << " threads";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "no room for the table");
    }
    if (threads == 1) {
      one = sink.cells();
      continue;
    }
    // The rows of whole parts before the failing row: those of one thread, up to a part's end.
    const std::string& rows = sink.cells();
    EXPECT_EQ(static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n')), part_start) << threads << " threads";
    EXPECT_EQ(one.rfind(rows, 0), 0u) << threads << " threads";
    EXPECT_EQ(rows.back(), '\n');
  }
}

}  // namespace
}  // namespace vovirido::measures
