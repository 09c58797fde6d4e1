#pragma once

namespace vovirido {

// Starts the desktop application: shows the main dialog and runs the event loop; gives the
// loop's return value (0 after a quit) for main to end the process with. All arguments go
// to Qt, except with --record, which records a session instead (recorder/record_command.h).
int run(int argc, char** argv);

}  // namespace vovirido
