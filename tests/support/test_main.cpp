// Test main shared by every test program. In the portable build every test
// is also a leak test: after each one, the platform layer must hold no live
// global-memory block and no outstanding lock, and no fault may stay armed.
#include <gtest/gtest.h>

#ifdef QM_PORTABLE_PLATFORM
#include "platform/portable/stand_in.h"

namespace {

class PlatformAccounting : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        qm::platform::standin::resetFaults();
        blocksAtStart_ = qm::platform::standin::liveBlocks();
        locksAtStart_ = qm::platform::standin::outstandingLocks();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        qm::platform::standin::resetFaults();
        EXPECT_EQ(qm::platform::standin::liveBlocks(), blocksAtStart_) << "global-memory blocks leaked";
        EXPECT_EQ(qm::platform::standin::outstandingLocks(), locksAtStart_) << "locks left outstanding";
    }
    std::size_t blocksAtStart_ = 0;
    std::size_t locksAtStart_ = 0;
};

}  // namespace
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef QM_PORTABLE_PLATFORM
    testing::UnitTest::GetInstance()->listeners().Append(new PlatformAccounting);
#endif
    return RUN_ALL_TESTS();
}
