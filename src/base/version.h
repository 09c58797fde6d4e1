#pragma once

namespace vovirido {

struct Version {
  int major;
  int minor;
  int patch;
  friend bool operator==(const Version&, const Version&) = default;
};

// The library's version: (2, 0, 0).
Version version();

}  // namespace vovirido
