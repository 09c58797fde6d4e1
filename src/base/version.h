#pragma once

#include <string>
#include <string_view>

namespace vovirido {

struct Version {
  int major;
  int minor;
  int patch;
  friend bool operator==(const Version&, const Version&) = default;
};

// The library's version: (2, 0, 0).
Version version();

// The version as text: "2.0.0".
std::string version_number_text();

// The program named with its version, "vovirido-movie 2.0.0": what --version prints and what a
// file names as its maker.
std::string version_text(std::string_view program);

}  // namespace vovirido
