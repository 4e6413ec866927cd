// The counting and failing wrappers of the call table. Every counter is an
// atomic, so that calls on several threads are counted exactly; arming a
// fault while other threads run calls of the same kind is allowed, but which
// of the racing calls is "the n-th" is then up to the scheduler.
#include "platform/faults.h"

#include <array>
#include <atomic>

namespace qm::platform::faults {

namespace {

struct Counter {
    std::atomic<int> calls{0};
    std::atomic<int> fired{0};
    std::atomic<int> target{0};  // call number (since reset) that fails first; 0 = off
    std::atomic<bool> persistent{false};
};

std::array<Counter, static_cast<std::size_t>(Call::count_)> counters;

// The handles the allocation wrappers gave out, each once; null is free.
std::array<std::atomic<MemHandle>, TRACKED_BLOCKS> given{};
std::atomic<int> untracked{0};

// Notes a handle that an allocation or growth gave out; a growth that
// moved the block replaces the old handle.
void track(MemHandle h, MemHandle old = nullptr) {
    if (!h || h == old) return;
    if (old) {
        for (auto& slot : given) {
            MemHandle expected = old;
            if (slot.compare_exchange_strong(expected, h)) return;
        }
    }
    for (auto& slot : given)
        if (slot.load() == h) return;  // a freed handle given out again
    for (auto& slot : given) {
        MemHandle expected = nullptr;
        if (slot.compare_exchange_strong(expected, h)) return;
    }
    untracked.fetch_add(1);
}

Counter* counterOf(Call kind) {
    auto i = static_cast<std::size_t>(kind);
    return i < counters.size() ? &counters[i] : nullptr;
}

// Counts one call of a kind and says whether an armed fault fires for it.
bool fires(Call kind) {
    Counter& c = *counterOf(kind);
    const int call = c.calls.fetch_add(1) + 1;
    const int target = c.target.load();
    if (target == 0) return false;
    const bool now = call == target || (call > target && c.persistent.load());
    if (now) c.fired.fetch_add(1);
    return now;
}

const CallTable& real() { return systemCalls(); }

MemHandle memAlloc(std::size_t bytes) {
    if (fires(Call::alloc)) return nullptr;
    MemHandle h = real().memAlloc(bytes);
    track(h);
    return h;
}

MemHandle memReAlloc(MemHandle h, std::size_t bytes) {
    if (fires(Call::realloc)) return nullptr;
    MemHandle grown = real().memReAlloc(h, bytes);
    track(grown, h);
    return grown;
}

void* memLock(MemHandle h) { return fires(Call::lock) ? nullptr : real().memLock(h); }

bool fileWrite(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written) {
    // Both kinds count every call; an outright failure wins over a short write.
    const bool fail = fires(Call::write);
    const bool shortWrite = fires(Call::shortWrite);
    if (fail) {
        if (written) *written = 0;
        return false;
    }
    // A short write stores one byte less and still reports success, as a full
    // disk does; a write of 0 bytes cannot be short.
    return real().fileWrite(f, data, shortWrite && bytes > 0 ? bytes - 1 : bytes, written);
}

bool fileTruncateHere(FileHandle f) { return fires(Call::truncate) ? false : real().fileTruncateHere(f); }

int ansiToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return fires(Call::toWide) ? 0 : real().ansiToWide(src, srcUnits, dst, dstCapacity);
}

int wideToAnsi(const char16_t* src, int srcUnits, char* dst, int dstCapacity) {
    return fires(Call::toAnsi) ? 0 : real().wideToAnsi(src, srcUnits, dst, dstCapacity);
}

int utf8ToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    return fires(Call::fromUtf8) ? 0 : real().utf8ToWide(src, srcUnits, dst, dstCapacity);
}

constexpr CallTable kWrappers{&memAlloc,         &memReAlloc, &memLock,    &fileWrite,
                              &fileTruncateHere, &ansiToWide, &wideToAnsi, &utf8ToWide};

void putWrappersIn() { callTable() = kWrappers; }

}  // namespace

const char* nameOf(Call kind) {
    switch (kind) {
    case Call::alloc: return "alloc";
    case Call::realloc: return "realloc";
    case Call::lock: return "lock";
    case Call::write: return "write";
    case Call::shortWrite: return "shortWrite";
    case Call::truncate: return "truncate";
    case Call::toWide: return "toWide";
    case Call::toAnsi: return "toAnsi";
    case Call::fromUtf8: return "fromUtf8";
    case Call::count_: break;
    }
    return "?";
}

Entry entryOf(Call kind) {
    switch (kind) {
    case Call::alloc: return Entry::memAlloc;
    case Call::realloc: return Entry::memReAlloc;
    case Call::lock: return Entry::memLock;
    case Call::write: case Call::shortWrite: return Entry::fileWrite;
    case Call::truncate: return Entry::fileTruncateHere;
    case Call::toWide: return Entry::ansiToWide;
    case Call::toAnsi: return Entry::wideToAnsi;
    case Call::fromUtf8: return Entry::utf8ToWide;
    case Call::count_: break;
    }
    return Entry::count_;
}

void resetFaults() {
    putWrappersIn();
    for (Counter& c : counters) {
        c.target.store(0);
        c.persistent.store(false);
        c.calls.store(0);
        c.fired.store(0);
    }
    for (auto& slot : given) slot.store(nullptr);
    untracked.store(0);
}

void failNth(Call kind, int n, bool persistent) {
    Counter* c = counterOf(kind);
    if (!c) return;
    putWrappersIn();
    if (n <= 0) {
        c->target.store(0);
        c->persistent.store(false);
        return;
    }
    c->persistent.store(persistent);
    c->target.store(c->calls.load() + n);
}

void removeFaults() {
    restoreCallTable();
    for (Counter& c : counters) {
        c.target.store(0);
        c.persistent.store(false);
    }
}

int callCount(Call kind) {
    Counter* c = counterOf(kind);
    return c ? c->calls.load() : 0;
}

int faultsFired(Call kind) {
    Counter* c = counterOf(kind);
    return c ? c->fired.load() : 0;
}

}  // namespace qm::platform::faults

namespace qm::platform::faults {

int liveBlocks() {
    int n = 0;
    for (auto& slot : given) {
        MemHandle h = slot.load();
        if (h && memSize(h) != 0) ++n;
    }
    return n;
}

int untrackedBlocks() { return untracked.load(); }

}  // namespace qm::platform::faults
