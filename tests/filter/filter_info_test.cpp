// The filter description record: as many bytes as the host's cbSize allows,
// at most 56, and nothing at all for a size below 4 or a null pointer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "filter/filter_info.h"
#include "base/host_record.h"
#include "platform/platform.h"

namespace qm {
namespace {

constexpr std::uint8_t kUntouched = 0xCC;

struct InfoCase {
    std::uint32_t cbSize;
    std::size_t written;  // bytes the filter writes
};

class FilterInfoRecord : public testing::TestWithParam<InfoCase> {};

TEST_P(FilterInfoRecord, WritesAtMostCbSizeBytes) {
    const InfoCase& c = GetParam();
    std::array<std::uint8_t, 100> host;
    host.fill(kUntouched);
    storeU32(host.data(), c.cbSize);

    fillFilterInfo(host.data());

    std::array<std::uint8_t, 100> expected;
    expected.fill(kUntouched);
    storeU32(expected.data(), c.cbSize);
    if (c.written > 0) {
        std::uint8_t record[FILTER_INFO_BYTES] = {};
        storeU32(record + 0, std::uint32_t(c.written));
        storeU32(record + 4, 900);
        storeU32(record + 8, 1600);
        storeU32(record + 12, 1);
        storeU16(record + 22, 47);
        std::memcpy(expected.data(), record, c.written);
    }
    for (std::size_t i = 0; i < host.size(); ++i) ASSERT_EQ(host[i], expected[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FilterInfoRecord,
                         testing::Values(InfoCase{100, 56}, InfoCase{56, 56}, InfoCase{55, 55}, InfoCase{8, 8},
                                         InfoCase{4, 4}, InfoCase{3, 0}, InfoCase{0, 0}));

// Pointers the platform's check refuses are never read or written: null,
// and a record whose first four bytes would wrap around the end of the
// address space. Touching either faults, and the test with it.
TEST(FilterInfoRecord, PointersThePlatformRefusesAreNotTouched) {
    void* const refused[] = {nullptr, reinterpret_cast<void*>(~std::uintptr_t(0) - 1)};
    for (void* p : refused) {
        ASSERT_FALSE(platform::canRead(p, 4)) << p;
        fillFilterInfo(p);
    }
}

}  // namespace
}  // namespace qm
