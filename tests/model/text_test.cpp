// The classic character classes and the text helpers.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace qm {
namespace {

// Every byte value against the classes of the classic locale, written out
// independently of the implementation.
TEST(CharacterClasses, EveryByte) {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        const bool space = b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
        const bool digit = b >= '0' && b <= '9';
        const bool alpha = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        const bool hex = digit || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
        EXPECT_EQ(isSpace(c), space) << b;
        EXPECT_EQ(isControl(c), b < 0x20 || b == 0x7F) << b;
        EXPECT_EQ(isDigit(c), digit) << b;
        EXPECT_EQ(isAlpha(c), alpha) << b;
        EXPECT_EQ(isAlnum(c), alpha || digit) << b;
        EXPECT_EQ(isHexDigit(c), hex) << b;
        const char expectedLower = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : static_cast<char>(b);
        EXPECT_EQ(lowerAscii(static_cast<char>(b)), expectedLower) << b;
    }
}

TEST(TextHelpers, TrimmedRight) {
    const struct {
        const char* input;
        const char* right;
    } cases[] = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"  a b  ", "  a b"},
        {"x", "x"},
        {"\xA0x\xA0", "\xA0x\xA0"},  // a high byte is no white space
        {"\x01x\x01", "\x01x\x01"},  // nor is a control character other than the six
    };
    for (const auto& c : cases) EXPECT_EQ(trimmedRight(c.input), c.right) << '"' << c.input << '"';
}

TEST(TextHelpers, StripQuotesRemovesOneEnclosingPair) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"\"Times New Roman\"", "Times New Roman"},
        {"'Arial'", "Arial"},
        {"\"mixed'", "mixed"},  // the two marks need not be alike
        {"\"\"x\"\"", "\"x\""}, // one pair only
        {"\"", ""},
        {"'", ""},
        {"\"\"", ""},
        {"", ""},
        {"\"open", "\"open"},
        {"close'", "close'"},
        {" \"a\" ", " \"a\" "},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(strippedQuotes(c.input), c.output) << c.input;
}

TEST(TextHelpers, ToLowerAsciiFoldsOnlyAToZ) {
    std::string text = "AZaz09-_@[`{\xC0\xC9\xFF";
    toLowerAscii(text);
    EXPECT_EQ(text, "azaz09-_@[`{\xC0\xC9\xFF");
    std::string withNul("A\0B", 3);
    toLowerAscii(withNul);
    EXPECT_EQ(withNul, std::string("a\0b", 3));
}

}  // namespace
}  // namespace qm
