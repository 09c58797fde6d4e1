#pragma once
// A recording session's protocol: a CSV table (the system's dialect, base/csv_reader.h) with one
// row per trial, in the order they are recorded. `trial_id` names each trial; `instruction` is
// shown above the writing area, `stimulus` (a PNG, relative to the protocol) below it, and
// `time_limit` (seconds) ends a trial by itself. Every column, these included, is copied into
// the session's trials.csv.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vovirido::recording {

// A protocol or a session that cannot be recorded; the message names the file, and for a
// protocol's content its line and column.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProtocolTrial {
  std::string trial_id;
  std::string instruction;            // empty: none
  std::filesystem::path stimulus;     // absolute; empty: none
  std::optional<double> time_limit;   // seconds
  std::vector<std::string> values;    // one per protocol column, as written
  std::size_t line = 0;               // where the row starts in the protocol
};

struct Protocol {
  std::filesystem::path path;
  std::vector<std::string> columns;  // the protocol's header
  std::vector<ProtocolTrial> trials;
};

// Reads and checks a protocol. Throws RecordingError naming the file, line and column for: a
// missing `trial_id` column, a column named twice or named as one the session writes itself, an
// empty, repeated or file-name-unsafe trial id, a row wider than the header, a `time_limit` that
// is not a number of seconds above 0, a stimulus that is not a readable PNG, and a protocol
// without any trial.
Protocol read_protocol(const std::filesystem::path& path);

// Why `text` cannot be part of a file name (a trial id or participant ID), or nothing when it
// can: empty, "." or "..", a path separator, a character Windows refuses, or a control character.
std::optional<std::string> file_name_part_problem(std::string_view text);

}  // namespace vovirido::recording
