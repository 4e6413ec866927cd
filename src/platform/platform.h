// The one narrow interface between the filter and the operating system.
//
// Everything the filter needs from Windows goes through these functions:
// moveable global memory, file output, pointer checks, code-page conversion,
// the wait cursor, system colours and the screen resolution. The build picks
// one implementation: win32/ calls the real API, portable/ is a deterministic
// stand-in (Windows-1252 as the ANSI code page, fixed system colours, 96
// pixels per inch) that also keeps an account of every block for the tests.
//
// The calls that can fail for reasons outside the filter (allocation,
// growth, locking, writing, cutting a file, code-page conversion) go through
// a table of function pointers (calls.h), which tests may swap entry by
// entry to inject faults (faults.h) in either build.
//
// What only programs that play the host need (files they open, libraries
// they load, the block account) is in host_standin.h, which the filter
// itself never includes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::platform {

using MemHandle = void*;     // global-memory handle (HGLOBAL)
using FileHandle = void*;    // file handle (HANDLE)
using CursorHandle = void*;  // cursor handle (HCURSOR)

// The file-handle value -1 (all bits set) that asks the export for memory output.
inline FileHandle memoryOutputHandle() { return reinterpret_cast<FileHandle>(~std::uintptr_t(0)); }

// ---- Global memory -------------------------------------------------------
// Allocates a moveable, zero-initialised block; null on failure.
MemHandle memAlloc(std::size_t bytes);
// Resizes a block, zero-filling any growth; null on failure, and the old
// handle then stays valid and unchanged. The handle may change.
MemHandle memReAlloc(MemHandle h, std::size_t bytes);
// Locks a block and returns its address; null on failure or a bad handle.
void* memLock(MemHandle h);
// Undoes one lock; true when it did. Unlocking a block that is not locked,
// or a bad handle, changes nothing and gives false, as on Windows.
bool memUnlock(MemHandle h);
// Size of a block in bytes; 0 for a handle that is not valid.
std::size_t memSize(MemHandle h);
// Frees a block; a null or unknown handle is ignored.
void memFree(MemHandle h);

// ---- File output ---------------------------------------------------------
// Cuts the file off at its current position.
bool fileTruncateHere(FileHandle f);
// Writes at the current position; *written receives the bytes stored.
bool fileWrite(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written);

// ---- Pointer checks ------------------------------------------------------
bool canRead(const void* p, std::size_t bytes);
bool canWrite(void* p, std::size_t bytes);
// Readable up to and including its terminating zero byte.
bool canReadString(const char* s);

// ---- Code pages ----------------------------------------------------------
// Conversions in the manner of the Windows API: a source length of -1 means
// "up to and including the terminating zero"; the result is the number of
// units written (or, with a capacity of 0, needed); 0 means failure, which
// includes output that does not fit the capacity. Characters the ANSI code
// page lacks become its default character.
int ansiToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity);
int wideToAnsi(const char16_t* src, int srcUnits, char* dst, int dstCapacity);
int utf8ToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity);
// Number of units before the first zero unit.
std::size_t wideLength(const char16_t* s);

// ---- User interface ------------------------------------------------------
// Makes the system wait cursor current and returns the cursor current before.
CursorHandle showWaitCursor();
// Makes a cursor returned by showWaitCursor current again.
void restoreCursor(CursorHandle previous);
// The current colour of a system colour index, as 0x00BBGGRR.
std::uint32_t systemColor(int index);
// Pixels per logical inch along the screen's width.
int screenPixelsPerInchX();

}  // namespace qm::platform
