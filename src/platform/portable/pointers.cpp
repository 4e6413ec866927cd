// Pointer checks. Windows can probe the pages behind a pointer; this
// stand-in cannot: it refuses null and a range that wraps around the end of
// the address space, and accepts every other pointer. A dangling, wild or
// read-only pointer, or a string without a terminating zero, passes here and
// is left to the sanitizers. Length 0 is accepted for any non-null pointer.
#include <cstdint>

#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::platform {

namespace {

bool plausibleRange(const void* p, std::size_t bytes) {
    if (!p) return false;
    auto start = reinterpret_cast<std::uintptr_t>(p);
    return bytes == 0 || start + (bytes - 1) >= start;
}

}  // namespace

bool canRead(const void* p, std::size_t bytes) { return plausibleRange(p, bytes); }

bool canWrite(void* p, std::size_t bytes) { return plausibleRange(p, bytes); }

bool canReadString(const char* s) { return s != nullptr; }

bool checksPages() { return false; }

}  // namespace qm::platform
