// Moveable global memory, kept in a registry.
//
// A handle is an opaque number, never an address: every call looks it up in
// the registry first, so a freed, foreign or corrupted handle is refused and
// nothing is ever read through it. Handle numbers are not reused, and they
// lie outside the canonical address range, so code that mistakes a handle
// for a pointer faults at once. Each re-allocation moves the data to fresh
// storage (the old address is freed), which makes a pointer kept across a
// re-allocation show up under AddressSanitizer, as it could break on Windows.
//
// As on Windows, a block of 0 bytes exists but has no storage: locking it
// fails.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/system.h"
#include "platform/host_standin.h"

namespace qm::platform {

namespace {

// Larger requests fail, as they would in a 32-bit process.
constexpr std::size_t kMaxBlockBytes = 0x7FFFFFFF;

// Handles are kBase + n * kStep; on a 64-bit machine kBase is not a canonical
// address.
constexpr std::uintptr_t kBase = std::uintptr_t(0xA5) << (sizeof(std::uintptr_t) * 8 - 8);
constexpr std::uintptr_t kStep = 8;

// Large zeroed storage comes from calloc, which takes fresh pages from the
// system as they are, already zero, instead of clearing them a second time.
// Smaller storage comes from operator new like every other allocation, which
// is where allocation faults are injected.
constexpr std::size_t kCallocBytes = 64 * 1024;

struct FreeStorage {
    bool fromNew = true;
    void operator()(std::uint8_t* p) const {
        if (fromNew)
            delete[] p;
        else
            std::free(p);
    }
};
using Storage = std::unique_ptr<std::uint8_t[], FreeStorage>;

struct Block {
    Storage data;  // null when size is 0
    std::size_t size = 0;
    int locks = 0;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, Block> blocks;
    std::uintptr_t next = 1;
    std::size_t locks = 0;  // sum of the lock counts of all blocks
};

// Never destroyed, so that blocks freed by static destructors at exit still
// find it.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Storage of n bytes whose bytes from zeroFrom on are zero (the caller
// fills those in front); null for n = 0, and *ok = false when the
// allocation fails.
Storage storage(std::size_t n, std::size_t zeroFrom, bool* ok) {
    *ok = true;
    if (n == 0) return nullptr;
    Storage p;
    if (zeroFrom == 0 && n >= kCallocBytes) {
        p = Storage(static_cast<std::uint8_t*>(std::calloc(n, 1)), FreeStorage{false});
        if (!p) *ok = false;
        return p;
    }
    p.reset(new (std::nothrow) std::uint8_t[n]);
    if (!p) {
        *ok = false;
        return p;
    }
    if (zeroFrom < n) std::memset(p.get() + zeroFrom, 0, n - zeroFrom);
    return p;
}

Block* find(Registry& r, MemHandle h) {
    auto it = r.blocks.find(reinterpret_cast<std::uintptr_t>(h));
    return it == r.blocks.end() ? nullptr : &it->second;
}

}  // namespace

MemHandle os::memAlloc(std::size_t bytes) {
    if (bytes > kMaxBlockBytes) return nullptr;
    bool ok = false;
    Block b;
    b.data = storage(bytes, 0, &ok);
    if (!ok) return nullptr;
    b.size = bytes;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    std::uintptr_t key = kBase + r.next++ * kStep;
    r.blocks.emplace(key, std::move(b));
    return reinterpret_cast<MemHandle>(key);
}

MemHandle os::memReAlloc(MemHandle h, std::size_t bytes) {
    if (bytes > kMaxBlockBytes) return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    Block* b = find(r, h);
    if (!b) return nullptr;
    bool ok = false;
    const std::size_t kept = b->data ? (bytes < b->size ? bytes : b->size) : 0;
    Storage fresh = storage(bytes, kept, &ok);
    if (!ok) return nullptr;
    if (kept != 0) std::memcpy(fresh.get(), b->data.get(), kept);
    b->data = std::move(fresh);
    b->size = bytes;
    return h;
}

void* os::memLock(MemHandle h) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    Block* b = find(r, h);
    if (!b || !b->data) return nullptr;
    ++b->locks;
    ++r.locks;
    return b->data.get();
}

bool memUnlock(MemHandle h) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    Block* b = find(r, h);
    // An unlock too many leaves the counts at zero: were they to go below,
    // a later lock would read as none, and an unlock too many in one place
    // would hide a missing one in another.
    if (!b || b->locks == 0) return false;
    --b->locks;
    --r.locks;
    return true;
}

std::size_t memSize(MemHandle h) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    Block* b = find(r, h);
    return b ? b->size : 0;
}

void memFree(MemHandle h) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    auto it = r.blocks.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == r.blocks.end()) return;
    // Windows frees a locked block too; its locks go with it.
    r.locks -= static_cast<std::size_t>(it->second.locks);
    r.blocks.erase(it);
}

bool keepsBlockAccounting() { return true; }

std::size_t liveBlocks() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    return r.blocks.size();
}

std::size_t outstandingLocks() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    return r.locks;
}

int lockCount(MemHandle h) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    Block* b = find(r, h);
    return b ? b->locks : 0;
}

}  // namespace qm::platform
