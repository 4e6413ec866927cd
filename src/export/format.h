// Numbers to CSS text with the classic conventions (decimal point, no
// grouping, ASCII digits) whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

std::string formatInteger(std::int32_t value);
std::string formatUnsigned(std::uint32_t value);
// General notation with at most 6 significant digits, like printf's %g;
// the scientific form has at least three exponent digits (1e-005).
std::string formatReal(double value);
// Six upper-case hexadecimal digits, red first; bits 24..31 ignored.
std::string formatColorHex(std::uint32_t color);
// Twips / 20, through formatReal.
std::string twipsToPoints(std::int16_t twips);
// Twips * ppi / 1440 rounded half away from zero, through formatInteger.
std::string twipsToPixels(std::int16_t twips, int pixelsPerInch);

// The same texts written to out, for writers that build a line in one
// buffer of their own: formatInteger, formatColorHex, and formatReal(twips
// / 20.0) for any 32-bit twips (the text of twipsToPoints where the twips
// fit 16 bits). Each returns the end of what it wrote, at most
// NUMBER_TEXT_BYTES bytes.
constexpr std::size_t NUMBER_TEXT_BYTES = 32;
char* writeInteger(char* out, std::int32_t value);
char* writeColorHex(char* out, std::uint32_t color);
char* writeTwipsAsPoints(char* out, std::int32_t twips);

}  // namespace qm
