// The call table and the platform calls that go through it.
#include "platform/calls.h"

#include "platform/system.h"

namespace qm::platform {

namespace {

// Platform calls are forwarded through a mutable table that starts as a copy of this constant one.
// Replacing a pointer in the table redirects the next call made through the forwarding functions
// below, while this copy stays unchanged as the source for restoring. The initialiser is
// positional, and ansiToWide and utf8ToWide share a signature, so swapping those two would still
// compile.
constexpr CallTable kSystem{&os::memAlloc,         &os::memReAlloc, &os::memLock,    &os::fileWrite,
                            &os::fileTruncateHere, &os::ansiToWide, &os::wideToAnsi, &os::utf8ToWide};

// Constant-initialised, so that it is filled before any constructor runs.
constinit CallTable table = kSystem;

constexpr const char* kNames[] = {"memAlloc",   "memReAlloc", "memLock",    "fileWrite",
                                  "fileTruncateHere", "ansiToWide", "wideToAnsi", "utf8ToWide"};
// Checks only the number of names; their order must be kept in step with Entry by hand.
static_assert(sizeof kNames / sizeof kNames[0] == static_cast<std::size_t>(Entry::count_));

}  // namespace

const char* entryName(Entry e) {
    // A negative value becomes a huge index here, so it also ends up as "?".
    const auto i = static_cast<std::size_t>(e);
    return i < static_cast<std::size_t>(Entry::count_) ? kNames[i] : "?";
}

CallTable& callTable() { return table; }

// The wrappers in faults.cpp call through this table; going through callTable() would lead them
// back into themselves.
const CallTable& systemCalls() { return kSystem; }

void restoreEntry(Entry e) {
    switch (e) {
    case Entry::memAlloc: table.memAlloc = kSystem.memAlloc; break;
    case Entry::memReAlloc: table.memReAlloc = kSystem.memReAlloc; break;
    case Entry::memLock: table.memLock = kSystem.memLock; break;
    case Entry::fileWrite: table.fileWrite = kSystem.fileWrite; break;
    case Entry::fileTruncateHere: table.fileTruncateHere = kSystem.fileTruncateHere; break;
    case Entry::ansiToWide: table.ansiToWide = kSystem.ansiToWide; break;
    case Entry::wideToAnsi: table.wideToAnsi = kSystem.wideToAnsi; break;
    case Entry::utf8ToWide: table.utf8ToWide = kSystem.utf8ToWide; break;
    // entryOf gives count_ for an unknown kind, and restoring that changes nothing.
    case Entry::count_: break;
    }
}

// Replaces pointers only; fault counters and armed targets keep their values, which is why
// removeFaults clears the targets itself.
void restoreCallTable() { table = kSystem; }

// The pointer is read anew on each call, so a wrapper's null reaches the caller unchanged.
MemHandle memAlloc(std::size_t bytes) { return table.memAlloc(bytes); }

MemHandle memReAlloc(MemHandle h, std::size_t bytes) { return table.memReAlloc(h, bytes); }

void* memLock(MemHandle h) { return table.memLock(h); }

bool fileWrite(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written) {
    return table.fileWrite(f, data, bytes, written);
}

bool fileTruncateHere(FileHandle f) { return table.fileTruncateHere(f); }

int ansiToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return table.ansiToWide(src, srcUnits, dst, dstCapacity);
}

int wideToAnsi(const char16_t* src, int srcUnits, char* dst, int dstCapacity) {
    return table.wideToAnsi(src, srcUnits, dst, dstCapacity);
}

int utf8ToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return table.utf8ToWide(src, srcUnits, dst, dstCapacity);
}

}  // namespace qm::platform
