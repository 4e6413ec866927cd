// File output, pointer checks, the wait cursor, system colours and the
// screen resolution.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/faults.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::platform {
namespace {

// A scratch file in the working directory (the build tree), one per test.
class FileOutput : public testing::Test {
protected:
    void SetUp() override {
        path_ = std::string("platform_") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".tmp";
        file_ = fileCreate(path_.c_str());
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override {
        fileClose(file_);
        std::remove(path_.c_str());
    }
    std::string contents() {
        fileClose(file_);
        file_ = nullptr;
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool write(const std::string& s, std::uint32_t* written) {
        return fileWrite(file_, s.data(), std::uint32_t(s.size()), written);
    }
    std::string path_;
    FileHandle file_ = nullptr;
};

TEST_F(FileOutput, TruncatesAtTheCurrentPositionThenWrites) {
    std::uint32_t written = 0;
    ASSERT_TRUE(write("hello, world", &written));
    EXPECT_EQ(written, 12u);
    ASSERT_TRUE(fileSeek(file_, 5));
    ASSERT_TRUE(fileTruncateHere(file_));
    ASSERT_TRUE(write("!", &written));
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(contents(), "hello!");
}

TEST_F(FileOutput, InjectedWriteAndTruncateFaults) {
    std::uint32_t written = 99;
    faults::failNth(faults::Call::write, 2);
    faults::failNth(faults::Call::shortWrite, 3);
    EXPECT_TRUE(write("abc", &written));
    EXPECT_FALSE(write("def", &written));  // fails outright
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(write("ghi", &written));  // reports success, stores one byte less
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(faults::callCount(faults::Call::write), 3);
    EXPECT_EQ(faults::callCount(faults::Call::shortWrite), 3);
    EXPECT_EQ(faults::faultsFired(faults::Call::write), 1);
    EXPECT_EQ(faults::faultsFired(faults::Call::shortWrite), 1);

    faults::failNth(faults::Call::truncate, 1);
    EXPECT_FALSE(fileTruncateHere(file_));
    EXPECT_TRUE(fileTruncateHere(file_));
    EXPECT_EQ(faults::faultsFired(faults::Call::truncate), 1);
    EXPECT_EQ(contents(), "abcgh");
}

TEST(FileOutputHandles, BadHandlesFail) {
    std::uint32_t written = 7;
    EXPECT_FALSE(fileWrite(memoryOutputHandle(), "x", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(fileWrite(nullptr, "x", 1, &written));
    EXPECT_FALSE(fileTruncateHere(nullptr));
}

TEST(PointerChecks, NullIsRefusedAndLivePointersPass) {
    char buffer[16] = "readable";
    EXPECT_FALSE(canRead(nullptr, 4));
    EXPECT_FALSE(canRead(nullptr, 0));
    EXPECT_FALSE(canWrite(nullptr, 4));
    EXPECT_FALSE(canReadString(nullptr));
    EXPECT_TRUE(canRead(buffer, sizeof buffer));
    EXPECT_TRUE(canWrite(buffer, sizeof buffer));
    EXPECT_TRUE(canReadString(buffer));
    if (checksPages()) {
        static const char constant[] = "read-only data";
        EXPECT_FALSE(canWrite(const_cast<char*>(constant), sizeof constant));
        EXPECT_FALSE(canRead(reinterpret_cast<void*>(std::uintptr_t(16)), 4));
    }
}

TEST(WaitCursor, ShownAndRestored) {
    CursorHandle before = currentCursor();
    CursorHandle previous = showWaitCursor();
    EXPECT_EQ(previous, before);
    CursorHandle wait = currentCursor();
    EXPECT_NE(wait, nullptr);
    EXPECT_NE(wait, before);
    EXPECT_EQ(showWaitCursor(), wait);  // showing it twice nests
    restoreCursor(wait);
    restoreCursor(previous);
    EXPECT_EQ(currentCursor(), before);
}

TEST(Screen, NinetySixPixelsPerInch) { EXPECT_EQ(screenPixelsPerInchX(), 96); }

// The Wine prefix of the tests is loaded with the same classic scheme, so
// that system colours agree between the two builds.
TEST(SystemColors, ClassicScheme) {
    EXPECT_EQ(systemColor(0), 0x00C8D0D4u);   // scroll bar 212 208 200
    EXPECT_EQ(systemColor(1), 0x00A56E3Au);   // desktop 58 110 165
    EXPECT_EQ(systemColor(2), 0x006A240Au);   // active caption 10 36 106
    EXPECT_EQ(systemColor(15), 0x00C8D0D4u);  // button face
    EXPECT_EQ(systemColor(21), 0x00404040u);  // 3-D dark shadow
    EXPECT_EQ(systemColor(24), 0x00E1FFFFu);  // tooltip background 255 255 225
    // An index no table knows is black.
    EXPECT_EQ(systemColor(1000), 0u);
    EXPECT_EQ(systemColor(-1), 0u);
}

}  // namespace
}  // namespace qm::platform
