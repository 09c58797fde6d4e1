#pragma once
// The point file reader: one trial per CSV file, one row per pen sample.

#include <cstddef>
#include <string>

#include "plotter/mplotter/point.h"
#include "plotter/mplotter/research_view.h"

namespace vovirido {

// The drawable rows of a point file, in file order: rows with on_paper or char_num 0 and
// all-zero filler rows are left out. Throws CsvFileError when the file cannot be read and
// MoviePlotterError naming the file, line and column for bad content or when no row is left.
// `pen_up_rows`, when given, counts the rows skipped for on_paper 0. `in_air`, when given,
// receives those rows whose position and time read as numbers (pressure 0), and the index of
// each point that follows such rows.
Dataset read_point_file(const std::string& path, std::size_t* pen_up_rows = nullptr,
                        TrialSamplesInAir* in_air = nullptr);

}  // namespace vovirido
