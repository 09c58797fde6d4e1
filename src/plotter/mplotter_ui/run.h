#pragma once

namespace vovirido {

// Starts the desktop application: shows the main dialog and runs the event loop, then ends
// the process with the loop's return value (0 after a quit). All arguments go to Qt.
[[noreturn]] void run(int argc, char** argv);

}  // namespace vovirido
