#pragma once
// How the commands' processes give memory back to the system.

namespace vovirido::cli {

// Freed memory goes back to the system soon (above 128 KiB free at the heap's top, and large
// blocks always mapped on their own). glibc otherwise raises both limits to the largest block
// freed so far: once a reader's grown vector of a long trial is freed, a movie kept some
// 8 MB of freed reading buffers resident through all of its encoding.
void give_back_freed_memory_promptly();

}  // namespace vovirido::cli
