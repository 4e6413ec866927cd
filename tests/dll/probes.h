// What a process holds, read the same way before and after many calls into
// qm16_css.dll: the TLS slot the next TlsAlloc gets (the lowest free one),
// the value the next kernel handle gets (the lowest free one), the bytes of
// committed private memory (heaps included), the value the next GDI object
// gets, and the counts of GDI and USER objects (which Wine reports as 0).
// A leak of one slot, one handle or a heap block moves the matching figure.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace qm::test {

struct Resources {
    DWORD nextSlot = 0;
    std::uintptr_t nextHandle = 0;
    std::size_t committed = 0;
    std::uintptr_t nextGdiObject = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
};

inline DWORD nextTlsSlot() {
    const DWORD slot = TlsAlloc();
    if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
    return slot;
}

// How many slots can still be had (the process has 1088 in all).
inline int freeTlsSlots() {
    static DWORD taken[1088];
    int n = 0;
    while (n < 1088 && (taken[n] = TlsAlloc()) != TLS_OUT_OF_INDEXES) ++n;
    for (int i = 0; i < n; ++i) TlsFree(taken[i]);
    return n;
}

inline std::uintptr_t nextHandleValue() {
    HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(h);
    return reinterpret_cast<std::uintptr_t>(h);
}

// The index part of the next GDI object's handle; the upper half is a use
// count that changes with every object made.
inline std::uintptr_t nextGdiObjectValue() {
    HGDIOBJ brush = CreateSolidBrush(RGB(1, 2, 3));
    DeleteObject(brush);
    return reinterpret_cast<std::uintptr_t>(brush) & 0xFFFF;
}

// Committed private pages of the whole address space.
inline std::size_t committedPrivateBytes() {
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION m;
    const char* at = nullptr;
    while (VirtualQuery(at, &m, sizeof m) == sizeof m) {
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
        const char* next = static_cast<const char*>(m.BaseAddress) + m.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

inline Resources resources() {
    Resources r;
    r.nextSlot = nextTlsSlot();
    r.nextHandle = nextHandleValue();
    r.committed = committedPrivateBytes();
    r.nextGdiObject = nextGdiObjectValue();
    r.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    r.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return r;
}

inline std::ostream& operator<<(std::ostream& out, const Resources& r) {
    return out << "next TLS slot " << r.nextSlot << ", next handle 0x" << std::hex << r.nextHandle << std::dec
               << ", committed " << r.committed / 1024 << " KB, next GDI object 0x" << std::hex
               << r.nextGdiObject << std::dec << ", GDI objects " << r.gdiObjects << ", USER objects "
               << r.userObjects;
}

}  // namespace qm::test
