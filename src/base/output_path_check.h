#pragma once
// Checks of the output path made before anything is read or written: the output must never
// replace a file the run reads, nor silently replace a symbolic link by a file.

#include <optional>
#include <string>
#include <vector>

namespace vovirido {

// What the output is, for the messages: "Cannot write the movie", "... the figure" or
// "... the table".
enum class OutputKind { kMovie, kFigure, kTable };

// A file the run reads, and how a message names it after "the output ... is the ".
struct ReadFile {
  std::string path;
  std::string name;  // such as "plan" or "point file of trial 2"
};

// The message for an output path that is a symbolic link (also a dangling one).
std::string symbolic_link_output_message(const std::string& output, OutputKind kind = OutputKind::kMovie);

// Why the output cannot be written at `output`, or nothing when it can: the output is a
// symbolic link, one of the point files, or the trials.csv beside one of them (the table the
// titles are read from). Files are the same when they have the same device and inode, or,
// while the output does not exist, the same absolute path with symbolic links resolved.
std::optional<std::string> output_path_problem(const std::string& output, const std::vector<std::string>& point_files,
                                               OutputKind kind = OutputKind::kMovie);

// The same check against files named as the caller names them: the output is a symbolic
// link or one of `read`.
std::optional<std::string> output_path_problem(const std::string& output, const std::vector<ReadFile>& read,
                                               OutputKind kind);

// The files a trial brings: itself, named `name` ("point file of trial 2"), and the trials.csv
// beside it, named after it.
void add_trial_reads(const std::string& trial_file, const std::string& name, std::vector<ReadFile>& read);

}  // namespace vovirido
