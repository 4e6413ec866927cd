// The Windows platform layer: each call is the Windows API call the filter
// has always made. char16_t and wchar_t are both 16-bit UTF-16 units here.
#include <windows.h>

#include <climits>
#include <cstdint>

#include "platform/platform.h"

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

MemHandle memAlloc(std::size_t bytes) { return GlobalAlloc(kMoveableZeroed, bytes); }

MemHandle memReAlloc(MemHandle h, std::size_t bytes) { return GlobalReAlloc(global(h), bytes, kMoveableZeroed); }

void* memLock(MemHandle h) { return GlobalLock(global(h)); }

void memUnlock(MemHandle h) { GlobalUnlock(global(h)); }

std::size_t memSize(MemHandle h) { return GlobalSize(global(h)); }

void memFree(MemHandle h) {
    if (h) GlobalFree(global(h));
}

// ---- File output ---------------------------------------------------------

bool fileTruncateHere(FileHandle f) { return SetEndOfFile(file(f)) != FALSE; }

bool fileWrite(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written) {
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

// ---- Code pages ------------------------------------------------------------

int ansiToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return MultiByteToWideChar(CP_ACP, 0, src, srcUnits, wide(dst), dstCapacity);
}

int wideToAnsi(const char16_t* src, int srcUnits, char* dst, int dstCapacity) {
    return WideCharToMultiByte(CP_ACP, 0, wide(src), srcUnits, dst, dstCapacity, nullptr, nullptr);
}

int utf8ToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return MultiByteToWideChar(CP_UTF8, 0, src, srcUnits, wide(dst), dstCapacity);
}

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
