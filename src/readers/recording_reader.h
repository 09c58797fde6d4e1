#pragma once
// Reading a device recording of one trial, whatever its format.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "readers/import_options.h"
#include "readers/recorded_trial.h"

namespace vovirido {

// The format a file is read in: options.format when given; "table" when columns are mapped;
// then by an extension that names a format; then by the first bytes (each format's content
// check, in the order of their ranks); anything else is a point file ("points"). The formats
// are those of kRecordingFormats. Throws CsvFileError when the file cannot be opened.
std::string detect_format(const std::filesystem::path& path, const ImportOptions& options);

// Reads a recording in a format other than "points": times in seconds, positions turned as
// the format and the options ask. Throws RecordingError (or CsvFileError when the file cannot
// be read); nothing is returned then.
RecordedTrial read_recording(const std::filesystem::path& path, std::string_view format,
                             const ImportOptions& options);

// The median of the positive intervals between successive sample times; 0 without any.
double median_sample_interval(const RecordedTrial& trial);
// The same for times in order of recording, worked out in the vector given.
double median_positive_step(std::vector<double> times);

}  // namespace vovirido
