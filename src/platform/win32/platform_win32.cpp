// The Windows platform layer: each call is the Windows API call the filter
// has always made. char16_t and wchar_t are both 16-bit UTF-16 units here.
#include <windows.h>

#include <climits>
#include <cstdint>

#include "platform/system.h"
#include "platform/host_standin.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters expected");

namespace qm::platform {

namespace {

constexpr UINT kMoveableZeroed = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL global(MemHandle h) { return static_cast<HGLOBAL>(h); }
HANDLE file(FileHandle f) { return static_cast<HANDLE>(f); }
LPWSTR wide(char16_t* p) { return reinterpret_cast<LPWSTR>(p); }
LPCWSTR wide(const char16_t* p) { return reinterpret_cast<LPCWSTR>(p); }

}  // namespace

// ---- Global memory -------------------------------------------------------

MemHandle os::memAlloc(std::size_t bytes) { return GlobalAlloc(kMoveableZeroed, bytes); }

MemHandle os::memReAlloc(MemHandle h, std::size_t bytes) { return GlobalReAlloc(global(h), bytes, kMoveableZeroed); }

void* os::memLock(MemHandle h) { return GlobalLock(global(h)); }

// GlobalUnlock gives FALSE both when the last lock went and when there was
// none to undo (or the handle is bad); the error code tells the two apart.
bool memUnlock(MemHandle h) {
    SetLastError(NO_ERROR);
    if (GlobalUnlock(global(h))) return true;
    return GetLastError() == NO_ERROR;
}

std::size_t memSize(MemHandle h) { return GlobalSize(global(h)); }

void memFree(MemHandle h) {
    if (h) GlobalFree(global(h));
}

// Windows keeps no account the tests can read, but it does count the locks
// of each moveable block.
bool keepsBlockAccounting() { return false; }

std::size_t liveBlocks() { return 0; }

std::size_t outstandingLocks() { return 0; }

int lockCount(MemHandle h) {
    if (!h) return 0;
    const UINT flags = GlobalFlags(global(h));
    return flags == GMEM_INVALID_HANDLE ? 0 : static_cast<int>(flags & GMEM_LOCKCOUNT);
}

// ---- File output ---------------------------------------------------------

bool os::fileTruncateHere(FileHandle f) { return SetEndOfFile(file(f)) != FALSE; }

bool os::fileWrite(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written) {
    DWORD stored = 0;
    BOOL ok = WriteFile(file(f), data, bytes, &stored, nullptr);
    if (written) *written = stored;
    return ok != FALSE;
}

// ---- Pointer checks --------------------------------------------------------
// Null is refused outright: the Windows checks accept it for a length of 0.

bool canRead(const void* p, std::size_t bytes) { return p && !IsBadReadPtr(p, bytes); }

bool canWrite(void* p, std::size_t bytes) { return p && !IsBadWritePtr(p, bytes); }

bool canReadString(const char* s) { return s && !IsBadStringPtrA(s, UINT_PTR(-1)); }

bool checksPages() { return true; }

// ---- Code pages ------------------------------------------------------------

int os::ansiToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return MultiByteToWideChar(CP_ACP, 0, src, srcUnits, wide(dst), dstCapacity);
}

int os::wideToAnsi(const char16_t* src, int srcUnits, char* dst, int dstCapacity) {
    return WideCharToMultiByte(CP_ACP, 0, wide(src), srcUnits, dst, dstCapacity, nullptr, nullptr);
}

int os::utf8ToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return MultiByteToWideChar(CP_UTF8, 0, src, srcUnits, wide(dst), dstCapacity);
}

// Without flags the conversion may give a similar character (best fit).
bool convertsBestFit() { return true; }

std::size_t wideLength(const char16_t* s) { return s ? static_cast<std::size_t>(lstrlenW(wide(s))) : 0; }

// ---- User interface --------------------------------------------------------

CursorHandle showWaitCursor() { return SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void restoreCursor(CursorHandle previous) { SetCursor(static_cast<HCURSOR>(previous)); }

CursorHandle currentCursor() { return GetCursor(); }

std::uint32_t systemColor(int index) { return GetSysColor(index); }

int screenPixelsPerInchX() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 96;
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// ---- For host stand-ins ----------------------------------------------------

FileHandle fileCreate(const char* path) {
    HANDLE f = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return f == INVALID_HANDLE_VALUE ? nullptr : f;
}

bool fileSeek(FileHandle f, std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file(f), to, nullptr, FILE_BEGIN) != FALSE;
}

void fileClose(FileHandle f) {
    if (f && f != INVALID_HANDLE_VALUE) CloseHandle(file(f));
}

}  // namespace qm::platform
