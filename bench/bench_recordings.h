#pragma once
// What the recording benchmarks share: CPU time, and large generated recordings.

#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace vovirido::bench {

// User plus system time of this process, so other work on the machine counts little.
inline double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Writes rows until the file holds target_bytes; row(i, buffer) gives the text of row i.
inline void generate(const std::string& path, std::uintmax_t target_bytes, const std::string& head,
                     const std::string& tail, const std::function<int(std::size_t, char*)>& row) {
  std::ofstream out(path, std::ios::binary);
  out << head;
  std::uintmax_t written = head.size();
  char line[256];
  for (std::size_t i = 0; written < target_bytes; ++i) {
    const int n = row(i, line);
    out.write(line, n);
    written += static_cast<std::uintmax_t>(n);
  }
  out << tail;
}

inline unsigned noise(std::size_t i) { return static_cast<unsigned>((i * 2654435761u) >> 7); }

// An SVC recording of target_bytes: 200 Hz, the pen lifted on every seventh sample.
inline void generate_svc(const std::string& path, std::uintmax_t target_bytes) {
  generate(path, target_bytes, "0\n", "", [](std::size_t i, char* line) {
    return std::snprintf(line, 256, "%u %u %zu %d %u %u %u\n", 4000 + noise(i) % 30000, 2800 + noise(i + 1) % 12000,
                         354642400 + i * 8, i % 7 ? 1 : 0, noise(i) % 3600, 500 + noise(i) % 400, noise(i + 2) % 32768);
  });
}

}  // namespace vovirido::bench
