#pragma once
// The engine's settings as Python keyword arguments, named as the engine names them.

#include <string>

#include <pybind11/pybind11.h>

#include "settings/movie_settings.h"

namespace vovirido::python {

// Engine defaults with each keyword's value set; the reader's keywords (see below) set how
// trial files are read. An unknown keyword, or a value of the wrong type, is a TypeError that
// names it and `function`; the engine checks the ranges later.
MovieSettings settings_from_keywords(const pybind11::kwargs& keywords, const std::string& function);

// How a trial file is read, as the command's options: format, time_unit ("s", "ms", "us"),
// swap_xy, flip_y, sample_rate, and for mapped tables columns ("x=X,y=Y,..." or a dict),
// delimiter and pen_down (a text or a list of texts); rotate (0, 90, 180, 270), and for UNIPEN
// segment_name or unipen_segment (from 1). A bad value is a ValueError.
ImportOptions import_options_from_keywords(const pybind11::kwargs& keywords, const std::string& function);

// How measure() and signals() measure, from the settings table's measuring keywords
// (units_per_mm, smooth, segment, segment_threshold, min_stroke, pauses), and how they read
// trial files, from the reader's keywords. Unknown keywords and wrong types as above; the
// ranges are checked by measures::check_measure_settings.
measures::MeasureSettings measure_settings_from_keywords(const pybind11::kwargs& keywords, const std::string& function,
                                                         ImportOptions& reading);

// Per keyword, as the package's type stub (__init__.pyi) must declare it: (keyword,
// annotation, default, whether load_trial takes it too), in the settings table's order.
pybind11::list settings_stub_entries();
// The same for the measuring keywords of measure() (signals() takes all but pauses).
pybind11::list measure_stub_entries();

}  // namespace vovirido::python
