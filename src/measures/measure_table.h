#pragma once
// The measurement tables: one row per trial, per stroke, per segment or per sample, written cell by cell
// to a sink (a CSV file, a Python data frame) so that a long sample table is never held whole.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/stop_request.h"
#include "signals/measure_settings.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {

enum class Per { kTrial, kStroke, kSample, kSegment };
std::string to_string(Per per);  // "trial", "stroke", "sample" or "segment"
std::optional<Per> parse_per(std::string_view text);

// Receives a table: its column names once, then each row's cells left to right.
class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual void columns(const std::vector<std::string>& names) = 0;
  virtual void text(std::string_view cell) = 0;      // a label
  virtual void number(double cell) = 0;              // NaN: a missing value
  // Numbers one after another in the row (a row of the table per sample, say).
  virtual void numbers(std::span<const double> cells) {
    for (const double cell : cells) number(cell);
  }
  // A time that must read back exactly (a segment's start and end), as a number.
  virtual void exact_number(double cell) { number(cell); }
  virtual void missing_text() = 0;                   // a label without a value
  virtual void end_row() = 0;
  // A sink of the same kind that gathers whole rows on another thread, for append_part to
  // hand over in order; null (the default) when this sink takes rows on its own thread only.
  virtual std::unique_ptr<TableSink> new_part() const { return nullptr; }
  // Takes the rows that a sink from new_part gathered, after its own, and empties it for reuse.
  virtual void append_part(TableSink& /*part*/) {}
};

// Where a trial's rows come from: its file, its number (from 1) and its label cells, one per
// label column (none: an empty cell).
struct TrialLabels {
  std::string file;
  std::size_t trial = 1;
  std::vector<std::optional<std::string>> labels;
};

// The columns of a table: file, trial, the label columns, then the table's own (per trial
// with the reference spiral's after them when `spiral`). Rows of strokes and segments begin
// with the columns of a segments file, so that such a table is one: file, level, label, start
// and end, then trial and the label columns. With `hover`, the hover measures (kHoverColumns)
// end the rows of trials, strokes and segments.
std::vector<std::string> table_columns(Per per, const std::vector<std::string>& label_columns, bool spiral = false,
                                       bool hover = false);

// Writes the row of one trial's measures (the table per trial), the hover's after them.
void write_trial_row(TableSink& sink, const TrialLabels& labels, std::span<const double> measures,
                     std::span<const double> hover = {});

// Writes the rows of one trial.
// The five columns that begin the rows of strokes and segments.
inline constexpr const char* kSegmentColumnNames[] = {"file", "level", "label", "start", "end"};
void write_segment_labels(TableSink& sink, const TrialLabels& labels, std::string_view level, std::string_view label,
                          double start, double end);

struct TrialHover;
// `hover`, when the table has the hover columns: the trial's hover.
void write_trial_rows(TableSink& sink, Per per, const TrialLabels& labels, const TrialSignals& measured,
                      const MeasureSettings& settings, const TrialHover* hover = nullptr);

// Writes the rows of one trial per sample from its samples, a part of the signals at a time
// (never held whole): the same rows as write_trial_rows gives per sample. When the sink takes
// parts (TableSink::new_part), the parts are worked out on `threads` threads (0: the usable
// cores, up to a few; 1: this thread alone), the bytes the same. `stop` is asked between parts.
void write_sample_rows(TableSink& sink, const TrialLabels& labels, std::span<const RecordedSample> samples,
                       bool has_pressure, const MeasureSettings& settings, std::size_t window,
                       const StopRequested& stop = {}, unsigned threads = 0);

}  // namespace vovirido::measures
