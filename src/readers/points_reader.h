#pragma once
// The points format: one trial per CSV file, one row per pen sample, read straight into the
// engine's points (the other formats are read as recordings, recording_reader.h).

#include <cstddef>
#include <string>

#include "readers/import_options.h"
#include "readers/point.h"

namespace vovirido {

// The loaded rows of a point file, in file order: rows with on_paper or char_num 0 (lifts)
// and all-zero filler rows are left out. Times are read in the options' unit (seconds by
// default) and positions turned as they ask, as every format's are (reader_support.h).
// Throws CsvFileError when the file cannot be read, MoviePlotterError naming the file, line
// and column for bad content, and UnusablePointFileError when columns or rows are missing.
// `pen_up_rows`, when given, counts the lifted rows. `in_air`, when given, receives those
// rows whose position and time read as numbers (pressure 0), and the index of each point that
// follows such rows. `time_back_line`, when given, receives the first line whose time is earlier
// than that of the row with a time before it (0: none), lifted rows included.
TrialPoints read_point_file(const std::string& path, const ImportOptions& options = {},
                        std::size_t* pen_up_rows = nullptr, TrialSamplesInAir* in_air = nullptr,
                        std::size_t* time_back_line = nullptr);

}  // namespace vovirido
