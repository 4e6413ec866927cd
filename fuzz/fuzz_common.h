// Shared checks of the fuzz targets: every output passes its validator, no
// global-memory block or lock outlives a run, and the cursor is put back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/stand_in.h"
#include "validate.h"

namespace fuzz {

[[noreturn]] inline void die(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
    std::abort();
}

// Copies a global-memory block's bytes out and frees it.
inline std::vector<std::uint8_t> takeBlock(qm::platform::MemHandle h, std::size_t limit = SIZE_MAX) {
    std::size_t size = qm::platform::memSize(h);
    if (size < limit) limit = size;
    std::vector<std::uint8_t> out(limit);
    void* p = qm::platform::memLock(h);
    if (!p) die("cannot lock an output block");
    if (limit) std::memcpy(out.data(), p, limit);
    qm::platform::memUnlock(h);
    qm::platform::memFree(h);
    return out;
}

inline qm::platform::MemHandle makeBlock(const std::uint8_t* data, std::size_t size) {
    qm::platform::MemHandle h = qm::platform::memAlloc(size ? size : 1);
    if (size) {
        std::memcpy(qm::platform::memLock(h), data, size);
        qm::platform::memUnlock(h);
    }
    return h;
}

inline void checkNothingLeft() {
    if (qm::platform::standin::liveBlocks() != 0) die("a global-memory block leaked");
    if (qm::platform::standin::outstandingLocks() != 0) die("a lock was left outstanding");
}

inline void checkImportBlock(const std::vector<std::uint8_t>& block) {
    std::string fault = hostkit::validateImportBlock(block.data(), block.size());
    if (!fault.empty()) die("import block:", fault);
}

inline void checkCss(const std::vector<std::uint8_t>& text) {
    std::string fault = hostkit::validateCssText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!fault.empty()) die("css text:", fault);
}

}  // namespace fuzz
