#pragma once
// The rows of the table per segment: each trial's segments (from a segments file, or the
// trial's own) with their parent, the per-trial measures over their samples and the pause
// before them.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "measures/measure_run.h"
#include "measures/measure_table.h"
#include "readers/recorded_trial.h"
#include "signals/trial_signals.h"

namespace vovirido::measures {

class SegmentRows {
 public:
  // Assigns the segments file's segments to the request's trials; each one that names no
  // trial is a warning. Throws std::invalid_argument when the file has no segment of the
  // level asked for.
  SegmentRows(const MeasureRequest& request, const std::function<void(const std::string&)>& warn);

  // The columns the segments file adds, prefixed "segments_" where a name is taken by one of
  // `taken`.
  std::vector<std::string> columns(const std::vector<std::string>& taken) const;

  // Writes the rows of the run's trial number `index` (from 0, over every group).
  // `hover`, when the table has the hover columns: the trial's hover.
  void write(TableSink& sink, const TrialLabels& labels, std::size_t index, const RecordedTrial& trial,
             const TrialSignals& signals, std::vector<std::string>& warnings, const TrialHover* hover = nullptr) const;

 private:
  const MeasureRequest& request_;
  std::vector<std::vector<const Segment*>> of_trial_;  // per trial of the run, from the file
};

}  // namespace vovirido::measures
