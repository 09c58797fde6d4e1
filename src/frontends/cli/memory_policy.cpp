#include "frontends/cli/memory_policy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace vovirido::cli {

void give_back_freed_memory_promptly() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
  // Setting the limits keeps them: glibc stops adjusting them to the blocks freed.
  constexpr int kLimitBytes = 128 * 1024;  // glibc's own starting values
  mallopt(M_MMAP_THRESHOLD, kLimitBytes);
  mallopt(M_TRIM_THRESHOLD, kLimitBytes);
#endif
}

}  // namespace vovirido::cli
