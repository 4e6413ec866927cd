// Fault injection through the call table (calls.h), the same in every
// build: a counting wrapper goes into each entry, and an armed kind makes
// the n-th call of that kind fail, once or from then on. For tests and
// fuzzing; the filter never calls it.
#pragma once

#include "platform/calls.h"

namespace qm::platform::faults {

enum class Call {
    alloc,       // memAlloc gives null
    realloc,     // memReAlloc gives null
    lock,        // memLock gives null
    write,       // fileWrite fails outright
    shortWrite,  // fileWrite stores one byte less than asked and reports success
    truncate,    // fileTruncateHere fails
    toWide,      // ansiToWide gives 0
    toAnsi,      // wideToAnsi gives 0
    fromUtf8,    // utf8ToWide gives 0
    count_       // number of kinds
};

const char* nameOf(Call kind);
// The table entry a kind's wrapper goes into.
Entry entryOf(Call kind);

// Puts the counting wrappers into the table, switches every fault off and
// zeroes the counters.
void resetFaults();
// Makes the n-th call of a kind from now on fail (n counts from 1); with
// persistent, every call from the n-th on fails. n = 0 switches it off.
// Puts the wrappers in if they are not.
void failNth(Call kind, int n, bool persistent = false);
// Puts the platform's own functions back into the table; the counters keep
// what they counted.
void removeFaults();
// Calls of a kind that went through the wrappers since the last
// resetFaults, and the faults of the kind that fired.
int callCount(Call kind);
int faultsFired(Call kind);

// Blocks that memAlloc and memReAlloc gave out through the wrappers since
// the last resetFaults and that are still blocks (memSize is not 0): what a
// call made and did not free, or handed over. The wrappers keep the first
// TRACKED_BLOCKS handles; untrackedBlocks counts the ones past them.
constexpr int TRACKED_BLOCKS = 64;
int liveBlocks();
int untrackedBlocks();

}  // namespace qm::platform::faults
