#include "base/version.h"

namespace vovirido {

Version version() { return {2, 0, 0}; }

}  // namespace vovirido
