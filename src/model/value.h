// CSS lengths: a number and a unit split out of value text, and their
// conversion to twips (1/1440 inch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

enum LengthUnit : std::int32_t {
    UNIT_NONE = 0,               // no unit, or a unit text not listed here
    UNIT_PT = 1,                 // "pt"
    UNIT_PX = 2,                 // "px"
    UNIT_EM = 3,                 // "em"
    UNIT_CM = 4,                 // "cm"
    UNIT_MM = 5,                 // "mm"
    UNIT_PC = 6,                 // "pc"
    UNIT_IN = 7,                 // "in"
    UNIT_PERCENT = 8,            // "%"
    UNIT_FONT_SIZE_KEYWORD = 9,  // one of the seven font-size keywords, no number
    UNIT_NUMBER = 10,            // a bare number: digits and points, nothing behind them
    UNIT_REM = 11,               // "rem": root font sizes, pixels once the root size is known
};

// A number and its unit.
struct Length {
    double number = 0;          // the number read from the text
    LengthUnit unit = UNIT_NONE;
};

struct CssValue : Length {
    std::string keyword;        // the lower-case font-size keyword, else empty
};

// Splits text into number and unit; never fails (text that is no length
// gives UNIT_NONE). The text is not trimmed.
CssValue parseValue(std::string_view text);
// The same number and unit without the keyword text, for callers that need
// no more (it costs no string).
Length parseLength(std::string_view text);


// The pixels of the font size of the root: an absolute length converted,
// a percentage of 16px, em times 16px; 16 for anything else (a keyword, no
// text).
double rootFontSizePixels(std::string_view fontSize);

// A rem length as the pixels it is when 1rem is rootPixels; any other as
// it is.
inline Length remInPixels(const Length& v, double rootPixels) {
    return v.unit == UNIT_REM ? Length{v.number * rootPixels, UNIT_PX} : v;
}

// Twips for a number in a unit, truncated toward zero and saturated at the
// 32-bit range; 0 for em, rem, percent, a bare number and no unit.
std::int32_t toTwips(double number, LengthUnit unit);

// Rounds to the nearest integer, halves away from zero, and saturates at the
// 32-bit range (NaN gives 0).
std::int32_t roundToInt32(double value);

// Truncates toward zero and saturates at the 32-bit range (NaN gives 0).
std::int32_t saturateToInt32(double value);

}  // namespace qm
