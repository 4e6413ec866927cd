// Global memory: zero-initialised blocks, growth, locks, injected faults
// through the call table, and, where the platform keeps one, the account of
// blocks and locks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/faults.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::platform {
namespace {

bool allBytesAre(const void* p, std::size_t from, std::size_t to, std::uint8_t value) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = from; i < to; ++i)
        if (b[i] != value) return false;
    return true;
}

TEST(GlobalMemory, NewBlockIsZeroedAndLocksNest) {
    MemHandle h = memAlloc(64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(memSize(h), 64u);
    void* p = memLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytesAre(p, 0, 64, 0));
    EXPECT_EQ(memLock(h), p);  // a second lock gives the same address
    EXPECT_TRUE(memUnlock(h));
    EXPECT_TRUE(memUnlock(h));
    EXPECT_EQ(lockCount(h), 0);
    // One unlock too many fails and leaves the count at zero, so that the
    // next lock counts as one and one unlock undoes it.
    EXPECT_FALSE(memUnlock(h));
    EXPECT_EQ(lockCount(h), 0);
    EXPECT_NE(memLock(h), nullptr);
    EXPECT_EQ(lockCount(h), 1);
    EXPECT_TRUE(memUnlock(h));
    EXPECT_EQ(lockCount(h), 0);
    EXPECT_FALSE(memUnlock(h));
    memFree(h);
}

TEST(GlobalMemory, ReAllocKeepsContentsAndZeroFillsGrowth) {
    MemHandle h = memAlloc(10);
    ASSERT_NE(h, nullptr);
    std::memset(memLock(h), 0xAB, 10);
    memUnlock(h);

    MemHandle grown = memReAlloc(h, 5000);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(memSize(grown), 5000u);
    auto* p = static_cast<std::uint8_t*>(memLock(grown));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytesAre(p, 0, 10, 0xAB));
    EXPECT_TRUE(allBytesAre(p, 10, 5000, 0));
    std::memset(p, 0xCD, 5000);  // dirty the tail, then shrink and grow again
    memUnlock(grown);

    MemHandle shrunk = memReAlloc(grown, 4);
    ASSERT_NE(shrunk, nullptr);
    MemHandle regrown = memReAlloc(shrunk, 8);
    ASSERT_NE(regrown, nullptr);
    p = static_cast<std::uint8_t*>(memLock(regrown));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytesAre(p, 0, 4, 0xCD));
    EXPECT_TRUE(allBytesAre(p, 4, 8, 0));
    memUnlock(regrown);
    memFree(regrown);
}

TEST(GlobalMemory, EmptyBlockAndNullHandle) {
    // A moveable block of 0 bytes exists but has no storage to lock.
    MemHandle empty = memAlloc(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(memSize(empty), 0u);
    EXPECT_EQ(memLock(empty), nullptr);
    memFree(empty);

    EXPECT_EQ(memLock(nullptr), nullptr);
    EXPECT_EQ(memSize(nullptr), 0u);
    EXPECT_FALSE(memUnlock(nullptr));
    memFree(nullptr);
}

TEST(GlobalMemory, ConcurrentUseFromSeveralThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                MemHandle h = memAlloc(16);
                if (!h) continue;
                auto* p = static_cast<std::uint8_t*>(memLock(h));
                if (p) p[0] = std::uint8_t(t);
                memUnlock(h);
                MemHandle g = memReAlloc(h, 32);
                memFree(g ? g : h);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    // The test listener checks that every block is gone; the counters are exact.
    EXPECT_EQ(faults::callCount(faults::Call::alloc), 800);
    EXPECT_EQ(faults::callCount(faults::Call::lock), 800);
}

TEST(GlobalMemory, LockCountFollowsLocks) {
    MemHandle h = memAlloc(4);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(lockCount(h), 0);
    memLock(h);
    memLock(h);
    EXPECT_EQ(lockCount(h), 2);
    memUnlock(h);
    EXPECT_EQ(lockCount(h), 1);
    memUnlock(h);
    EXPECT_EQ(lockCount(h), 0);
    memFree(h);
    EXPECT_EQ(lockCount(nullptr), 0);
}

TEST(GlobalMemoryAccount, FreedAndForeignHandlesAreRefused) {
    if (!keepsBlockAccounting()) GTEST_SKIP() << "this platform keeps no account of blocks";
    MemHandle freed = memAlloc(8);
    memFree(freed);
    int local = 0;
    for (MemHandle bad : {freed, static_cast<MemHandle>(&local)}) {
        EXPECT_EQ(memLock(bad), nullptr);
        EXPECT_EQ(memSize(bad), 0u);
        EXPECT_EQ(memReAlloc(bad, 16), nullptr);
        EXPECT_EQ(lockCount(bad), 0);
        EXPECT_FALSE(memUnlock(bad));
        memFree(bad);  // ignored, no double free
    }
    EXPECT_EQ(local, 0);
    MemHandle next = memAlloc(8);  // handles are not reused
    EXPECT_NE(next, freed);
    memFree(next);
}

TEST(GlobalMemoryAccount, AccountingFollowsBlocksAndLocks) {
    if (!keepsBlockAccounting()) GTEST_SKIP() << "this platform keeps no account of blocks";
    std::size_t blocks = liveBlocks();
    std::size_t locks = outstandingLocks();
    MemHandle a = memAlloc(4);
    MemHandle b = memAlloc(4);
    EXPECT_EQ(liveBlocks(), blocks + 2);
    memLock(a);
    memLock(a);
    memLock(b);
    EXPECT_EQ(lockCount(a), 2);
    EXPECT_EQ(outstandingLocks(), locks + 3);
    MemHandle grown = memReAlloc(a, 64);  // a locked block may move; its locks stay
    ASSERT_EQ(grown, a);
    EXPECT_EQ(lockCount(a), 2);
    memUnlock(a);
    EXPECT_EQ(outstandingLocks(), locks + 2);
    memFree(a);  // freeing a locked block takes its lock with it
    EXPECT_EQ(outstandingLocks(), locks + 1);
    EXPECT_TRUE(memUnlock(b));
    EXPECT_EQ(outstandingLocks(), locks);
    // Unlocks too many, of a block and of a freed one, leave every count
    // where it was: a lock taken after them is outstanding.
    EXPECT_FALSE(memUnlock(b));
    EXPECT_FALSE(memUnlock(a));
    EXPECT_EQ(lockCount(b), 0);
    EXPECT_EQ(outstandingLocks(), locks);
    memLock(b);
    EXPECT_EQ(lockCount(b), 1);
    EXPECT_EQ(outstandingLocks(), locks + 1);
    EXPECT_TRUE(memUnlock(b));
    memFree(b);
    EXPECT_EQ(liveBlocks(), blocks);
    EXPECT_EQ(outstandingLocks(), locks);
}

struct FaultCase {
    const char* name;
    faults::Call kind;
    bool persistent;
    std::vector<bool> failures;  // outcome of calls 1, 2, 3, 4 after failNth(kind, 2)
};

class MemoryFaults : public testing::TestWithParam<FaultCase> {};

// Runs one call of a kind on a live block; true when it failed.
bool callFails(faults::Call kind, MemHandle& h) {
    switch (kind) {
    case faults::Call::alloc: {
        MemHandle n = memAlloc(8);
        memFree(n);
        return n == nullptr;
    }
    case faults::Call::realloc: {
        MemHandle n = memReAlloc(h, memSize(h) + 8);
        if (n) h = n;
        return n == nullptr;
    }
    case faults::Call::lock: {
        void* p = memLock(h);
        if (p) memUnlock(h);
        return p == nullptr;
    }
    default:
        return false;
    }
}

TEST_P(MemoryFaults, NthCallFailsAndIsCounted) {
    const FaultCase& c = GetParam();
    MemHandle h = memAlloc(8);
    ASSERT_NE(h, nullptr);
    std::memset(memLock(h), 0x5A, 8);
    memUnlock(h);
    int callsBefore = faults::callCount(c.kind);

    faults::failNth(c.kind, 2, c.persistent);
    int expectedFired = 0;
    for (std::size_t i = 0; i < c.failures.size(); ++i) {
        std::size_t sizeBefore = memSize(h);
        bool failed = callFails(c.kind, h);
        EXPECT_EQ(failed, c.failures[i]) << "call " << i + 1;
        if (failed) {
            ++expectedFired;
            // A failed re-allocation or lock leaves the block as it was.
            EXPECT_EQ(memSize(h), sizeBefore);
        }
    }
    EXPECT_EQ(faults::callCount(c.kind), callsBefore + int(c.failures.size()));
    EXPECT_EQ(faults::faultsFired(c.kind), expectedFired);

    faults::failNth(c.kind, 0);
    EXPECT_FALSE(callFails(c.kind, h));
    auto* p = static_cast<std::uint8_t*>(memLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytesAre(p, 0, 8, 0x5A));
    memUnlock(h);
    memFree(h);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MemoryFaults,
    testing::Values(FaultCase{"Alloc", faults::Call::alloc, false, {false, true, false, false}},
                    FaultCase{"AllocPersistent", faults::Call::alloc, true, {false, true, true, true}},
                    FaultCase{"ReAlloc", faults::Call::realloc, false, {false, true, false, false}},
                    FaultCase{"ReAllocPersistent", faults::Call::realloc, true, {false, true, true, true}},
                    FaultCase{"Lock", faults::Call::lock, false, {false, true, false, false}},
                    FaultCase{"LockPersistent", faults::Call::lock, true, {false, true, true, true}}),
    [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

TEST(GlobalMemoryFaults, ResetDisarmsAndZeroesCounters) {
    faults::failNth(faults::Call::alloc, 1, true);
    EXPECT_EQ(memAlloc(4), nullptr);
    faults::resetFaults();
    EXPECT_EQ(faults::callCount(faults::Call::alloc), 0);
    EXPECT_EQ(faults::faultsFired(faults::Call::alloc), 0);
    MemHandle h = memAlloc(4);
    EXPECT_NE(h, nullptr);
    memFree(h);
}

TEST(CallTable, EntriesAreNamedAndRestored) {
    EXPECT_STREQ(entryName(Entry::memAlloc), "memAlloc");
    EXPECT_STREQ(entryName(Entry::wideToAnsi), "wideToAnsi");
    EXPECT_STREQ(faults::nameOf(faults::Call::toAnsi), "toAnsi");
    EXPECT_EQ(faults::entryOf(faults::Call::shortWrite), Entry::fileWrite);
    // A wrapper of the test's own goes in, fails, and the original comes back.
    static int calls = 0;
    calls = 0;
    callTable().memAlloc = [](std::size_t) -> MemHandle {
        ++calls;
        return nullptr;
    };
    EXPECT_EQ(memAlloc(8), nullptr);
    EXPECT_EQ(calls, 1);
    restoreEntry(Entry::memAlloc);
    EXPECT_EQ(callTable().memAlloc, systemCalls().memAlloc);
    MemHandle h = memAlloc(8);
    EXPECT_NE(h, nullptr);
    memFree(h);
    EXPECT_EQ(calls, 1);
    faults::removeFaults();
    EXPECT_EQ(callTable().memLock, systemCalls().memLock);
}

}  // namespace
}  // namespace qm::platform
