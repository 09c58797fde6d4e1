#pragma once
// The package's functions: each gathers its Python arguments, then runs the engine with the
// GIL released.

#include <string>

#include <pybind11/pybind11.h>

#include "trial.h"

namespace vovirido::python {

Trial load_trial(pybind11::handle path, const pybind11::kwargs& import_options);
// The trials of the files given: a file of several trials (a UCI spiral file's tests, an ioHub
// session's condition rows) as one path per trial (trial_parts.h), any other file as it is.
pybind11::list trial_files(pybind11::handle paths, const pybind11::kwargs& import_options);

pybind11::str make_movie(pybind11::handle trials, pybind11::handle output, pybind11::handle titles,
                         pybind11::handle progress, const pybind11::kwargs& settings);

// The plan as the JSON text the command prints for --dry-run.
std::string plan_json(pybind11::handle trials, pybind11::handle output, pybind11::handle titles,
                      const pybind11::kwargs& settings);

// Writes the figures of the trials (PDF, SVG or PNG by the output's extension) and returns
// the paths written.
pybind11::list make_figure(pybind11::handle trials, pybind11::handle output, pybind11::handle titles,
                           pybind11::handle grid, double dpi, const pybind11::kwargs& settings);

pybind11::array render(pybind11::handle trial, pybind11::handle title, const pybind11::kwargs& settings);

// The finished picture of a trial with the default settings and no title, as PNG bytes.
std::string trial_png(const Trial& trial);

}  // namespace vovirido::python
