// What the platform layer offers the programs that play the host (the tests,
// the tools, the benchmarks and the fuzzers) beyond the filter's own
// interface (platform.h): files they open, libraries they load, threads and
// guarded pages for tests, and what the platform can tell the tests,
// the account of blocks and locks among it. The filter itself never
// includes this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace qm::platform {

// ---- The wait cursor -------------------------------------------------------
// The cursor that is current now.
CursorHandle currentCursor();

// ---- Files, libraries, threads and pages ----------------------------------
// Opens a file for reading and writing, creating it or cutting it to zero
// length; null on failure.
FileHandle fileCreate(const char* path);
bool fileSeek(FileHandle f, std::uint64_t offset);
void fileClose(FileHandle f);
// The address of an exported function of a library, looked up by ordinal;
// null where the platform loads no libraries (the portable build links the
// filter directly) or when the library or ordinal is not found.
void* libraryProcedure(const char* module, int ordinal);
// Puts standard output into binary mode, so that CR LF text passes unchanged.
void useBinaryStandardOutput();
// The id of this process.
unsigned long processId();
// Runs job(arg) on a new thread whose stack holds stackBytes, and waits for
// it; false when no thread can be started.
bool runOnThreadWithStack(std::size_t stackBytes, void (*job)(void*), void* arg);
// One readable and writable page followed by one that cannot be touched,
// for tests of reads past an end; null when none can be made. *pageBytes
// receives the size of the first page. Released with releaseGuardedPage.
void* guardedPage(std::size_t* pageBytes);
void releaseGuardedPage(void* page);

// ---- What this platform can tell the tests ---------------------------------
// Whether canRead, canWrite and canReadString look at the pages behind a
// pointer; where they do not, every pointer but null passes.
bool checksPages();
// Whether wideToAnsi may give a similar character (best fit) in place of the
// default character for one the ANSI code page lacks.
bool convertsBestFit();
// Whether this platform keeps an account of blocks: then liveBlocks and
// outstandingLocks count every block and lock there is, and a freed or
// foreign handle is refused by every call. Elsewhere both give 0.
bool keepsBlockAccounting();
std::size_t liveBlocks();
std::size_t outstandingLocks();
// Lock count of one block (0 for a bad handle).
int lockCount(MemHandle h);

}  // namespace qm::platform
