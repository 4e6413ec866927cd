// The failing global allocation functions (see failing_new.h). Only the
// test thread allocates while they are armed, and only around one filter
// call; the counters are atomics all the same.
#include "failing_new.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace qm::test::failing_new {

namespace {

std::atomic<bool> armed{false};
std::atomic<long> target{0};       // the allocation that fails first
std::atomic<bool> persistentMode{false};
// Goes up only while armed and includes the calls made to fail, unlike allocated, which counts
// successes.
std::atomic<long> calls{0};        // allocations asked for since arm
std::atomic<long> failed{0};
std::atomic<bool> firstNothrow{false};
std::atomic<long> allocated{0};
std::atomic<long> released{0};

// Counts one allocation and says whether it is to fail.
bool failsNow(bool nothrow) {
    if (!armed.load(std::memory_order_relaxed)) return false;
    // fetch_add gives the old value, so adding 1 numbers the first call after arm as 1, matching
    // n.
    const long call = calls.fetch_add(1) + 1;
    const long first = target.load();
    // With target 3, calls 1 and 2 pass and call 3 fails; call 4 passes again unless
    // persistentMode is set, when it and all later ones fail.
    if (call != first && !(call > first && persistentMode.load())) return false;
    // Only the first failure records its form, so later ones in persistent mode cannot change the
    // result code the sweep expects.
    if (failed.fetch_add(1) == 0) firstNothrow.store(nothrow);
    return true;
}

void* allocate(std::size_t bytes, std::size_t alignment, bool nothrow) {
    if (failsNow(nothrow)) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    void* p = nullptr;
    // malloc guarantees alignment only up to max_align_t. Stricter requests are powers of two
    // above that, which posix_memalign accepts.
    if (alignment <= alignof(std::max_align_t)) {
        // malloc(0) may return null, which would pass for a failure, so an empty request takes one
        // byte.
        p = std::malloc(bytes ? bytes : 1);
    } else if (posix_memalign(&p, alignment, bytes ? bytes : 1) != 0) {
        // A failed posix_memalign need not leave p null, and the check below relies on null.
        p = nullptr;
    }
    if (!p) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    // Counted after success only: an injected failure has no block to release and would upset the
    // comparison with released.
    if (armed.load(std::memory_order_relaxed)) allocated.fetch_add(1);
    return p;
}

void release(void* p) noexcept {
    // Deleting null is legal and frees nothing, so it must not count as a release.
    if (!p) return;
    if (armed.load(std::memory_order_relaxed)) released.fetch_add(1);
    // free takes blocks from both malloc and posix_memalign, so one release serves every form of
    // delete.
    std::free(p);
}

}  // namespace

void arm(long n, bool persistent) {
    calls = 0;
    failed = 0;
    firstNothrow = false;
    allocated = 0;
    released = 0;
    target = n;
    persistentMode = persistent;
    // Set last, so that counting starts with the counters at zero and the new target in place.
    armed = true;
}

// The counters keep their values until the next arm.
void disarm() { armed = false; }

long failures() { return failed.load(); }
bool firstFailureWasNothrow() { return firstNothrow.load(); }
long allocations() { return allocated.load(); }
long releases() { return released.load(); }

}  // namespace qm::test::failing_new

namespace fn = qm::test::failing_new;
constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t n) { return fn::allocate(n, kPlain, false); }
void* operator new[](std::size_t n) { return fn::allocate(n, kPlain, false); }
// The nothrow forms are noexcept, so an exception leaving allocate would end the program; passing
// true makes it return null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return fn::allocate(n, kPlain, true); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return fn::allocate(n, kPlain, true); }
void* operator new(std::size_t n, std::align_val_t a) { return fn::allocate(n, std::size_t(a), false); }
void* operator new[](std::size_t n, std::align_val_t a) { return fn::allocate(n, std::size_t(a), false); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return fn::allocate(n, std::size_t(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return fn::allocate(n, std::size_t(a), true);
}

void operator delete(void* p) noexcept { fn::release(p); }
void operator delete[](void* p) noexcept { fn::release(p); }
void operator delete(void* p, std::size_t) noexcept { fn::release(p); }
void operator delete[](void* p, std::size_t) noexcept { fn::release(p); }
// A new expression calls this form itself when the constructor throws after a nothrow allocation.
void operator delete(void* p, const std::nothrow_t&) noexcept { fn::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { fn::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { fn::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { fn::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { fn::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { fn::release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { fn::release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { fn::release(p); }

