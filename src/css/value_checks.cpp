// Value predicates and the per-property acceptance table.
//
// Every value that reaches a host record is decided here. The table works
// on the lower-cased value, so keywords and units are accepted in any
// letter case, while the declaration keeps the value as written.
#include "css/value_checks.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "base/bytes.h"
#include "base/text.h"
#include "model/color.h"

namespace qm {
namespace {

// The border-width keywords; the one at position i stands for 2 * i + 2
// pixels.
constexpr std::string_view kBorderWidthKeywords[] = {"thin", "medium", "thick"};

bool oneOf(ValueId keyword, std::initializer_list<ValueId> accepted) {
    for (ValueId v : accepted)
        if (keyword == v) return true;
    return false;
}

// none, hidden, dotted, dashed, solid, double, groove, ridge, inset, outset.
bool isStyleKeyword(ValueId keyword) { return keyword >= VAL_NONE && keyword <= VAL_OUTSET; }

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool equalsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerAscii(text[i]) != lower[i]) return false;
    return true;
}

// inherit, initial, unset and revert, in any letter case: they name where a
// value comes from in a cascade the records do not have, and are no value.
bool isCascadeKeyword(std::string_view value) {
    static constexpr std::string_view kKeywords[] = {"inherit", "initial", "unset", "revert"};
    for (std::string_view keyword : kKeywords)
        if (equalsLower(value, keyword)) return true;
    return false;
}

// The rows that take keywords alone: whether lower (the value in lower
// case) is a keyword the row of id takes.
bool keywordRowTakes(PropertyId id, std::string_view lower) {
    auto keyword = [lower] { return valueIdByName(lower); };
    switch (id) {
    case PROP_BACKGROUND_ATTACHMENT: return oneOf(keyword(), {VAL_FIXED, VAL_SCROLL});
    case PROP_BORDER_COLLAPSE: return oneOf(keyword(), {VAL_COLLAPSE, VAL_SEPARATE});
    case PROP_BORDER_TOP_STYLE:
    case PROP_BORDER_RIGHT_STYLE:
    case PROP_BORDER_BOTTOM_STYLE:
    case PROP_BORDER_LEFT_STYLE: return isStyleKeyword(keyword());
    case PROP_CAPTION_SIDE: return oneOf(keyword(), {VAL_TOP, VAL_BOTTOM});
    case PROP_CLEAR: return oneOf(keyword(), {VAL_NONE, VAL_LEFT, VAL_RIGHT, VAL_BOTH});
    case PROP_DIRECTION: return oneOf(keyword(), {VAL_LTR, VAL_RTL});
    case PROP_DISPLAY:
        // compact and marker are keywords but no accepted display value.
        return oneOf(keyword(), {VAL_NONE, VAL_INLINE, VAL_BLOCK, VAL_LIST_ITEM, VAL_RUN_IN, VAL_TABLE, VAL_INLINE_TABLE,
                         VAL_TABLE_ROW_GROUP, VAL_TABLE_HEADER_GROUP, VAL_TABLE_FOOTER_GROUP, VAL_TABLE_ROW,
                         VAL_TABLE_COLUMN_GROUP, VAL_TABLE_COLUMN, VAL_TABLE_CELL, VAL_TABLE_CAPTION});
    case PROP_EMPTY_CELLS: return oneOf(keyword(), {VAL_SHOW, VAL_HIDE});
    case PROP_FLOAT: return oneOf(keyword(), {VAL_NONE, VAL_LEFT, VAL_RIGHT});
    case PROP_FONT_STYLE: return oneOf(keyword(), {VAL_ITALIC, VAL_OBLIQUE, VAL_NORMAL});
    case PROP_FONT_VARIANT: return oneOf(keyword(), {VAL_NORMAL, VAL_SMALL_CAPS});
    case PROP_FONT_WEIGHT:
        return oneOf(keyword(), {VAL_NORMAL, VAL_BOLD, VAL_BOLDER, VAL_LIGHTER, VAL_LIGHT, VAL_100, VAL_200, VAL_300,
                         VAL_400, VAL_500, VAL_600, VAL_700, VAL_800, VAL_900});
    case PROP_LIST_STYLE_POSITION: return oneOf(keyword(), {VAL_INSIDE, VAL_OUTSIDE});
    case PROP_LIST_STYLE_TYPE:
        // hebrew, cjk-ideographic and the kana styles are keywords but are
        // not accepted.
        return oneOf(keyword(), {VAL_NONE, VAL_DISC, VAL_CIRCLE, VAL_SQUARE, VAL_DECIMAL, VAL_DECIMAL_LEADING_ZERO,
                         VAL_LOWER_ROMAN, VAL_UPPER_ROMAN, VAL_LOWER_GREEK, VAL_LOWER_ALPHA, VAL_LOWER_LATIN,
                         VAL_UPPER_ALPHA, VAL_UPPER_LATIN, VAL_ARMENIAN, VAL_GEORGIAN});
    case PROP_OUTLINE_STYLE: return isStyleKeyword(keyword());
    case PROP_OVERFLOW: return oneOf(keyword(), {VAL_HIDDEN, VAL_AUTO, VAL_VISIBLE, VAL_SCROLL});
    case PROP_PAGE_BREAK_AFTER:
    case PROP_PAGE_BREAK_BEFORE: return oneOf(keyword(), {VAL_LEFT, VAL_RIGHT, VAL_AUTO, VAL_ALWAYS, VAL_AVOID});
    case PROP_PAGE_BREAK_INSIDE: return oneOf(keyword(), {VAL_AUTO, VAL_AVOID});
    case PROP_POSITION: return oneOf(keyword(), {VAL_ABSOLUTE, VAL_FIXED, VAL_RELATIVE, VAL_STATIC});
    case PROP_TABLE_LAYOUT: return oneOf(keyword(), {VAL_AUTO, VAL_FIXED});
    case PROP_TEXT_ALIGN: return oneOf(keyword(), {VAL_LEFT, VAL_RIGHT, VAL_CENTER, VAL_JUSTIFY});
    case PROP_TEXT_TRANSFORM: return oneOf(keyword(), {VAL_NONE, VAL_CAPITALIZE, VAL_UPPERCASE, VAL_LOWERCASE});
    case PROP_UNICODE_BIDI: return oneOf(keyword(), {VAL_NORMAL, VAL_BIDI_OVERRIDE, VAL_EMBED});
    case PROP_VERTICAL_ALIGN:
        return oneOf(keyword(), {VAL_BASELINE, VAL_SUB, VAL_SUPER, VAL_TOP, VAL_TEXT_TOP, VAL_MIDDLE, VAL_BOTTOM,
                         VAL_TEXT_BOTTOM});
    case PROP_VISIBILITY: return oneOf(keyword(), {VAL_HIDDEN, VAL_VISIBLE, VAL_COLLAPSE});
    case PROP_WHITE_SPACE: return oneOf(keyword(), {VAL_NORMAL, VAL_NOWRAP, VAL_PRE});

    // The rows of acceptsNoValue, which isValueAccepted turned away first.
    default: return false;
    }
}

// The capitals A..Z of the 8-byte word w, each marked by the high bit of
// its byte: a byte whose low seven bits lie in "A".."Z" and whose high bit
// is clear (the additions stay within each byte).
inline std::uint64_t capitalsOf(std::uint64_t w) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHighs = 0x8080808080808080ull;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t t = w & kLow7;
    return (t + kOnes * (0x80 - 'A')) & ~(t + kOnes * (0x80 - 'Z' - 1)) & ~w & kHighs;
}

}  // namespace

LowerCopy::LowerCopy(std::string_view text) {
    // Text without capitals is its own lower-case form: looked for eight
    // bytes at a step.
    const std::size_t n = text.size();
    std::size_t first = 0;
    for (; n - first >= 8; first += 8)
        if (capitalsOf(load64(text.data() + first))) break;
    while (first < n && !(text[first] >= 'A' && text[first] <= 'Z')) ++first;
    if (first == n) {
        view_ = text;
        return;
    }
    char* out = inline_;
    if (n > kInline) {
        heap_.resize(n);
        out = heap_.data();
    }
    // A capital gains 0x20, eight bytes at a step.
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        const std::uint64_t w = load64(text.data() + i);
        const std::uint64_t lowered = w | (capitalsOf(w) >> 2);
        std::memcpy(out + i, &lowered, 8);
    }
    for (; i < n; ++i) out[i] = lowerAscii(text[i]);
    view_ = std::string_view(out, n);
}

void addLonghand(LonghandSink& out, std::string_view name, std::string_view value) {
    addLonghand(out, propertyIdByName(name), value);
}

void addLonghand(LonghandSink& out, PropertyId id, std::string_view value) {
    value = trimmedRight(value);
    // A border-width keyword is the width it stands for, as the shorthands
    // write it.
    if (id >= PROP_BORDER_TOP_WIDTH && id <= PROP_BORDER_LEFT_WIDTH)
        if (const int px = borderWidthPx(value)) value = borderWidthText(px);
    if (isValueAccepted(id, value))
        out.add(id, value);
    else
        out.reject(id, value);
}

bool acceptsNoValue(PropertyId id) {
    switch (id) {
    case PROP_BACKGROUND_IMAGE:
    case PROP_BACKGROUND_POSITION:
    case PROP_BACKGROUND_REPEAT:
    case PROP_CLIP:
    case PROP_CONTENT:
    case PROP_COUNTER_INCREMENT:
    case PROP_COUNTER_RESET:
    case PROP_CURSOR:
    case PROP_FONT_SIZE_ADJUST:
    case PROP_FONT_STRETCH:
    case PROP_LIST_STYLE_IMAGE:
    case PROP_MARKER_OFFSET:
    case PROP_PAGE:
    case PROP_SIZE:
    case PROP_TEXT_SHADOW:
    // The shorthands, which reach the table only as outline.
    case PROP_BACKGROUND:
    case PROP_BORDER:
    case PROP_BORDER_COLOR:
    case PROP_BORDER_STYLE:
    case PROP_BORDER_TOP:
    case PROP_BORDER_RIGHT:
    case PROP_BORDER_BOTTOM:
    case PROP_BORDER_LEFT:
    case PROP_BORDER_WIDTH:
    case PROP_FONT:
    case PROP_LIST_STYLE:
    case PROP_MARGIN:
    case PROP_OUTLINE:
    case PROP_PADDING: return true;
    default: return id <= PROP_UNKNOWN || id > PROPERTY_COUNT;
    }
}

bool isValueAccepted(PropertyId id, std::string_view value) {
    if (acceptsNoValue(id) || isCascadeKeyword(value)) return false;
    // Rows that look at the value as written.
    switch (id) {
    case PROP_FONT_FAMILY:
    case PROP_TEXT_DECORATION: return true;
    case PROP_QUOTES: return !value.empty();
    default: break;
    }

    const LowerCopy copy(value);
    const std::string_view lower = copy.view();
    // The keyword is looked up only by the rows that need it, once each;
    // where a row also takes a length, that test comes first.
    auto keyword = [lower] { return valueIdByName(lower); };
    auto isColor = [lower] { return testColor(lower).color; };

    switch (id) {
    case PROP_BACKGROUND_COLOR: return isColor();
    case PROP_BORDER_SPACING: return isLength(lower);
    case PROP_BORDER_TOP_COLOR:
    case PROP_BORDER_RIGHT_COLOR:
    case PROP_BORDER_BOTTOM_COLOR:
    case PROP_BORDER_LEFT_COLOR: return isColor();
    case PROP_BORDER_TOP_WIDTH:
    case PROP_BORDER_RIGHT_WIDTH:
    case PROP_BORDER_BOTTOM_WIDTH:
    case PROP_BORDER_LEFT_WIDTH: return isLength(lower) || oneOf(keyword(), {VAL_MEDIUM, VAL_THICK, VAL_THIN});
    case PROP_BOTTOM:
    case PROP_LEFT:
    case PROP_RIGHT:
    case PROP_TOP: return isLength(lower) || keyword() == VAL_AUTO;
    case PROP_COLOR: return isColor();
    case PROP_FONT_SIZE: return isLength(lower) || isDigits(lower);
    case PROP_HEIGHT: return isLength(lower) || keyword() == VAL_AUTO;
    case PROP_LETTER_SPACING: return isLength(lower) || keyword() == VAL_NORMAL;
    // A bare number is a multiple of the font size.
    case PROP_LINE_HEIGHT: return isLength(lower) || isNumber(lower) || keyword() == VAL_NORMAL;
    case PROP_MARGIN_TOP:
    case PROP_MARGIN_RIGHT:
    case PROP_MARGIN_BOTTOM:
    case PROP_MARGIN_LEFT: return isLength(lower);  // auto is not accepted
    case PROP_MAX_HEIGHT:
    case PROP_MAX_WIDTH:
    case PROP_MIN_HEIGHT:
    case PROP_MIN_WIDTH: return isLength(lower);
    case PROP_ORPHANS:
    case PROP_WIDOWS: return isDigits(lower);
    case PROP_OUTLINE_COLOR:
        // The keyword is looked up in the untrimmed text.
        return keyword() == VAL_INVERT || isColor();
    case PROP_OUTLINE_WIDTH: return isLength(lower) || oneOf(keyword(), {VAL_MEDIUM, VAL_THICK, VAL_THIN});
    case PROP_PADDING_TOP:
    case PROP_PADDING_RIGHT:
    case PROP_PADDING_BOTTOM:
    case PROP_PADDING_LEFT: return isLength(lower);
    case PROP_TEXT_DECORATION_COLOR: return isColor();
    case PROP_TEXT_INDENT: return isLength(lower);
    case PROP_WIDTH: return isLength(lower);  // auto is not accepted
    case PROP_WORD_SPACING: return isLength(lower) || keyword() == VAL_NORMAL;
    case PROP_Z_INDEX: return isDigits(lower) || keyword() == VAL_AUTO;
    default: return keywordRowTakes(id, lower);  // keywords alone, or nothing
    }
}

bool isLength(std::string_view text) {
    if (text.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (!isDigit(first) && first != '-' && first != '.') return false;
    std::size_t i = (first == '-') ? 1 : 0;
    bool nonZero = false;
    for (; i < text.size() && (isDigit(static_cast<unsigned char>(text[i])) || text[i] == '.'); ++i)
        nonZero = nonZero || (text[i] >= '1' && text[i] <= '9');
    // A bare number is no length, except 0, which needs no unit.
    if (i == text.size()) return !nonZero && isNumber(text.substr(first == '-' ? 1 : 0));
    const char u = text[i];
    bool result = (u == '%');
    if (++i == text.size()) return result;
    const char v = text[i];
    if (u == 'r' && v == 'e' && i + 1 < text.size() && text[i + 1] == 'm') return true;
    static constexpr std::string_view kUnits[] = {"cm", "em", "in", "mm", "pt", "px", "pc"};
    for (std::string_view unit : kUnits)
        if (u == unit[0] && v == unit[1]) return true;
    return result;
}

bool isNumber(std::string_view text) {
    bool digit = false, point = false;
    for (char c : text) {
        if (isDigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool isDigits(std::string_view text) {
    for (char c : text)
        if (!isDigit(static_cast<unsigned char>(c))) return false;
    return true;
}

ColorTest testColor(std::string_view text) {
    text = trimmedRight(text);
    const std::size_t n = text.size();
    if (n <= 2) return {false, n, false};
    // An alpha below 1 is a colour no host colour can hold: as a value the
    // reader does not know, it leaves an earlier declaration standing (a
    // sheet's fallback colour). The functional forms with an alpha or
    // without commas are read whole to tell.
    if (startsWith(text, "rgba(") || startsWith(text, "hsl(") || startsWith(text, "hsla(") ||
        (startsWith(text, "rgb(") && text.find(',') == std::string_view::npos))
        return {parseColor(text) != NO_COLOR, n, false};
    if (startsWith(text, "rgb")) return {true, n, false};  // nothing else of it is examined
    if (text[0] == '#') {
        if (n != 4 && n != 7) return {false, n, false};
        for (std::size_t i = 1; i < n; ++i)
            if (!isHexDigit(static_cast<unsigned char>(text[i]))) return {false, n, false};
        return {true, n, false};
    }
    // The names are compared in lower case; no longer text is one.
    if (n > LONGEST_COLOR_NAME) return {false, n, true};
    char lower[LONGEST_COLOR_NAME];
    for (std::size_t i = 0; i < n; ++i) lower[i] = lowerAscii(text[i]);
    return {namedColorText(std::string_view(lower, n)) != nullptr, n, true};
}

bool isBorderStyle(std::string_view text) {
    const LowerCopy lower(text);
    return isStyleKeyword(valueIdByName(lower.view()));
}

int borderWidthPx(std::string_view text) {
    if (text.size() > 6) return 0;  // longer than "medium"
    const LowerCopy lower(text);
    for (int i = 0; i < 3; ++i)
        if (lower.view() == kBorderWidthKeywords[i]) return 2 * i + 2;
    return 0;
}

std::string_view borderWidthText(int px) {
    switch (px) {
    case 2: return "2px";
    case 4: return "4px";
    default: return "6px";
    }
}

bool holdsFunction(std::string_view text) {
    if (text.find('(') == std::string_view::npos) return false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' && i > 0) {
            const auto b = static_cast<unsigned char>(text[i - 1]);
            if (isAlnum(b) || b == '-' || b == '_') return true;
        }
    }
    return false;
}

std::size_t wordEnd(std::string_view text, std::size_t pos) {
    std::size_t depth = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            break;
    }
    return pos;
}

}  // namespace qm
