// The call table: every platform call that can fail for reasons outside the
// filter goes through one of these pointers. Each platform fills the table
// with its own functions (systemCalls); a test may put a wrapper into an
// entry, to count the calls or make one of them fail, and put the original
// back. Entries are changed only while no filter call runs; the table is a
// symbol of the library, never exported from the DLL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace qm::platform {

struct CallTable {
    MemHandle (*memAlloc)(std::size_t bytes);
    MemHandle (*memReAlloc)(MemHandle h, std::size_t bytes);
    void* (*memLock)(MemHandle h);
    bool (*fileWrite)(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written);
    bool (*fileTruncateHere)(FileHandle f);
    int (*ansiToWide)(const char* src, int srcUnits, char16_t* dst, int dstCapacity);
    int (*wideToAnsi)(const char16_t* src, int srcUnits, char* dst, int dstCapacity);
    int (*utf8ToWide)(const char* src, int srcUnits, char16_t* dst, int dstCapacity);
};

// The entries by name, in the order of CallTable.
enum class Entry { memAlloc, memReAlloc, memLock, fileWrite, fileTruncateHere, ansiToWide, wideToAnsi, utf8ToWide, count_ };
const char* entryName(Entry e);

// The table the platform calls go through.
CallTable& callTable();
// The platform's own functions, as the table held them at start.
const CallTable& systemCalls();
// Puts the platform's own function back into one entry, or into all.
void restoreEntry(Entry e);
void restoreCallTable();

}  // namespace qm::platform
