#include "base/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace vovirido {

unsigned usable_cores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(CPU_COUNT(&allowed), 1);
  return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace vovirido
