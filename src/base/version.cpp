#include "base/version.h"

namespace vovirido {

Version version() { return {2, 0, 0}; }

std::string version_number_text() {
  const Version v = version();
  return std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' + std::to_string(v.patch);
}

std::string version_text(std::string_view program) {
  return std::string(program) + ' ' + version_number_text();
}

}  // namespace vovirido
