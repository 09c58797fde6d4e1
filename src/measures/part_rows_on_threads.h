#pragma once
// The rows of a long trial's signal parts (for_each_signal_part), worked out and written to
// text on worker threads, each part into a sink of its own (TableSink::new_part), and handed
// to the table's sink in the parts' order: the same bytes as one thread writes. A few parts
// per thread are in flight at a time, so the memory stays bounded whatever the trial's length.

#include <cstddef>
#include <functional>
#include <span>

#include "base/stop_request.h"
#include "measures/measure_table.h"

namespace vovirido::measures {

// Writes the rows of one part whose strokes are numbered after `strokes_before` others.
using WritePartRows = std::function<void(TableSink& rows, const TrialSignals& part, std::size_t strokes_before)>;

// Writes every part's rows with `write_rows` on up to `threads` workers. The first error of a
// worker reaches the caller, after the workers have stopped; `stop` is asked between parts.
// False, with nothing written, when threads would not help: `sink` takes no parts (new_part
// gives none), the samples make one part, or `threads` is below 2.
bool write_part_rows_on_threads(TableSink& sink, std::span<const RecordedSample> samples, bool has_pressure,
                                const MeasureSettings& settings, std::size_t window, unsigned threads,
                                const StopRequested& stop, const WritePartRows& write_rows);

}  // namespace vovirido::measures
