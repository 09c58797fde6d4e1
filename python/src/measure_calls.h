#pragma once
// vovirido.measure and vovirido.signals: the command's tables as columns for a data frame.

#include <pybind11/pybind11.h>

namespace vovirido::python {

// The table of the trials (paths, or one path) as {"columns": [names], "data": {name: values}}:
// numbers as float64 arrays (NaN for a missing value), labels as lists of str or None.
// `per` is "trial", "stroke" or "sample"; keywords are the measuring settings (units_per_mm,
// smooth, segment, segment_threshold, min_stroke, pauses) and the reading options.
pybind11::dict measure_table(pybind11::handle trials, const std::string& per, const pybind11::kwargs& keywords,
                             const std::string& function);

void bind_measures(pybind11::module_& module);

}  // namespace vovirido::python
