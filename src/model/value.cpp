// Splitting CSS length text into number and unit, and converting lengths to
// twips. Numbers are read with std::from_chars, so a decimal point is a
// point whatever the user's locale.
#include "model/value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "css/text.h"
#include "model/scales.h"

namespace qm {

namespace {

bool isNumberChar(char c) { return isDigit(static_cast<unsigned char>(c)) || c == '.'; }

// Reads the longest prefix of text that is a decimal number, as the C
// library's atof does in the classic locale: an optional sign, digits with
// at most one point, an optional exponent. Text with no such prefix gives 0.
// Magnitudes beyond the double range give an infinity, tiny ones zero.
double readNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own beyond "-", and no "+" at all, so
    // the sign was consumed above; a second sign is no number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: the position of the first significant digit
        // relative to the point, plus the exponent, tells which.
        long long magnitude = 0;
        bool seenPoint = false;
        bool seenDigit = false;
        const char* p = first;
        for (; p < result.ptr && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                seenPoint = true;
            } else if (*p != '0' || seenDigit) {
                seenDigit = true;
                if (!seenPoint) ++magnitude;
            } else if (seenPoint) {
                --magnitude;
            }
        }
        if (p < result.ptr) {
            long long exponent = 0;
            bool exponentNegative = false;
            ++p;
            if (*p == '+' || *p == '-') exponentNegative = *p++ == '-';
            for (; p < result.ptr && exponent < 100000; ++p) exponent = exponent * 10 + (*p - '0');
            magnitude += exponentNegative ? -exponent : exponent;
        }
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

LengthUnit unitFor(const std::string& unit) {
    static constexpr struct {
        const char* text;
        LengthUnit unit;
    } units[] = {
        {"pt", UNIT_PT}, {"px", UNIT_PX}, {"cm", UNIT_CM}, {"mm", UNIT_MM},
        {"pc", UNIT_PC}, {"in", UNIT_IN}, {"em", UNIT_EM}, {"%", UNIT_PERCENT},
    };
    for (const auto& entry : units) {
        if (unit == entry.text) return entry.unit;
    }
    return UNIT_NONE;
}

}  // namespace

// The number is the first run of digits and points, with one "-" directly
// before it; the unit is everything after the run. A run that ends the text
// has no unit, and then its digits are not kept either.
CssValue parseValue(std::string_view text) {
    CssValue value;
    std::size_t start = 0;
    while (start < text.size() && !isNumberChar(text[start])) ++start;
    if (start == text.size()) {
        std::string word(text);
        toLowerAscii(word);
        if (isFontSizeKeyword(word)) {
            value.unit = UNIT_FONT_SIZE_KEYWORD;
            value.keyword = std::move(word);
        }
        return value;
    }
    std::size_t end = start;
    while (end < text.size() && isNumberChar(text[end])) ++end;
    if (end == text.size()) return value;

    const std::size_t numberStart = (start > 0 && text[start - 1] == '-') ? start - 1 : start;
    std::string unit(text.substr(end));
    toLowerAscii(unit);
    value.unit = unitFor(unit);
    value.number = readNumber(text.substr(numberStart, end - numberStart));
    return value;
}

std::int32_t toTwips(double number, LengthUnit unit) {
    switch (unit) {
        case UNIT_PT: return saturateToInt32(number * 20);
        case UNIT_PX: return saturateToInt32(number * 1440 / 96);
        case UNIT_CM: return saturateToInt32(number * 144000 / 254);
        case UNIT_MM: return saturateToInt32(number * 14400 / 254);
        case UNIT_PC: return saturateToInt32(number * 240);
        case UNIT_IN: return saturateToInt32(number * 365760 / 254);
        case UNIT_FONT_SIZE_KEYWORD: return fontSizeHeight(number);
        default: return 0;
    }
}

std::int32_t saturateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace qm
