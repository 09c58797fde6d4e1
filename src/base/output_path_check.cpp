/*
 * Compares an output path with the files a run reads and words the refusal. The overload taking
 * point files expands each into two entries, the file and its neighbouring trials.csv, then hands
 * the list to the overload taking ReadFile entries. That one tests for a symbolic link first, and
 * the first matching entry names the conflict.
 */
#include "base/output_path_check.h"

#include <sys/stat.h>

#include <filesystem>

#include "base/file_identity.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;

std::string kind_of(OutputKind kind) {
  switch (kind) {
    case OutputKind::kFigure: return "figure";
    case OutputKind::kTable: return "table";
    case OutputKind::kMovie: break;
  }
  return "movie";
}

}  // namespace

std::string symbolic_link_output_message(const std::string& output, OutputKind kind) {
  return "Cannot write the " + kind_of(kind) + ": the output \"" + output +
         "\" is a symbolic link; give the path of the file it points to.";
}

void add_trial_reads(const std::string& trial_file, const std::string& name, std::vector<ReadFile>& read) {
  read.push_back({trial_file, name});
  // A bare "a.csv" has an empty parent path, which leaves "trials.csv", relative to the working
  // directory like the trial file itself.
  const fs::path table = fs::path(trial_file).parent_path() / "trials.csv";
  // "point file of trial 2" gives "trials.csv of trial 2".
  const std::string owner = name.starts_with("point file of ") ? name.substr(14) : name;
  read.push_back({table.string(), "trials.csv of " + owner + " (\"" + table.string() + "\")"});
}

std::optional<std::string> output_path_problem(const std::string& output, const std::vector<ReadFile>& read,
                                               OutputKind kind) {
  struct stat link_stat {};
  // lstat looks at the link itself, so a dangling one is caught too; for a missing output it fails
  // and the identity comparison still runs.
  if (::lstat(output.c_str(), &link_stat) == 0 && S_ISLNK(link_stat.st_mode))
    return symbolic_link_output_message(output, kind);
  const FileIdentity written = file_identity(output);
  for (const ReadFile& file : read) {
    if (file_identity(file.path) == written)
      return "Cannot write the " + kind_of(kind) + ": the output \"" + output + "\" is the " + file.name + ".";
  }
  return std::nullopt;
}

std::optional<std::string> output_path_problem(const std::string& output, const std::vector<std::string>& point_files,
                                               OutputKind kind) {
  std::vector<ReadFile> read;
  // Index 0 becomes "point file of trial 1"; add_trial_reads cuts exactly this 14-character
  // prefix, so change both together.
  for (std::size_t i = 0; i < point_files.size(); ++i)
    add_trial_reads(point_files[i], "point file of trial " + std::to_string(i + 1), read);
  return output_path_problem(output, read, kind);
}

}  // namespace vovirido
