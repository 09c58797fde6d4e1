/*
 * Splits the reading of a large text file over several threads. The number of parts is chosen from
 * the file's size first, then turned into byte ranges that begin at line starts, and a callback is
 * run for each part's index. There may be fewer ranges than parts asked for, so the count to run
 * is that of the ranges. An exception in one part does not stop the others; it is handed back in
 * that part's slot.
 */
#include "readers/file_parts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "base/c_file.h"
#include "base/usable_cores.h"

namespace vovirido::readers {
namespace {

// Where a cut is looked for after its target, at most.
constexpr std::size_t kCutWindow = 64 * 1024;
constexpr std::uintmax_t kFarthestCut = 1024 * 1024;

// The offset just after the first line feed at or after `from`, or 0 when none lies within
// kFarthestCut bytes (or the file cannot be read there).
std::uintmax_t next_line_start(std::FILE* file, std::uintmax_t from) {
  std::vector<char> window(kCutWindow);
  // At most 16 windows of 64 KiB are read, so a file of very long lines costs a bounded search per
  // cut.
  for (std::uintmax_t at = from; at < from + kFarthestCut; at += kCutWindow) {
    if (fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0) return 0;
    const std::size_t got = std::fread(window.data(), 1, window.size(), file);
    if (got == 0) return 0;
    if (const void* feed = std::memchr(window.data(), '\n', got)) {
      return at + static_cast<std::uintmax_t>(static_cast<const char*>(feed) - window.data()) + 1;
    }
  }
  return 0;
}

}  // namespace

std::size_t file_parts_for(std::uintmax_t file_bytes) {
  const std::uintmax_t by_size = file_bytes / kLeastBytesPerPart;
  // 20 MiB allow 5 parts, fewer if there are fewer cores; 3 MiB give 0 by size, which is raised to
  // 1.
  return static_cast<std::size_t>(std::max<std::uintmax_t>(1, std::min<std::uintmax_t>({by_size, usable_cores(), kMostFileParts})));
}

std::vector<CsvReader::ByteRange> line_aligned_parts(const std::filesystem::path& path, std::uintmax_t file_bytes,
                                                     std::size_t parts) {
  std::vector<std::uintmax_t> cuts{0};
  if (parts > 1) {
    const CFile file(std::fopen(path.c_str(), "rb"));
    for (std::size_t i = 1; file && i < parts; ++i) {
      // The cut before may lie beyond this target when a line is long; searching from that cut on
      // keeps the cuts ascending.
      const std::uintmax_t target = std::max(file_bytes / parts * i, cuts.back());
      const std::uintmax_t cut = next_line_start(file.get(), target);
      // Drops the 0 of a failed search, and a cut at the file's end, which would leave an empty
      // last part.
      if (cut > cuts.back() && cut < file_bytes) cuts.push_back(cut);
    }
  }
  std::vector<CsvReader::ByteRange> ranges;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    ranges.push_back({cuts[i], i + 1 < cuts.size() ? cuts[i + 1] : file_bytes});
  }
  return ranges;
}

std::vector<std::exception_ptr> read_parts_at_once(std::size_t parts, const std::function<void(std::size_t)>& read) {
  // Sized before a thread starts and never resized, so each part writes its own slot without a
  // lock.
  std::vector<std::exception_ptr> failures(parts);
  const auto read_part = [&](std::size_t i) {
    try {
      read(i);
    } catch (...) {
      failures[i] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < parts; ++i) {
      try {
        threads.emplace_back(read_part, i);
      } catch (const std::system_error&) {
        read_part(i);  // no thread to be had: read here
      }
    }
    if (parts > 0) read_part(0);
  }  // joined here
  return failures;
}

}  // namespace vovirido::readers
