#pragma once
// The folder of a command's output, made before any work: `-o results/P01/m.mp4` writes into
// results/P01/ as a plan's row or a figure's pattern does, whatever the command.

#include <string>

#include "base/output_path_check.h"

namespace vovirido::cli {

// Makes the missing folders of `output`; throws std::runtime_error ("Cannot write the movie:
// ...", worded for `kind`) when one cannot be made or the folder is not writable, so that a
// run fails before its first frame rather than after its last.
void prepare_output_folder(const std::string& output, OutputKind kind);

}  // namespace vovirido::cli
