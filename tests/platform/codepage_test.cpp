// Code-page conversion: Windows-1252 as the ANSI code page (the Wine tests
// run in a locale that makes it so), the default character, UTF-8, and the
// Windows length conventions, and injected conversion failures.
#include <gtest/gtest.h>

#include <string>

#include "platform/faults.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::platform {
namespace {

std::u16string toWide(const std::string& ansi) {
    int n = ansiToWide(ansi.c_str(), int(ansi.size()), nullptr, 0);
    std::u16string out(std::size_t(n), u'\0');
    EXPECT_EQ(ansiToWide(ansi.c_str(), int(ansi.size()), out.data(), n), n);
    return out;
}

std::string toAnsi(const std::u16string& wide) {
    int n = wideToAnsi(wide.c_str(), int(wide.size()), nullptr, 0);
    std::string out(std::size_t(n), '\0');
    EXPECT_EQ(wideToAnsi(wide.c_str(), int(wide.size()), out.data(), n), n);
    return out;
}

std::u16string fromUtf8(const std::string& utf8) {
    int n = utf8ToWide(utf8.c_str(), int(utf8.size()), nullptr, 0);
    std::u16string out(std::size_t(n), u'\0');
    EXPECT_EQ(utf8ToWide(utf8.c_str(), int(utf8.size()), out.data(), n), n);
    return out;
}

TEST(CodePage, EveryAnsiByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    std::u16string wide = toWide(all);
    ASSERT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide[0x80 - 1], u'\u20AC');  // euro sign
    EXPECT_EQ(wide[0x81 - 1], u'\u0081');  // undefined in the code page: C1 control
    EXPECT_EQ(wide[0x8A - 1], u'\u0160');
    EXPECT_EQ(wide[0x9D - 1], u'\u009D');
    EXPECT_EQ(wide[0x9F - 1], u'\u0178');
    EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
    EXPECT_EQ(toAnsi(wide), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeTheDefaultCharacter) {
    // CJK, an unpaired high and an unpaired low surrogate.
    EXPECT_EQ(toAnsi(u"a\u4E2Db\xD800" u"c\xDC00"), "a?b?c?");
    if (!convertsBestFit()) {
        EXPECT_EQ(toAnsi(u"x\U0001F600y"), "x?y");  // a surrogate pair is one character
        EXPECT_EQ(toAnsi(u"\u0100\u0080"), "??");    // no best-fit substitutes
    }
}

TEST(CodePage, LengthConventions) {
    char16_t wide[8] = {};
    // -1: up to and including the zero; capacity 0 asks for the size.
    EXPECT_EQ(ansiToWide("abc", -1, nullptr, 0), 4);
    EXPECT_EQ(ansiToWide("abc", -1, wide, 3), 0);  // does not fit
    EXPECT_EQ(ansiToWide("abc", -1, wide, 4), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(ansiToWide("xyz", 2, wide, 8), 2);  // an explicit length adds no zero
    EXPECT_EQ(wide[0], u'x');
    EXPECT_EQ(wide[2], u'c');
    EXPECT_EQ(ansiToWide("abc", 0, wide, 8), 0);  // nothing to convert is a failure

    char narrow[8] = {};
    EXPECT_EQ(wideToAnsi(u"\u20ACx", -1, nullptr, 0), 3);
    EXPECT_EQ(wideToAnsi(u"\u20ACx", -1, narrow, 2), 0);
    EXPECT_EQ(wideToAnsi(u"\u20ACx", -1, narrow, 3), 3);
    EXPECT_EQ(std::string(narrow), "\x80x");

    EXPECT_EQ(utf8ToWide("\xC3\xA9", -1, wide, 1), 0);
    EXPECT_EQ(utf8ToWide("\xC3\xA9", -1, wide, 2), 2);
    EXPECT_EQ(wide[0], u'\u00E9');

    EXPECT_EQ(wideLength(u"four"), 4u);
    EXPECT_EQ(wideLength(u""), 0u);
}

TEST(CodePage, Utf8ToWide) {
    EXPECT_EQ(fromUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00E9\u20AC\U0001F600");
    // Ill-formed input becomes U+FFFD: a stray continuation byte, a byte that
    // never starts a sequence (C0, overlong) and a sequence cut short.
    EXPECT_EQ(fromUtf8("\x80z"), u"\uFFFDz");
    EXPECT_EQ(fromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
    EXPECT_EQ(fromUtf8("\xE2\x82z"), u"\uFFFDz");
}

// Each conversion kind fails on its n-th call and works again after it,
// without writing into the output on the failed call.
TEST(CodePageFaults, NthConversionFailsAndWritesNothing) {
    using faults::Call;
    for (Call kind : {Call::toWide, Call::toAnsi, Call::fromUtf8}) {
        SCOPED_TRACE(faults::nameOf(kind));
        faults::resetFaults();
        faults::failNth(kind, 2);
        int results[3] = {};
        for (int& r : results) {
            char16_t wide[4] = {u'#', u'#', u'#', u'#'};
            char narrow[4] = {'#', '#', '#', '#'};
            if (kind == Call::toWide) r = ansiToWide("ab", 2, wide, 4);
            if (kind == Call::fromUtf8) r = utf8ToWide("ab", 2, wide, 4);
            if (kind == Call::toAnsi) r = wideToAnsi(u"ab", 2, narrow, 4);
            if (r == 0) {
                EXPECT_EQ(wide[0], u'#');
                EXPECT_EQ(narrow[0], '#');
            }
        }
        EXPECT_EQ(results[0], 2);
        EXPECT_EQ(results[1], 0);
        EXPECT_EQ(results[2], 2);
        EXPECT_EQ(faults::callCount(kind), 3);
        EXPECT_EQ(faults::faultsFired(kind), 1);
    }
}

}  // namespace
}  // namespace qm::platform
