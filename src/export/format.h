// Numbers to CSS text with the classic conventions (decimal point, no
// grouping, ASCII digits) whatever the user's locale.
#pragma once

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

}  // namespace qm
