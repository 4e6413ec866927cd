// Splitting CSS length text into number and unit, and converting lengths to
// twips. Numbers are read with std::from_chars, so a decimal point is a
// point whatever the user's locale.
#include "model/value.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/text.h"
#include "model/scales.h"

namespace qm {

namespace {

bool isNumberChar(char c) { return isDigit(static_cast<unsigned char>(c)) || c == '.'; }

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common short numbers without from_chars: digits with at most one
// point, fifteen digits at most and no exponent behind them. Their digits
// as an integer m (below 2^53) and 10^k (k fraction digits) are both exact
// doubles, so m / 10^k, one correctly rounded division, is the correctly
// rounded value of the text, which is what from_chars gives. Where the
// arithmetic is carried out in a wider format and rounded twice (x87), only
// integers take this way. Returns false for anything else.
bool readShortNumber(const char* first, const char* last, double& value) {
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1;  // digits after the point; -1 while no point was seen
    const char* p = first;
    for (; p < last; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++count > 15) return false;
            digits = digits * 10 + std::uint64_t(c - '0');
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (count == 0) return false;                              // no digit: not a number, or from_chars decides
    if (p < last && (*p == 'e' || *p == 'E')) return false;    // a possible exponent
    if (fraction <= 0) {
        value = double(digits);
        return true;
    }
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    value = double(digits) / kExactPowersOfTen[fraction];
    return true;
#else
    return false;
#endif
}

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
    if (readShortNumber(first, last, value)) return negative ? -value : value;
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

// The unit of a unit text in any letter case; only "%" and two-letter texts
// can be units.
LengthUnit unitFor(std::string_view unit) {
    if (unit.size() == 1) return unit[0] == '%' ? UNIT_PERCENT : UNIT_NONE;
    if (unit.size() == 3)
        return lowerAscii(unit[0]) == 'r' && lowerAscii(unit[1]) == 'e' && lowerAscii(unit[2]) == 'm' ? UNIT_REM
                                                                                                       : UNIT_NONE;
    if (unit.size() != 2) return UNIT_NONE;
    static constexpr struct {
        char first, second;
        LengthUnit unit;
    } units[] = {
        {'p', 't', UNIT_PT}, {'p', 'x', UNIT_PX}, {'c', 'm', UNIT_CM}, {'m', 'm', UNIT_MM},
        {'p', 'c', UNIT_PC}, {'i', 'n', UNIT_IN}, {'e', 'm', UNIT_EM},
    };
    const char first = lowerAscii(unit[0]), second = lowerAscii(unit[1]);
    for (const auto& entry : units) {
        if (first == entry.first && second == entry.second) return entry.unit;
    }
    return UNIT_NONE;
}

// The longest font-size keyword ("xx-small", "xx-large").
constexpr std::size_t kLongestFontSizeKeyword = 8;


// The number is the first run of digits and points, with one "-" directly
// before it; the unit is everything after the run. A run that ends the text
// has no unit: it is a bare number when nothing but that "-" stands before
// it, and no value otherwise. A text without a
// digit or point is a font-size keyword or nothing; keyword, when given,
// receives the lower-case keyword.
Length parseLengthAndKeyword(std::string_view text, std::string* keyword) {
    Length value;
    std::size_t start = 0;
    while (start < text.size() && !isNumberChar(text[start])) ++start;
    if (start == text.size()) {
        if (text.size() > kLongestFontSizeKeyword) return value;
        char lower[kLongestFontSizeKeyword];
        for (std::size_t i = 0; i < text.size(); ++i) lower[i] = lowerAscii(text[i]);
        const std::string_view word(lower, text.size());
        if (isFontSizeKeyword(word)) {
            value.unit = UNIT_FONT_SIZE_KEYWORD;
            if (keyword) keyword->assign(word.data(), word.size());
        }
        return value;
    }
    std::size_t end = start;
    while (end < text.size() && isNumberChar(text[end])) ++end;
    const std::size_t numberStart = (start > 0 && text[start - 1] == '-') ? start - 1 : start;
    if (end == text.size()) {
        if (numberStart == 0) {
            value.unit = UNIT_NUMBER;
            value.number = readNumber(text);
        }
        return value;
    }

    value.unit = unitFor(text.substr(end));
    value.number = readNumber(text.substr(numberStart, end - numberStart));
    return value;
}

}  // namespace

CssValue parseValue(std::string_view text) {
    CssValue value;
    static_cast<Length&>(value) = parseLengthAndKeyword(text, &value.keyword);
    return value;
}

Length parseLength(std::string_view text) { return parseLengthAndKeyword(text, nullptr); }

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

double rootFontSizePixels(std::string_view fontSize) {
    constexpr double kDefault = 16;
    const Length v = parseLength(fontSize);
    double px;
    switch (v.unit) {
    case UNIT_PX: px = v.number; break;
    case UNIT_PT: px = v.number * 96 / 72; break;
    case UNIT_PC: px = v.number * 16; break;
    case UNIT_IN: px = v.number * 96; break;
    case UNIT_CM: px = v.number * 9600 / 254; break;
    case UNIT_MM: px = v.number * 960 / 254; break;
    case UNIT_PERCENT: px = v.number * kDefault / 100; break;
    case UNIT_EM: px = v.number * kDefault; break;
    default: return kDefault;
    }
    return std::isfinite(px) && px >= 0 ? px : kDefault;
}

std::int32_t roundToInt32(double value) {
    if (std::isnan(value)) return 0;
    return saturateToInt32(std::round(value));
}

std::int32_t saturateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace qm
