// Number formatting for the CSS the export writes. Everything goes through
// std::to_chars, which always uses the classic conventions, so the texts are
// the same under every user locale.
#include "export/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "model/value.h"

namespace qm {

namespace {

// Drops trailing zeros after a decimal point, and the point itself when no
// digit remains after it. Text without a point is left alone.
void stripFractionZeros(std::string& digits) {
    const std::size_t point = digits.find('.');
    if (point == std::string::npos) return;
    std::size_t end = digits.size();
    while (end > point + 1 && digits[end - 1] == '0') --end;
    if (end == point + 1) end = point;
    digits.resize(end);
}

}  // namespace

// The %g conversion at precision 6: the exponent after rounding to six
// significant digits picks the fixed or the scientific form, and trailing
// zeros are removed from either. The scientific form has at least three
// exponent digits, as the host's C library writes them.
std::string formatReal(double value) {
    constexpr int precision = 6;
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";

    // Scientific form with precision - 1 fraction digits gives the rounded
    // significant digits and the exponent E that decides the form.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                precision - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
    if (scientific[e + 1] == '-') exponent = -exponent;

    if (exponent < -4 || exponent >= precision) {
        std::string text(scientific.substr(0, e));
        stripFractionZeros(text);
        text += 'e';
        text += exponent < 0 ? '-' : '+';
        char digits[NUMBER_TEXT_BYTES];
        const std::size_t length = std::size_t(writeInteger(digits, std::abs(exponent)) - digits);
        if (length < 3) text.append(3 - length, '0');
        text.append(digits, length);
        return text;
    }

    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                           precision - 1 - exponent);
    std::string text(buffer, result.ptr);
    stripFractionZeros(text);
    return text;
}

char* writeInteger(char* out, std::int32_t value) {
    return std::to_chars(out, out + NUMBER_TEXT_BYTES, value).ptr;
}

char* writeColorHex(char* out, std::uint32_t color) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 3; ++i) {
        const unsigned channel = (color >> (8 * i)) & 0xFFu;
        *out++ = hexDigits[channel >> 4];
        *out++ = hexDigits[channel & 0xFu];
    }
    return out;
}

char* writeFarTwipsAsPoints(char* out, std::int32_t twips) {
    const std::string text = formatReal(double(twips) / 20.0);
    return std::copy(text.begin(), text.end(), out);
}

// Rounds half away from zero.
std::int32_t roundTwipsToPixels(std::int32_t twips, int pixelsPerInch) {
    const double x = static_cast<double>(twips) * pixelsPerInch / 1440;
    return saturateToInt32(x > 0 ? x + 0.5 : x - 0.5);
}

}  // namespace qm
