// The conversion frame: result codes, the wait cursor and the life of the
// work object on every path, with fake work objects.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "filter/conversion.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm {
namespace {

enum class Mode {
    succeed,
    raiseFilterError,  // run raises FilterError(FLT_ERR_WRITE)
    raiseOther,        // run raises std::runtime_error
    raiseNonStandard,  // run raises an int
    buildFilterError,  // the constructor raises FilterError(FLT_ERR_MEMORY) after building a member
    buildOther,        // the constructor raises std::length_error after building a member
    noMemory,          // allocating the work object fails
};

// What the fake work objects saw; reset by each test.
struct Probe {
    Mode mode = Mode::succeed;
    std::vector<int> args;
    int membersBuilt = 0, membersDestroyed = 0;
    int built = 0, destroyed = 0, runs = 0;
    platform::CursorHandle cursorInRun = nullptr;
    platform::CursorHandle cursorAtDestruction = nullptr;
} probe;

struct Member {
    Member() { ++probe.membersBuilt; }
    ~Member() { ++probe.membersDestroyed; }
};

class FakeWork {
public:
    FakeWork(int a, int b, int c) {
        probe.args = {a, b, c};
        if (probe.mode == Mode::buildFilterError) raise(FLT_ERR_MEMORY);
        if (probe.mode == Mode::buildOther) throw std::length_error("too long");
        ++probe.built;
    }
    ~FakeWork() {
        ++probe.destroyed;
        probe.cursorAtDestruction = platform::currentCursor();
    }
    void run() {
        ++probe.runs;
        probe.cursorInRun = platform::currentCursor();
        switch (probe.mode) {
        case Mode::raiseFilterError: raise(FLT_ERR_WRITE);
        case Mode::raiseOther: throw std::runtime_error("failed");
        case Mode::raiseNonStandard: throw 42;
        default: break;
        }
    }
    static void* operator new(std::size_t bytes) {
        if (probe.mode == Mode::noMemory) throw std::bad_alloc();
        return ::operator new(bytes);
    }
    static void operator delete(void* p) { ::operator delete(p); }

private:
    Member member_;
};

struct FrameCase {
    const char* name;
    Mode mode;
    ResultCode code;
    bool built;  // the work object was complete (and so ran and was destroyed)
};

class ConversionFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(ConversionFrame, ReturnsTheCodeRestoresTheCursorAndReleasesTheWork) {
    const FrameCase& c = GetParam();
    probe = Probe{};
    probe.mode = c.mode;
    platform::CursorHandle before = platform::currentCursor();

    EXPECT_EQ(runConversion<FakeWork>(1, 2, 3), c.code);

    EXPECT_EQ(platform::currentCursor(), before);
    EXPECT_EQ(probe.membersDestroyed, probe.membersBuilt);
    EXPECT_EQ(probe.built, c.built ? 1 : 0);
    EXPECT_EQ(probe.destroyed, probe.built);
    EXPECT_EQ(probe.runs, probe.built);
    if (c.mode != Mode::noMemory) {
        EXPECT_EQ(probe.args, (std::vector<int>{1, 2, 3}));
    }
    if (c.built) {
        // The work ran under the wait cursor and was destroyed after the
        // cursor was put back.
        EXPECT_NE(probe.cursorInRun, before);
        EXPECT_NE(probe.cursorInRun, nullptr);
        EXPECT_EQ(probe.cursorAtDestruction, before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ConversionFrame,
    testing::Values(FrameCase{"Success", Mode::succeed, FLT_OK, true},
                    FrameCase{"FilterErrorInRun", Mode::raiseFilterError, FLT_ERR_WRITE, true},
                    FrameCase{"OtherExceptionInRun", Mode::raiseOther, FLT_ERR_GENERAL, true},
                    FrameCase{"NonStandardExceptionInRun", Mode::raiseNonStandard, FLT_ERR_GENERAL, true},
                    FrameCase{"FilterErrorWhileBuilding", Mode::buildFilterError, FLT_ERR_MEMORY, false},
                    FrameCase{"OtherExceptionWhileBuilding", Mode::buildOther, FLT_ERR_GENERAL, false},
                    FrameCase{"NoMemoryForTheWork", Mode::noMemory, FLT_ERR_GENERAL, false}),
    [](const testing::TestParamInfo<FrameCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qm
