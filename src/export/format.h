// Numbers to CSS text with the classic conventions (decimal point, no
// grouping, ASCII digits) whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace qm {

// General notation with at most 6 significant digits, like printf's %g;
// the scientific form has at least three exponent digits (1e-005).
std::string formatReal(double value);

// Twips * ppi / 1440 rounded half away from zero; a resolution far beyond
// any real screen saturates at the 32-bit range.
std::int32_t roundTwipsToPixels(std::int32_t twips, int pixelsPerInch);

// The texts the writers build a line from, written to out: the decimal
// digits of an integer (with a minus sign when negative); six upper-case
// hexadecimal digits of a ColorRef, red first, bits 24..31 ignored; and
// formatReal(twips / 20.0) for any 32-bit twips. Each returns the end of
// what it wrote, at most NUMBER_TEXT_BYTES bytes.
constexpr std::size_t NUMBER_TEXT_BYTES = 32;
char* writeInteger(char* out, std::int32_t value);
char* writeColorHex(char* out, std::uint32_t color);
inline char* writeTwipsAsPoints(char* out, std::int32_t twips);

// writeTwipsAsPoints for 200000 twips and more in magnitude.
char* writeFarTwipsAsPoints(char* out, std::int32_t twips);

namespace formatdetail {
// The digits of a number below 10000, two at a time from a table.
inline constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
inline char* writeBelow10000(char* out, std::uint32_t value) {
    if (value < 10) {
        *out = char('0' + value);
        return out + 1;
    }
    if (value < 100) {
        std::memcpy(out, DIGIT_PAIRS + 2 * value, 2);
        return out + 2;
    }
    if (value < 1000) {
        *out = char('0' + value / 100);
        std::memcpy(out + 1, DIGIT_PAIRS + 2 * (value % 100), 2);
        return out + 3;
    }
    std::memcpy(out, DIGIT_PAIRS + 2 * (value / 100), 2);
    std::memcpy(out + 2, DIGIT_PAIRS + 2 * (value % 100), 2);
    return out + 4;
}
}  // namespace formatdetail

// A twentieth of an integer has at most two decimals (a multiple of 0.05),
// so below 200000 twips (at most four integer digits, six significant
// digits in all) the %g text at precision 6 is that decimal exactly: the
// integer part and then, when there is a fraction, a point and its digits
// without trailing zeros. The rounding of twips / 20.0 to a double is far
// too small to reach the sixth digit. Larger magnitudes go through
// formatReal. Written here, so that the lengths of a record, which are
// all far below that bound, cost no call.
inline char* writeTwipsAsPoints(char* out, std::int32_t twips) {
    if (twips <= -200000 || twips >= 200000) return writeFarTwipsAsPoints(out, twips);
    const std::uint32_t magnitude = twips < 0 ? std::uint32_t(-twips) : std::uint32_t(twips);
    if (twips < 0) *out++ = '-';
    out = formatdetail::writeBelow10000(out, magnitude / 20);
    const std::uint32_t hundredths = (magnitude % 20) * 5;
    if (hundredths != 0) {
        *out++ = '.';
        *out++ = char('0' + hundredths / 10);
        if (hundredths % 10 != 0) *out++ = char('0' + hundredths % 10);
    }
    return out;
}

}  // namespace qm
