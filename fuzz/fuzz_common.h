// Shared checks of the fuzz targets: every output passes its validator, no
// global-memory block or lock outlives a run, the cursor is put back, and a
// platform fault chosen by the input itself fails the way it should.
//
// The targets run natively only, on the portable platform layer, whose
// account of blocks they use; faults go in through the call table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/host_record.h"
#include "platform/host_standin.h"
#include "platform/platform.h"
#include "hostkit/validate.h"
#include "platform/faults.h"

namespace fuzz {

namespace faults = qm::platform::faults;

[[noreturn]] inline void die(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
    std::abort();
}

// Copies a global-memory block's bytes out (at most limit of them) and
// frees it.
inline std::vector<std::uint8_t> takeBlock(qm::platform::MemHandle h, std::size_t limit = SIZE_MAX) {
    std::size_t size = qm::platform::memSize(h);
    if (size < limit) limit = size;
    std::vector<std::uint8_t> out(limit);
    if (qm::platform::lockCount(h) != 0) die("an output block was handed over locked");
    void* p = qm::platform::memLock(h);
    if (!p) die("cannot lock an output block");
    if (limit) std::memcpy(out.data(), p, limit);
    qm::platform::memUnlock(h);
    qm::platform::memFree(h);
    return out;
}

inline qm::platform::MemHandle makeBlock(const std::uint8_t* data, std::size_t size) {
    qm::platform::MemHandle h = qm::platform::memAlloc(size ? size : 1);
    if (!h) die("cannot allocate an input block");
    if (size) {
        std::memcpy(qm::platform::memLock(h), data, size);
        qm::platform::memUnlock(h);
    }
    return h;
}

// No block lives but the given number of the harness's own, and no lock.
inline void checkNothingLeft(std::size_t ownBlocks = 0) {
    if (qm::platform::liveBlocks() != ownBlocks) die("a global-memory block leaked");
    if (qm::platform::outstandingLocks() != 0) die("a lock was left outstanding");
}

inline void checkImportBlock(const std::vector<std::uint8_t>& block) {
    std::string fault = hostkit::validateImportBlock(block.data(), block.size());
    if (!fault.empty()) die("import block:", fault);
}

inline void checkCss(const std::vector<std::uint8_t>& text) {
    std::string fault = hostkit::validateCssText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!fault.empty()) die("css text:", fault);
}

// A 32-bit FNV-1a hash of the input, from which a target picks the fault it
// injects, so that each input always fails at the same point.
inline std::uint32_t hashOf(const std::uint8_t* data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// A platform call to fail: the n-th call of a kind, from a reset on.
struct FaultPlan {
    faults::Call kind = faults::Call::alloc;
    int n = 0;
    bool persistent = false;
};

// The platform calls of each kind since the last resetFaults.
struct CallCounts {
    int calls[static_cast<int>(faults::Call::count_)] = {};
    int of(faults::Call k) const { return calls[static_cast<int>(k)]; }
};

inline CallCounts countCalls() {
    CallCounts c;
    for (int k = 0; k < static_cast<int>(faults::Call::count_); ++k)
        c.calls[k] = faults::callCount(static_cast<faults::Call>(k));
    return c;
}

// Picks one of the calls of the given kinds that a clean run made; false
// when it made none.
inline bool planFault(std::uint32_t hash, const CallCounts& counts, std::initializer_list<faults::Call> kinds,
                      FaultPlan& plan) {
    int total = 0;
    for (faults::Call k : kinds) total += counts.of(k);
    if (total == 0) return false;
    int pick = int((hash >> 1) % std::uint32_t(total));
    for (faults::Call k : kinds) {
        const int calls = counts.of(k);
        if (pick < calls) {
            plan = FaultPlan{k, pick + 1, (hash & 1) != 0};
            return true;
        }
        pick -= calls;
    }
    return false;
}

// Arms a plan from a fresh count.
inline void arm(const FaultPlan& plan) {
    faults::resetFaults();
    faults::failNth(plan.kind, plan.n, plan.persistent);
}

// The host document block around bytes that stand for its style records: a
// 14-byte header, one named section of type 2 and a style table chunk whose
// head gives styleCount records, starting right after the head.
inline std::vector<std::uint8_t> documentAround(const std::uint8_t* records, std::size_t size,
                                                std::uint16_t styleCount) {
    using qm::storeU16;
    using qm::storeU32;
    constexpr std::size_t kHeader = 14, kSection = 10, kChunkLead = 8, kHead = 34;
    std::vector<std::uint8_t> doc(kHeader + kSection + kChunkLead + kHead + size, 0);
    std::uint8_t* p = doc.data();
    storeU16(p, 1200);       // version
    storeU16(p + 2, 1);      // sectionCount
    storeU32(p + 4, 14);     // sectionOffset
    storeU16(p + 16, 2);     // the section: no name, type 2, no data
    std::uint8_t* chunk = p + kHeader + kSection;
    const std::size_t tableLength = kHead + size;
    storeU32(chunk + 4, std::uint32_t(tableLength < 49 ? 49 : tableLength));  // chunkLength: holds styles
    std::uint8_t* head = chunk + kChunkLead;
    storeU16(head, std::uint16_t(kHead));  // headLength; no lead blocks
    storeU16(head + 32, styleCount);
    if (size) std::memcpy(head + kHead, records, size);
    return doc;
}

// The number of whole records at the start of bytes, each at least its
// fixed part long, stepping by recordLength (at most 65535).
inline std::uint16_t countRecords(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0, n = 0;
    while (n < 0xFFFF && size - pos >= qm::RECORD_FIXED_BYTES) {
        const std::uint32_t length = qm::loadU32(data + pos);
        if (length < qm::RECORD_FIXED_BYTES || length > size - pos) break;
        pos += length;
        ++n;
    }
    return std::uint16_t(n);
}

}  // namespace fuzz
