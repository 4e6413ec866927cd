// Test main shared by every test program. Every test starts with the
// counting wrappers of the call table in place and no fault armed, and ends
// with the platform's own functions back in the table. Where the platform
// keeps an account of blocks, every test is also a leak test: after each
// one, no global-memory block and no lock may be left over.
#include <gtest/gtest.h>

#include "platform/faults.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace {

namespace platform = qm::platform;

class PlatformAccounting : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        platform::faults::resetFaults();
        blocksAtStart_ = platform::liveBlocks();
        locksAtStart_ = platform::outstandingLocks();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        platform::faults::removeFaults();
        EXPECT_EQ(platform::liveBlocks(), blocksAtStart_) << "global-memory blocks leaked";
        EXPECT_EQ(platform::outstandingLocks(), locksAtStart_) << "locks left outstanding";
    }
    std::size_t blocksAtStart_ = 0;
    std::size_t locksAtStart_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PlatformAccounting);
    return RUN_ALL_TESTS();
}
