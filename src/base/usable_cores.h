#pragma once
// The cores this process may run on: a machine's share given to a container or a job
// (sched_getaffinity) is often fewer than the machine has.

namespace vovirido {

// At least 1.
unsigned usable_cores();

}  // namespace vovirido
