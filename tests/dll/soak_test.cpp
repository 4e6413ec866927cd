// 10,000 imports and exports in one process: after a warm-up of a few
// calls of each kind, the process holds the same next TLS slot, next
// handle value, next GDI object value and GDI and USER object counts after
// the last call as before the first, and its committed memory is within a
// small fixed margin of where it was.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "dll/probes.h"
#include "reliability/host_calls.h"
#include "reliability/samples.h"

namespace qm::test {
namespace {

constexpr int CALLS = 10000;
constexpr std::size_t MEMORY_MARGIN = 256 * 1024;

TEST(Soak, TenThousandCallsLeaveNothingBehind) {
    struct Call {
        bool import;
        Bytes input;
        Sink sink;
    };
    std::vector<Call> calls;
    for (Sample& s : sampleImportTexts()) calls.push_back({true, std::move(s.bytes), Sink::memory});
    calls.push_back({true, Bytes{0}, Sink::memory});  // fails
    for (const Sample& s : sampleDocuments()) {
        calls.push_back({false, s.bytes, Sink::memory});
        calls.push_back({false, s.bytes, Sink::file});
    }
    for (Sample& s : rejectedDocuments()) calls.push_back({false, std::move(s.bytes), Sink::memory});

    auto call = [&](const Call& c) {
        return c.import ? hostImport(c.input).fault : hostExport(c.input, c.sink).fault;
    };
    for (int round = 0; round < 3; ++round)
        for (const Call& c : calls) ASSERT_EQ(call(c), "");
    const Resources start = resources();
    int faults = 0;
    for (int i = 0; i < CALLS; ++i)
        if (!call(calls[std::size_t(i) % calls.size()]).empty()) ++faults;
    const Resources end = resources();
    std::cout << "before " << CALLS << " calls: " << start << "\nafter: " << end << "\n";
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(end.nextSlot, start.nextSlot);
    EXPECT_EQ(end.nextHandle, start.nextHandle);
    EXPECT_EQ(end.nextGdiObject, start.nextGdiObject);
    EXPECT_EQ(end.gdiObjects, start.gdiObjects);
    EXPECT_EQ(end.userObjects, start.userObjects);
    EXPECT_LE(end.committed, start.committed + MEMORY_MARGIN);
}

}  // namespace
}  // namespace qm::test
