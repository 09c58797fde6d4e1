#pragma once
// vovirido.measure and vovirido.signals: the command's tables as columns for a data frame.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace vovirido::python {

// The table of the trials (paths, or one path) as {"columns": [names], "data": {name: values}}:
// numbers as float64 arrays (NaN for a missing value), labels as lists of str or None.
// `per` is "trial", "stroke", "sample" or "segment"; keywords are the measuring settings
// (units_per_mm, smooth, segment, segment_threshold, min_stroke, pauses) and the reading options.
// Per segment, the segments come from a segments file's path or text (a data frame written as
// CSV), or else from the trials themselves.
struct SegmentsArgument {
  std::optional<std::string> path, text;
  std::optional<std::string> level;  // only this level's rows
  std::vector<std::string> levels;   // their order, top first
};
pybind11::dict measure_table(pybind11::handle trials, const std::string& per, const pybind11::kwargs& keywords,
                             const std::string& function, const SegmentsArgument& segments = {});

void bind_measures(pybind11::module_& module);

}  // namespace vovirido::python
