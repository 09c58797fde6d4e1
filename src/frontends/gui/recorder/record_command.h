#pragma once
// vovirido-gui --record PROTOCOL.csv --participant ID --output DIR [--continue]
// [--replay-check]: records one session in a full-screen window, without the main dialog.
// A protocol or session that cannot be recorded is refused on standard error with exit status
// 2 before any window opens.

namespace vovirido {

// Whether the arguments ask for a recording (one of them is --record).
bool asks_to_record(int argc, char** argv);

// Runs the recording; the arguments it does not know go to Qt. Gives the exit status: 0 when
// the session ended, 1 when a file could not be written, 2 for a refused request.
int run_record_command(int argc, char** argv);

}  // namespace vovirido
