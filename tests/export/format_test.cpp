// Number, length and color texts of the export: exact characters for the
// values the record mapping produces, and independence from the C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "export/format.h"

namespace qm {
namespace {

// What a write* function writes, as a string.
template <class Value>
std::string written(char* (*write)(char*, Value), Value value) {
    // Value is deduced from both the function pointer and the argument, so the two types must
    // match exactly; callers cast where theirs differ. The buffer is neither cleared nor
    // terminated: the end pointer that write returns sets the string's length.
    char text[NUMBER_TEXT_BYTES];
    return std::string(text, write(text, value));
}

TEST(FormatIntegers, DecimalDigitsWithMinusOnly) {
    EXPECT_EQ(written(writeInteger, 0), "0");
    EXPECT_EQ(written(writeInteger, 42), "42");
    EXPECT_EQ(written(writeInteger, -7), "-7");
    EXPECT_EQ(written(writeInteger, 1234567), "1234567");
    EXPECT_EQ(written(writeInteger, std::numeric_limits<std::int32_t>::max()), "2147483647");
    // The minimum has no positive counterpart in 32 bits, so simply negating it before taking
    // digits would overflow.
    EXPECT_EQ(written(writeInteger, std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(FormatReal, GeneralNotationAtSixDigits) {
    // Six significant digits with trailing zeros dropped, no sign on negative zero, and an
    // exponent of at least three digits. Plain notation ends at 0.0001 on the small side and just
    // below 999999.5 on the large one.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333"},
        {2.0 / 3, "0.666667"},
        {123456.0, "123456"},
        {999999.4, "999999"},
        {999999.5, "1e+006"},  // rounding to six digits raises the exponent
        {1234567.0, "1.23457e+006"},
        {1e6, "1e+006"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {0.000123456789, "0.000123457"},
        {-0.00001234, "-1.234e-005"},
        {1e100, "1e+100"},
        {1.5e-300, "1.5e-300"},
        {100.0, "100"},
        {1638.35, "1638.35"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatReal(c.value), c.text) << c.value;
}

TEST(FormatLengths, TwipsToPoints) {
    // A twip is a twentieth of a point: 250 / 20 = 12.5. The rows include both ends of the 16-bit
    // range.
    const struct {
        std::int16_t twips;
        const char* text;
    } cases[] = {
        {240, "12"},  {250, "12.5"},      {1, "0.05"},        {15, "0.75"},  {-15, "-0.75"},
        {0, "0"},     {32767, "1638.35"}, {-32768, "-1638.4"}, {19, "0.95"}, {-1, "-0.05"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(writeTwipsAsPoints, std::int32_t(c.twips)), c.text) << c.twips;
}

// The writer builds point values by integer arithmetic; they must be the
// general-notation text of twips / 20 for every value a record can hold
// (16-bit fields, unsigned ones and negated font sizes), around the edge of
// that shortcut, and at the ends of the 32-bit range.
TEST(FormatLengths, WrittenPointsAreTheTextOfTwipsOverTwenty) {
    auto points = [](std::int32_t twips) { return written(writeTwipsAsPoints, twips); };
    // Steps of one twip meet every remainder of the division by 20 in both signs. ASSERT stops at
    // the first mismatch instead of reporting up to 140001 of them.
    for (std::int32_t twips = -70000; twips <= 70000; ++twips)
        ASSERT_EQ(points(twips), formatReal(twips / 20.0)) << twips;
    // 199999 twips are 9999.95, which still fits six digits; 200001 are 10000.05, which needs
    // seven and must be rounded.
    for (std::int32_t twips : {199979, 199999, 200000, 200001, -199999, -200000, -200001, 1234567, INT32_MAX,
                               INT32_MIN, INT32_MIN + 1})
        EXPECT_EQ(points(twips), formatReal(twips / 20.0)) << twips;
}

TEST(FormatLengths, TwipsToPixelsRoundsHalfAwayFromZero) {
    // At 96 ppi a pixel is 1440 / 96 = 15 twips, so 7 rounds to 0 and 8 to 1. The exact halves are
    // the 120 ppi rows: 6 * 120 / 1440 = 0.5 gives 1, and -6 gives -1.
    const struct {
        std::int32_t twips;
        int ppi;
        std::int32_t pixels;
    } cases[] = {
        {15, 96, 1},  {7, 96, 0},   {8, 96, 1},    {30, 96, 2},        {-8, 96, -1},
        {-7, 96, 0},  {0, 96, 0},   {6, 120, 1},   {-6, 120, -1},      {1440, 96, 96},
        {32767, 96, 2184}, {-32768, 96, -2185}, {65535, 96, 4369}, {65535, 120, 5461},
    };
    for (const auto& c : cases) EXPECT_EQ(roundTwipsToPixels(c.twips, c.ppi), c.pixels) << c.twips << " at " << c.ppi;
}

TEST(FormatLengths, TwipsToPixelsSaturatesAtAbsurdResolutions) {
    // 32767 * huge / 1440 is about 4.9e10, far beyond 32 bits, so the result must be held at the
    // limit rather than wrap.
    const int huge = std::numeric_limits<int>::max();
    EXPECT_EQ(roundTwipsToPixels(32767, huge), 2147483647);
    EXPECT_EQ(roundTwipsToPixels(65535, huge), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int and the minus sign is not
    // part of the literal.
    EXPECT_EQ(roundTwipsToPixels(-32768, huge), -2147483647 - 1);
}

TEST(FormatColor, RedGreenBlueUpperCaseHex) {
    // Red is the lowest byte: 0x000080FF holds FF, 80, 00 from the bottom up, and the text puts
    // red first.
    EXPECT_EQ(written(writeColorHex, std::uint32_t(0x000080FFu)), "FF8000");
    EXPECT_EQ(written(writeColorHex, std::uint32_t(0x000C0B0Au)), "0A0B0C");
    EXPECT_EQ(written(writeColorHex, std::uint32_t(0xFF0C0B0Au)), "0A0B0C");  // the top byte is ignored
    EXPECT_EQ(written(writeColorHex, std::uint32_t(0u)), "000000");
    EXPECT_EQ(written(writeColorHex, std::uint32_t(0xFFFFFFFFu)), "FFFFFF");
}

// A locale with a decimal comma and digit grouping must change nothing.
TEST(FormatLocale, DecimalCommaLocaleChangesNoText) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, since a later setlocale call may overwrite the string that the query
    // returned.
    const std::string saved = previous ? previous : "C";
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "German_Germany.1252",
                           "French_France.1252", "de-DE", "fr-FR"};
    const char* chosen = nullptr;
    for (const char* name : names) {
        // A successful call has already switched the locale; a failed one leaves it unchanged, so
        // the skip below has nothing to restore.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const bool comma = std::localeconv()->decimal_point[0] == ',';

    // Texts are made under the chosen locale but compared only after it is restored, so no failure
    // message is printed under it. 24691340 twips are 1234567 points, which would show digit
    // grouping.
    const std::string texts[] = {written(writeTwipsAsPoints, 250),        written(writeTwipsAsPoints, -32768),
                                 formatReal(0.00001),                      formatReal(1234567.0),
                                 written(writeTwipsAsPoints, 24691340),    written(writeInteger, -1234567),
                                 written(writeColorHex, std::uint32_t(0x000080FFu))};
    std::setlocale(LC_ALL, saved.c_str());

    // Without a comma in the locale the comparisons below would prove little, so that counts as a
    // failure.
    EXPECT_TRUE(comma) << chosen << " has no decimal comma";
    const char* expected[] = {"12.5", "-1638.4", "1e-005", "1.23457e+006", "1.23457e+006", "-1234567", "FF8000"};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(texts[i], expected[i]);
}

}  // namespace
}  // namespace qm
