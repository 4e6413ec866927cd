// Test hooks of the portable platform layer: fault injection and accounting.
// Only the portable build has them; code that uses them is compiled only
// where QM_PORTABLE_PLATFORM is defined.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace qm::platform::standin {

enum class Call {
    alloc,     // memAlloc
    realloc,   // memReAlloc
    lock,      // memLock
    write,     // fileWrite (fails outright)
    shortWrite,// fileWrite (stores one byte less than asked)
    truncate,  // fileTruncateHere
    count_     // number of kinds
};

// Makes the n-th call of a kind from now on fail (n counts from 1); with
// persistent, every call from the n-th on fails. n = 0 switches it off.
void failNth(Call kind, int n, bool persistent = false);
// Switches every injected fault off and zeroes the call counters.
void resetFaults();
// Calls of a kind since the last resetFaults.
int callCount(Call kind);
// Faults of a kind that actually fired since the last resetFaults.
int faultsFired(Call kind);

// Blocks allocated and not freed, and locks not undone, over all blocks.
std::size_t liveBlocks();
std::size_t outstandingLocks();
// Lock count of one block (0 for a bad handle).
int lockCount(MemHandle h);

// A file handle for a POSIX file descriptor the caller owns.
FileHandle fromDescriptor(int fd);

}  // namespace qm::platform::standin
