// Numbers to CSS text with the classic conventions (decimal point, no
// grouping, ASCII digits) whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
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
char* writeTwipsAsPoints(char* out, std::int32_t twips);

}  // namespace qm
