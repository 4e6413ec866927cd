// What only the portable platform layer offers its own callers (the native
// fuzz targets and tools): file handles for POSIX descriptors.
#pragma once

#include "platform/platform.h"

namespace qm::platform::standin {

// A file handle for a POSIX file descriptor the caller owns.
FileHandle fromDescriptor(int fd);

}  // namespace qm::platform::standin
