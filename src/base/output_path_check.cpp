#include "base/output_path_check.h"

#include <sys/stat.h>

#include <filesystem>

#include "base/file_identity.h"

namespace vovirido {
namespace {

namespace fs = std::filesystem;

std::string kind_of(OutputKind kind) { return kind == OutputKind::kFigure ? "figure" : "movie"; }

}  // namespace

std::string symbolic_link_output_message(const std::string& output, OutputKind kind) {
  return "Cannot write the " + kind_of(kind) + ": the output \"" + output +
         "\" is a symbolic link; give the path of the file it points to.";
}

std::optional<std::string> output_path_problem(const std::string& output, const std::vector<std::string>& point_files,
                                               OutputKind kind) {
  struct stat link_stat {};
  if (::lstat(output.c_str(), &link_stat) == 0 && S_ISLNK(link_stat.st_mode))
    return symbolic_link_output_message(output, kind);
  const FileIdentity written = file_identity(output);
  const std::string cannot = "Cannot write the " + kind_of(kind) + ": the output \"" + output + "\" is the ";

  for (std::size_t i = 0; i < point_files.size(); ++i) {
    const std::string trial = "trial " + std::to_string(i + 1);
    if (file_identity(point_files[i]) == written) return cannot + "point file of " + trial + ".";
    const fs::path table = fs::path(point_files[i]).parent_path() / "trials.csv";
    if (file_identity(table) == written) return cannot + "trials.csv of " + trial + " (\"" + table.string() + "\").";
  }
  return std::nullopt;
}

}  // namespace vovirido
