// Host stand-in services of the portable layer: there are no libraries to
// load (the filter is linked in) and standard output is always binary.
#include "platform/platform.h"

namespace qm::platform {

void* libraryProcedure(const char*, int) { return nullptr; }

void useBinaryStandardOutput() {}

}  // namespace qm::platform
