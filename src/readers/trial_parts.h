#pragma once
// Files that hold several trials (a UCI spiral file's tests): each trial is one part of its
// file, addressed as the file's name with the part in brackets before the extension, such as
// subject01[test 1].txt for the test 1 of subject01.txt. The address reads as a trial file's
// name does in titles, tables and segments files, so every layer above takes it as a path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/trial_columns.h"
#include "readers/import_options.h"
#include "readers/recorded_trial.h"

namespace vovirido {

// One trial of a file that holds several.
struct RecordedPart {
  std::string name;  // as the address holds it: "test 1"
  RecordedTrial trial;
  TrialColumns columns;  // the trial's own table columns (an ioHub condition row's); empty: none
  // Whether the trial is a window of its file's recording (an ioHub condition row's), not all
  // of it: such a trial is addressed as a part even when the file holds no other.
  bool windowed = false;
};

// A part's name and its own table columns, read without its samples.
struct RecordedPartColumns {
  std::string name;
  TrialColumns columns;
};

// A trial part's file and its part's name.
struct TrialPartAddress {
  std::filesystem::path file;
  std::string part;
};

// The address of a part of a file: FOLDER/STEM[PART]EXTENSION.
std::string trial_part_address(const std::filesystem::path& file, std::string_view part);

// The file and part an address names: none when the address is an existing file itself, has
// no [PART] before its extension, or the file it names does not exist.
std::optional<TrialPartAddress> trial_part_of(const std::filesystem::path& address);

// The trials of the files given, in order: a file that holds several trials in its format (as
// the options detect it), or one trial cut from its recording, gives the address of each
// part, any other file is itself. Nothing is
// reported here: a file that cannot be read, or is no regular file, stays as it is, for
// reading to say why.
std::vector<std::string> with_trial_parts(const std::vector<std::string>& files, const ImportOptions& options);

// The own table columns of each trial (as with_trial_parts gives them), one entry per trial:
// a part's columns where its format records them, none for any other trial. Each file's
// columns are read once. A file whose columns cannot be read gives none: reading the trial
// says why.
std::vector<TrialColumns> own_trial_columns(const std::vector<std::string>& trials, const ImportOptions& options);

}  // namespace vovirido
