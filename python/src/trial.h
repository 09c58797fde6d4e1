#pragma once
// The Python Trial: one trial's pen samples held as the engine's points, so handing it to a
// movie copies no Python data; its columns read back as numpy views onto those points.

#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "readers/point.h"

namespace vovirido::python {

struct Trial {
  TrialPoints points;
  std::string source;  // the file it was read from; empty for a trial made from arrays
  // The samples in the air between the points (a file's, or those pen_down left out), which
  // measure() puts back; the movie never draws them.
  TrialSamplesInAir in_air;
};

// Converts each column once to float64 points; pen_down (optional) leaves out the samples
// where it is false, as a point file's on_paper column does. The copy runs without the GIL.
Trial trial_from_arrays(pybind11::handle x, pybind11::handle y, pybind11::handle pressure,
                        pybind11::handle time, pybind11::handle pen_down);

// A read-only float64 view of one field of every point, kept alive by `owner`.
pybind11::array point_field_view(const Trial& trial, double Point::*field, pybind11::handle owner);

// Adds the Trial class to the module.
void bind_trial(pybind11::module_& module);

}  // namespace vovirido::python
