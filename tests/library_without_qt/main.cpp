// Uses only the Qt-free library root; building and running it proves no Qt is needed.
#include "version.h"

#include <cstdio>

int main() {
  const auto v = vovirido::version();
  std::printf("%d.%d.%d\n", v.major, v.minor, v.patch);
  return v.major == 2 ? 0 : 1;
}
