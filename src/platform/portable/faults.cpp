// Call counters and armed faults of the portable layer. Every counter is an
// atomic, so that calls on several threads are counted exactly; arming a
// fault while other threads run calls of the same kind is allowed, but which
// of the racing calls is "the n-th" is then up to the scheduler.
#include <array>
#include <atomic>

#include "platform/portable/faults.h"

namespace qm::platform::standin {

namespace {

struct Counter {
    std::atomic<int> calls{0};
    std::atomic<int> fired{0};
    std::atomic<int> target{0};  // call number (since reset) that fails first; 0 = off
    std::atomic<bool> persistent{false};
};

std::array<Counter, static_cast<std::size_t>(Call::count_)> counters;

Counter* counterOf(Call kind) {
    auto i = static_cast<std::size_t>(kind);
    return i < counters.size() ? &counters[i] : nullptr;
}

}  // namespace

void failNth(Call kind, int n, bool persistent) {
    Counter* c = counterOf(kind);
    if (!c) return;
    if (n <= 0) {
        c->target.store(0);
        c->persistent.store(false);
        return;
    }
    c->persistent.store(persistent);
    c->target.store(c->calls.load() + n);
}

void resetFaults() {
    for (Counter& c : counters) {
        c.target.store(0);
        c.persistent.store(false);
        c.calls.store(0);
        c.fired.store(0);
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

namespace detail {

bool faultFires(Call kind) {
    Counter* c = counterOf(kind);
    if (!c) return false;
    int call = c->calls.fetch_add(1) + 1;
    int target = c->target.load();
    if (target == 0) return false;
    bool fires = call == target || (call > target && c->persistent.load());
    if (fires) c->fired.fetch_add(1);
    return fires;
}

}  // namespace detail

}  // namespace qm::platform::standin
