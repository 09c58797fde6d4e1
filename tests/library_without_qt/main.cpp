// Uses only the Qt-free library root; building and running it proves no Qt is needed.
#include "vovirido.h"

// Qt would define these if any header or link dependency of the root pulled it in.
#if defined(QT_VERSION) || defined(QT_CORE_LIB)
#error "the library root must not depend on Qt"
#endif

#include <cstdio>
#include <sstream>
#include <vector>

int main() {
  const auto v = vovirido::version();
  std::printf("%d.%d.%d\n", v.major, v.minor, v.patch);
  if (!(v == vovirido::Version{2, 0, 0})) return 1;

  // One call into each module of the root.
  if (vovirido::parse_int("n", " 7 ") != 7) return 1;
  const auto pieces = vovirido::split_list_at(std::vector{1, 2, 1}, [](int a, int b) { return b < a; });
  if (pieces.size() != 2 || !vovirido::is_collection(pieces)) return 1;
  std::ostringstream bar;
  vovirido::print_progress_bar(1, 1, "", "", 0, 1, "#", bar);
  if (bar.str() != "\r |#| 100% \n") return 1;
  try {
    vovirido::load_trajectory("/nonexistent/trajectory.csv");
    return 1;
  } catch (const vovirido::CsvFileError&) {
  }
  return 0;
}
