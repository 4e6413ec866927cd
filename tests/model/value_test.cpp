// Length text split into number and unit, and lengths converted to twips.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/scales.h"
#include "model/value.h"

namespace qm {
namespace {

// One table row: a text and the three parts of the CssValue it must give. The text is a plain C
// string, so input with a zero byte inside can't be a row and is passed to parseValue directly.
struct ParseCase {
    const char* text;
    double number;
    LengthUnit unit;
    const char* keyword;
};

void expectParses(const ParseCase& c) {
    const CssValue value = parseValue(c.text);
    // The doubles are compared exactly, without a tolerance, so a parser that is off by the last
    // bit fails here.
    EXPECT_EQ(value.number, c.number) << '"' << c.text << '"';
    EXPECT_EQ(value.unit, c.unit) << '"' << c.text << '"';
    EXPECT_EQ(value.keyword, c.keyword) << '"' << c.text << '"';
}

TEST(ParseValue, NumberAndUnit) {
    const ParseCase cases[] = {
        {"12pt", 12, UNIT_PT, ""},
        {"-3.5em", -3.5, UNIT_EM, ""},
        {".5in", 0.5, UNIT_IN, ""},
        {"50%", 50, UNIT_PERCENT, ""},
        {"12PT", 12, UNIT_PT, ""},
        {"1.5cm", 1.5, UNIT_CM, ""},
        {"-2px", -2, UNIT_PX, ""},
        {"3mm", 3, UNIT_MM, ""},
        {"2Pc", 2, UNIT_PC, ""},
        {"0pt", 0, UNIT_PT, ""},
        {"1.2.3pt", 1.2, UNIT_PT, ""},  // the longest number prefix of the run
        {"1..5pt", 1, UNIT_PT, ""},
        {".pt", 0, UNIT_PT, ""},        // a run without digits reads as 0
        {"-.5pt", -0.5, UNIT_PT, ""},
    };
    for (const auto& c : cases) expectParses(c);
}

TEST(ParseValue, UnusableUnitsAndSigns) {
    // Number and unit are judged separately: "12ex" keeps its 12 although the unit is lost. What
    // stands before the digits matters more when no unit follows: "+12" gives 0, while "+5pt"
    // gives 5.
    const ParseCase cases[] = {
        {"12", 12, UNIT_NUMBER, ""},      // a bare number keeps its digits
        {"-12", -12, UNIT_NUMBER, ""},
        {"1.5", 1.5, UNIT_NUMBER, ""},
        {"0", 0, UNIT_NUMBER, ""},
        {"+12", 0, UNIT_NONE, ""},        // anything but "-" before it: no value
        {"x12", 0, UNIT_NONE, ""},
        {"12 pt", 12, UNIT_NONE, ""},     // a blank before the unit
        {"12pt ", 12, UNIT_NONE, ""},     // nor is the text trimmed
        {"12ex", 12, UNIT_NONE, ""},
        {"12ptx", 12, UNIT_NONE, ""},
        {"+5pt", 5, UNIT_PT, ""},         // "+" is ignored
        {"--5pt", -5, UNIT_PT, ""},       // only the "-" next to the digits counts
        {"- 5pt", 5, UNIT_PT, ""},
        {"x-5pt", -5, UNIT_PT, ""},
        {"abc7pt", 7, UNIT_PT, ""},       // stray letters before the digits
        {" 12pt", 12, UNIT_PT, ""},
        {"1e3pt", 1, UNIT_NONE, ""},      // "e" ends the run, so no exponent
    };
    for (const auto& c : cases) expectParses(c);
}

TEST(ParseValue, KeywordsWithoutDigits) {
    // A keyword must be the entire text, in upper or lower case, and comes back in lower case. The
    // number stays 0 even for a recognised keyword.
    const ParseCase cases[] = {
        {"medium", 0, UNIT_FONT_SIZE_KEYWORD, "medium"},
        {"Large", 0, UNIT_FONT_SIZE_KEYWORD, "large"},
        {"XX-SMALL", 0, UNIT_FONT_SIZE_KEYWORD, "xx-small"},
        {"bold", 0, UNIT_NONE, ""},
        {"auto", 0, UNIT_NONE, ""},
        {"", 0, UNIT_NONE, ""},
        {"smaller", 0, UNIT_NONE, ""},
        {" medium", 0, UNIT_NONE, ""},
        {"pt", 0, UNIT_NONE, ""},
    };
    for (const auto& c : cases) expectParses(c);
    // The step is looked up from the returned keyword, since parseValue leaves the number at 0.
    // This works for "Large" because the keyword is already folded to "large".
    EXPECT_EQ(fontSizeStep(parseValue("Large").keyword), 1);
}

TEST(ParseValue, BytesOutsideAsciiAndEmbeddedNul) {
    expectParses({"\xC9\xE9", 0, UNIT_NONE, ""});
    expectParses({"5\xB5m", 5, UNIT_NONE, ""});
    // The explicit length of 5 takes in the zero byte and the "x". Without it the view would end
    // at the zero and the text would read as a valid "3pt".
    const CssValue value = parseValue(std::string_view("3pt\0x", 5));
    EXPECT_EQ(value.number, 3);
    EXPECT_EQ(value.unit, UNIT_NONE);
}

TEST(ParseValue, HugeDigitRunsDoNotFail) {
    // 400 nines exceed the largest double, about 1.8e308, so the number becomes infinite and
    // toTwips has to clamp it.
    const std::string big = std::string(400, '9') + "pt";
    EXPECT_TRUE(std::isinf(parseValue(big).number));
    EXPECT_EQ(toTwips(parseValue(big).number, UNIT_PT), INT32_MAX);
    EXPECT_TRUE(std::isinf(parseValue("-" + big).number));
    EXPECT_EQ(toTwips(parseValue("-" + big).number, UNIT_PT), INT32_MIN);
    // This is 1e-401, below the smallest positive double, so it reads as 0, yet the unit is still
    // recognised.
    const std::string tiny = "0." + std::string(400, '0') + "1pt";
    EXPECT_EQ(parseValue(tiny).number, 0);
    EXPECT_EQ(parseValue(tiny).unit, UNIT_PT);
}

TEST(ToTwips, EveryUnit) {
    // Fractions are cut towards zero, not rounded: 1 cm is 1440 / 2.54 = 566.9 and gives 566, and
    // -1 cm gives -566. Relative, missing and unknown units give 0. Keyword steps give negative
    // results that grow by a factor of 1.2: 220, 264, then 316.8 cut to 316.
    const struct {
        double number;
        LengthUnit unit;
        std::int32_t twips;
    } cases[] = {
        {12, UNIT_PT, 240},   {0.5, UNIT_IN, 720},    {1, UNIT_IN, 1440},     {1, UNIT_PX, 15},
        {1, UNIT_CM, 566},    {-1, UNIT_CM, -566},    {1, UNIT_MM, 56},       {1, UNIT_PC, 240},
        {0.07, UNIT_PT, 1},   {-0.07, UNIT_PT, -1},   {0.04, UNIT_PT, 0},     {2.54, UNIT_CM, 1440},
        {3, UNIT_EM, 0},      {50, UNIT_PERCENT, 0},  {12, UNIT_NONE, 0},     {12, UNIT_NUMBER, 0},   {0, UNIT_FONT_SIZE_KEYWORD, -220},
        {1, UNIT_FONT_SIZE_KEYWORD, -264}, {2, UNIT_FONT_SIZE_KEYWORD, -316}, {5, static_cast<LengthUnit>(42), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(toTwips(c.number, c.unit), c.twips) << c.number << " unit " << c.unit;
}

TEST(ToTwips, SaturatesAtTheInt32Range) {
    EXPECT_EQ(toTwips(1e12, UNIT_PT), INT32_MAX);
    EXPECT_EQ(toTwips(-1e12, UNIT_IN), INT32_MIN);
    EXPECT_EQ(toTwips(std::numeric_limits<double>::infinity(), UNIT_CM), INT32_MAX);
    // NaN compares false with both limits, so range checks alone would not catch it.
    EXPECT_EQ(toTwips(std::nan(""), UNIT_PT), 0);
    EXPECT_EQ(saturateToInt32(2147483646.9), 2147483646);
    // The fraction goes first: 2147483647.5 is above INT32_MAX yet still gives exactly that value.
    EXPECT_EQ(saturateToInt32(2147483647.5), INT32_MAX);
    EXPECT_EQ(saturateToInt32(-2147483648.9), INT32_MIN);
    EXPECT_EQ(saturateToInt32(-2.9), -2);
    EXPECT_EQ(saturateToInt32(-std::numeric_limits<double>::infinity()), INT32_MIN);
}

// Numbers are read with a decimal point even where the locale uses a comma.
TEST(ParseValue, DecimalCommaLocaleChangesNothing) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The text is copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    bool set = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "German_Germany.1252",
                             "French_France.1252"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            set = true;
            break;
        }
    }
    // A failed setlocale changes nothing, so there is no locale to restore before skipping.
    if (!set) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const CssValue point = parseValue("1.5cm");
    const CssValue comma = parseValue("1,5cm");
    // Both texts are parsed before this line, while the comma locale is active, and checked after
    // it, so the checks run in the restored locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(point.number, 1.5);
    EXPECT_EQ(point.unit, UNIT_CM);
    // The comma ends the digit run after "1", and the remaining ",5cm" is no unit.
    EXPECT_EQ(comma.number, 1);
    EXPECT_EQ(comma.unit, UNIT_NONE);
}

}  // namespace
}  // namespace qm
