// Colour text to ColorRef values, and the colour-name table.
//
// The table holds the 147 named colours of the CSS extended colour keywords
// (with the host's own values for mediumpurple and palevioletred) and 26
// system colours whose values are a snapshot of the platform's system
// colours, taken once while the module is loaded.
#include "model/color.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/text.h"
#include "model/name_index.h"
#include "platform/platform.h"

namespace qm {
namespace {

struct NamedColor {
    const char* name;  // lower-case colour name
    const char* text;  // "#rrggbb", lower case
};

constexpr NamedColor kNamedColors[] = {
    {"aliceblue", "#f0f8ff"}, {"antiquewhite", "#faebd7"}, {"aqua", "#00ffff"},
    {"aquamarine", "#7fffd4"}, {"azure", "#f0ffff"}, {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"}, {"black", "#000000"}, {"blanchedalmond", "#ffebcd"},
    {"blue", "#0000ff"}, {"blueviolet", "#8a2be2"}, {"brown", "#a52a2a"},
    {"burlywood", "#deb887"}, {"cadetblue", "#5f9ea0"}, {"chartreuse", "#7fff00"},
    {"chocolate", "#d2691e"}, {"coral", "#ff7f50"}, {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"}, {"crimson", "#dc143c"}, {"cyan", "#00ffff"},
    {"darkblue", "#00008b"}, {"darkcyan", "#008b8b"}, {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"}, {"darkgrey", "#a9a9a9"}, {"darkgreen", "#006400"},
    {"darkkhaki", "#bdb76b"}, {"darkmagenta", "#8b008b"}, {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"}, {"darkorchid", "#9932cc"}, {"darkred", "#8b0000"},
    {"darksalmon", "#e9967a"}, {"darkseagreen", "#8fbc8f"}, {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"}, {"darkslategrey", "#2f4f4f"}, {"darkturquoise", "#00ced1"},
    {"darkviolet", "#9400d3"}, {"deeppink", "#ff1493"}, {"deepskyblue", "#00bfff"},
    {"dimgray", "#696969"}, {"dimgrey", "#696969"}, {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"}, {"floralwhite", "#fffaf0"}, {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"}, {"gainsboro", "#dcdcdc"}, {"ghostwhite", "#f8f8ff"},
    {"gold", "#ffd700"}, {"goldenrod", "#daa520"}, {"gray", "#808080"},
    {"grey", "#808080"}, {"green", "#008000"}, {"greenyellow", "#adff2f"},
    {"honeydew", "#f0fff0"}, {"hotpink", "#ff69b4"}, {"indianred", "#cd5c5c"},
    {"indigo", "#4b0082"}, {"ivory", "#fffff0"}, {"khaki", "#f0e68c"},
    {"lavender", "#e6e6fa"}, {"lavenderblush", "#fff0f5"}, {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"}, {"lightblue", "#add8e6"}, {"lightcoral", "#f08080"},
    {"lightcyan", "#e0ffff"}, {"lightgoldenrodyellow", "#fafad2"}, {"lightgray", "#d3d3d3"},
    {"lightgrey", "#d3d3d3"}, {"lightgreen", "#90ee90"}, {"lightpink", "#ffb6c1"},
    {"lightsalmon", "#ffa07a"}, {"lightseagreen", "#20b2aa"}, {"lightskyblue", "#87cefa"},
    {"lightslategray", "#778899"}, {"lightslategrey", "#778899"}, {"lightsteelblue", "#b0c4de"},
    {"lightyellow", "#ffffe0"}, {"lime", "#00ff00"}, {"limegreen", "#32cd32"},
    {"linen", "#faf0e6"}, {"magenta", "#ff00ff"}, {"maroon", "#800000"},
    {"mediumaquamarine", "#66cdaa"}, {"mediumblue", "#0000cd"}, {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370d8"}, {"mediumseagreen", "#3cb371"}, {"mediumslateblue", "#7b68ee"},
    {"mediumspringgreen", "#00fa9a"}, {"mediumturquoise", "#48d1cc"}, {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"}, {"mintcream", "#f5fffa"}, {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"}, {"navajowhite", "#ffdead"}, {"navy", "#000080"},
    {"oldlace", "#fdf5e6"}, {"olive", "#808000"}, {"olivedrab", "#6b8e23"},
    {"orange", "#ffa500"}, {"orangered", "#ff4500"}, {"orchid", "#da70d6"},
    {"palegoldenrod", "#eee8aa"}, {"palegreen", "#98fb98"}, {"paleturquoise", "#afeeee"},
    {"palevioletred", "#d87093"}, {"papayawhip", "#ffefd5"}, {"peachpuff", "#ffdab9"},
    {"peru", "#cd853f"}, {"pink", "#ffc0cb"}, {"plum", "#dda0dd"},
    {"powderblue", "#b0e0e6"}, {"purple", "#800080"}, {"red", "#ff0000"},
    {"rosybrown", "#bc8f8f"}, {"royalblue", "#4169e1"}, {"saddlebrown", "#8b4513"},
    {"salmon", "#fa8072"}, {"sandybrown", "#f4a460"}, {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"}, {"sienna", "#a0522d"}, {"silver", "#c0c0c0"},
    {"skyblue", "#87ceeb"}, {"slateblue", "#6a5acd"}, {"slategray", "#708090"},
    {"slategrey", "#708090"}, {"snow", "#fffafa"}, {"springgreen", "#00ff7f"},
    {"steelblue", "#4682b4"}, {"tan", "#d2b48c"}, {"teal", "#008080"},
    {"thistle", "#d8bfd8"}, {"tomato", "#ff6347"}, {"turquoise", "#40e0d0"},
    {"violet", "#ee82ee"}, {"wheat", "#f5deb3"}, {"white", "#ffffff"},
    {"whitesmoke", "#f5f5f5"}, {"yellow", "#ffff00"}, {"yellowgreen", "#9acd32"},
};
static_assert(std::size(kNamedColors) == 147, "the CSS extended colour keywords");

struct SystemColor {
    const char* name;  // lower-case colour name
    int index;         // Windows system colour index
};

// The gray-text colour is spelled "greytext"; threedshadow reads the button
// shadow (16).
constexpr SystemColor kSystemColors[] = {
    {"activeborder", 10},      {"activecaption", 2},     {"appworkspace", 12},    {"background", 1},
    {"buttonface", 15},        {"buttonhighlight", 20},  {"buttontext", 18},      {"captiontext", 9},
    {"greytext", 17},          {"highlight", 13},        {"highlighttext", 14},   {"inactiveborder", 11},
    {"inactivecaption", 3},    {"infobackground", 24},   {"infotext", 23},        {"menu", 4},
    {"menutext", 7},           {"scrollbar", 0},         {"threeddarkshadow", 21}, {"threedface", 15},
    {"threedhighlight", 20},   {"threedlightshadow", 22}, {"threedshadow", 16},   {"window", 5},
    {"windowframe", 6},        {"windowtext", 8},
};
static_assert(std::size(kSystemColors) == 26, "the system colours");

constexpr std::size_t kColorCount = std::size(kNamedColors) + std::size(kSystemColors);

// Every colour name with its position in the colour texts plus one: the
// named colours first, then the system colours.
struct ColorName {
    std::string_view name;
    int id;
};

constexpr std::array<ColorName, kColorCount> makeColorNames() {
    std::array<ColorName, kColorCount> names{};
    std::size_t i = 0;
    for (const NamedColor& c : kNamedColors) {
        names[i] = {c.name, int(i + 1)};
        ++i;
    }
    for (const SystemColor& c : kSystemColors) {
        names[i] = {c.name, int(i + 1)};
        ++i;
    }
    return names;
}
constexpr std::array<ColorName, kColorCount> kColorNames = makeColorNames();

constexpr bool namesAreDistinct() {
    for (std::size_t i = 0; i < kColorCount; ++i)
        for (std::size_t j = i + 1; j < kColorCount; ++j)
            if (kColorNames[i].name == kColorNames[j].name) return false;
    return true;
}
static_assert(namesAreDistinct(), "a name stands for one colour");

constexpr NameIndex<kColorCount, 1024> kColorIndex(kColorNames);
static_assert(kColorIndex.longestProbe <= 2, "every name next to its hash");

constexpr std::size_t shortestName() {
    std::size_t shortest = kColorNames[0].name.size();
    for (const ColorName& c : kColorNames) shortest = std::min(shortest, c.name.size());
    return shortest;
}

constexpr std::size_t longestName() {
    std::size_t longest = 0;
    for (const ColorName& c : kColorNames) longest = std::max(longest, c.name.size());
    return longest;
}

// No text shorter or longer than these can be a colour name.
constexpr std::size_t kShortestColorName = shortestName();
constexpr std::size_t kLongestColorName = longestName();
static_assert(kLongestColorName == LONGEST_COLOR_NAME, "the bound callers see");

// Writes a colour as "#rrggbb" in lower case, red first.
void formatHex(ColorRef color, char (&out)[8]) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned bytes[3] = {color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu};  // red, green, blue
    out[0] = '#';
    for (int i = 0; i < 3; ++i) {
        out[1 + 2 * i] = kHex[bytes[i] >> 4];
        out[2 + 2 * i] = kHex[bytes[i] & 0xF];
    }
    out[7] = '\0';
}

// The "#rrggbb" text of every colour, in the order of kColorNames: the named
// colours' fixed texts and the system colours as the platform reports them
// now.
struct ColorTexts {
    char text[kColorCount][8];  // "#rrggbb" and a terminating zero
};

ColorTexts buildTexts() {
    ColorTexts t{};
    std::size_t i = 0;
    for (const NamedColor& c : kNamedColors) std::memcpy(t.text[i++], c.text, 8);
    for (const SystemColor& c : kSystemColors) formatHex(platform::systemColor(c.index), t.text[i++]);
    return t;
}

// Built on first use, which the initialiser below makes happen while the
// module loads; the function-local static makes the order of static
// initialisation across modules irrelevant.
const ColorTexts& colorTexts() {
    static const ColorTexts texts = buildTexts();
    return texts;
}

[[maybe_unused]] const bool kTableBuiltAtLoad = (colorTexts(), true);

// Bounds of the rgb() reader. Beyond them the arithmetic would overflow (and
// a divisor that wrapped to zero would trap); neither changes any colour:
// an integer part this large is clamped to 255 anyway, and fraction digits
// past the ninth move a percentage by less than 1e-9 of a unit.
constexpr std::uint64_t kComponentIntegerCap = 1000000;  // integer parts stop growing here
constexpr int kComponentFractionDigits = 9;              // fraction digits that count

// The digits after "#", read the way strtol does with base 16: leading white
// space, an optional sign, an optional "0x", then hex digits up to the first
// other character; no digits gives 0.
long readHexNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A "0x" with no hex digit behind it reads as 0 either way.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    long value = 0;
    for (; i < text.size() && isHexDigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = text[i];
        const int digit = isDigit(static_cast<unsigned char>(c)) ? c - '0' : lowerAscii(c) - 'a' + 10;
        value = value * 16 + digit;  // at most six digits: no overflow
    }
    return negative ? -value : value;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" (seven characters): the first two digits are red. Six hex
// digits, the usual case, are read directly; anything else the way strtol
// reads it.
ColorRef parseHex7(std::string_view text) {
    std::uint32_t v = 0;
    bool digits = true;
    for (std::size_t i = 1; i < 7 && digits; ++i) {
        const int d = hexValue(text[i]);
        digits = d >= 0;
        v = v << 4 | std::uint32_t(d);
    }
    if (!digits) v = static_cast<std::uint32_t>(readHexNumber(text.substr(1)));
    return ((v >> 16) & 0xFF) | (((v >> 8) & 0xFF) << 8) | ((v & 0xFF) << 16);
}

// Grammar, after "rgb(" (white space before each number and each comma):
//   rgb := component "," component "," component
//   component := digits [ "." digits ] [ "%" ]
// The first component decides whether all three are percentages (a "%"
// there); a later one may then omit the "%", but may not add one when the
// first had none. A percentage p becomes (p * 255 + 50) / 100 rounded down,
// at the precision written; a number with a fraction is rounded to the
// nearest integer, halves up; every component is clamped to 255. The text
// must not end inside the third component; what follows it is not looked
// at.
ColorRef parseRgbComponents(std::string_view text, std::size_t pos) {
    const std::size_t n = text.size();
    auto digitAt = [&](std::size_t i) { return i < n && isDigit(static_cast<unsigned char>(text[i])); };
    auto skipSpace = [&] {
        while (pos < n && isSpace(static_cast<unsigned char>(text[pos]))) ++pos;
    };
    std::uint64_t v[3] = {0, 0, 0};
    bool percent = false;
    for (int i = 0; i < 3; ++i) {
        std::uint64_t divisor = 100;  // a percentage's, times ten per fraction digit
        bool fraction = false;
        skipSpace();
        if (!digitAt(pos)) return NO_COLOR;
        for (; digitAt(pos); ++pos)
            if (v[i] < kComponentIntegerCap) v[i] = v[i] * 10 + std::uint64_t(text[pos] - '0');
        if (pos >= n) return NO_COLOR;
        if (text[pos] == '.') {
            fraction = true;
            ++pos;
            if (!digitAt(pos)) return NO_COLOR;
            for (int kept = 0; digitAt(pos); ++pos) {
                if (kept++ < kComponentFractionDigits) {
                    v[i] = v[i] * 10 + std::uint64_t(text[pos] - '0');
                    divisor *= 10;
                }
            }
            if (pos >= n) return NO_COLOR;
        }
        if (text[pos] == '%') {
            if (i == 0) percent = true;
            else if (!percent) return NO_COLOR;
            ++pos;
        }
        if (percent) {
            v[i] = (v[i] * 255 + divisor / 2) / divisor;
        } else if (fraction) {
            // A number with a fraction, to the nearest integer, halves up.
            const std::uint64_t unit = divisor / 100;
            v[i] = (v[i] + unit / 2) / unit;
        }
        if (v[i] >= 255) v[i] = 255;
        if (i == 2) break;
        skipSpace();
        if (pos >= n || text[pos] != ',') return NO_COLOR;
        ++pos;
    }
    return ColorRef(v[0] | (v[1] << 8) | (v[2] << 16));
}

// ---- The functional forms beyond rgb(r, g, b) ----
//
// A number as written: digits with at most one point, as an integer over a
// power of ten. Fraction digits past kExactDigits are dropped.
constexpr int kExactDigits = 3;
constexpr std::int64_t kExactScale = 1000;  // 10^kExactDigits
constexpr std::int64_t kNumberCap = 1000000000;  // integer parts stop growing here

struct Number {
    std::int64_t scaled = 0;  // the value times kExactScale
    bool percent = false;
    bool negative = false;
};

class FunctionReader {
public:
    FunctionReader(std::string_view text, std::size_t pos) : t_(text), pos_(pos) {}
    void skipSpace() {
        while (pos_ < t_.size() && isSpace(static_cast<unsigned char>(t_[pos_]))) ++pos_;
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < t_.size() && t_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool peek(char c) {
        skipSpace();
        return pos_ < t_.size() && t_[pos_] == c;
    }
    // A number with an optional sign, an optional "%" and, with unit, the
    // unit text behind it (letters).
    bool number(Number& n, std::string_view* unit = nullptr) {
        skipSpace();
        n = Number{};
        if (pos_ < t_.size() && (t_[pos_] == '-' || t_[pos_] == '+')) n.negative = t_[pos_++] == '-';
        bool digits = false;
        std::int64_t whole = 0, fraction = 0, scale = kExactScale;
        for (; pos_ < t_.size() && isDigit(static_cast<unsigned char>(t_[pos_])); ++pos_) {
            digits = true;
            if (whole < kNumberCap) whole = whole * 10 + (t_[pos_] - '0');
        }
        if (pos_ < t_.size() && t_[pos_] == '.') {
            ++pos_;
            for (; pos_ < t_.size() && isDigit(static_cast<unsigned char>(t_[pos_])); ++pos_) {
                digits = true;
                if (scale > 1) {
                    scale /= 10;
                    fraction += (t_[pos_] - '0') * scale;
                }
            }
        }
        if (!digits) return false;
        n.scaled = whole * kExactScale + fraction;
        if (pos_ < t_.size() && t_[pos_] == '%') {
            n.percent = true;
            ++pos_;
        } else if (unit) {
            const std::size_t from = pos_;
            while (pos_ < t_.size() && isAlpha(static_cast<unsigned char>(t_[pos_]))) ++pos_;
            *unit = t_.substr(from, pos_ - from);
        }
        return true;
    }
    bool atEnd() {
        skipSpace();
        return pos_ == t_.size();
    }

private:
    std::string_view t_;
    std::size_t pos_;
};

// Whether an alpha value leaves the colour opaque: 1 or more, or 100% or
// more.
bool opaqueAlpha(const Number& a) {
    if (a.negative) return false;
    return a.scaled >= (a.percent ? 100 : 1) * kExactScale;
}

// The three components and the alpha of a functional colour, after its
// "(": either all separated by commas (an optional fourth is the alpha) or
// by white space (then an optional "/" and the alpha), closed by ")" with
// nothing behind it. Whether the alpha is opaque goes into opaque.
bool readComponents(std::string_view text, std::size_t pos, Number (&c)[3], std::string_view& hueUnit,
                    bool& opaque) {
    FunctionReader r(text, pos);
    if (!r.number(c[0], &hueUnit)) return false;
    const bool commas = r.peek(',');
    for (int i = 1; i < 3; ++i) {
        if (commas && !r.take(',')) return false;
        if (!r.number(c[i])) return false;
    }
    opaque = true;
    if (commas ? r.take(',') : r.take('/')) {
        Number alpha;
        if (!r.number(alpha)) return false;
        opaque = opaqueAlpha(alpha);
    }
    return r.take(')') && r.atEnd();
}

// An rgb channel: a number rounded half up, or a percentage of 255 rounded
// half up, clamped to 0..255.
std::uint32_t rgbChannel(const Number& n) {
    if (n.negative) return 0;
    const std::int64_t v = n.percent ? (n.scaled * 255 + 50 * kExactScale) / (100 * kExactScale)
                                     : (n.scaled + kExactScale / 2) / kExactScale;
    return std::uint32_t(v > 255 ? 255 : v);
}

// The space-separated rgb() form and rgba() in either form.
ColorRef parseModernRgb(std::string_view text, std::size_t pos) {
    Number c[3];
    std::string_view unit;
    bool opaque = false;
    if (!readComponents(text, pos, c, unit, opaque) || !unit.empty() || !opaque) return NO_COLOR;
    return rgbChannel(c[0]) | (rgbChannel(c[1]) << 8) | (rgbChannel(c[2]) << 16);
}

// hsl() and hsla() converted as the CSS colour module says, in exact
// arithmetic: saturation and lightness are fractions over kFraction, the
// hue a fraction of a turn over kTurn, and every intermediate value an
// integer over kFraction^2 * kTurn, so each channel rounds half up as the
// exact value would.
ColorRef parseHsl(std::string_view text, std::size_t pos) {
    Number c[3];
    std::string_view unit;
    bool opaque = false;
    if (!readComponents(text, pos, c, unit, opaque) || !opaque || c[0].percent || !c[1].percent || !c[2].percent)
        return NO_COLOR;
    if (!unit.empty() && !(unit.size() == 3 && lowerAscii(unit[0]) == 'd' && lowerAscii(unit[1]) == 'e' &&
                           lowerAscii(unit[2]) == 'g'))
        return NO_COLOR;
    constexpr std::int64_t kFraction = 100 * kExactScale;  // 100%
    constexpr std::int64_t kTurn = 360 * kExactScale;      // 360 degrees
    auto fraction = [](const Number& n) {
        if (n.negative) return std::int64_t(0);
        return n.scaled > kFraction ? kFraction : n.scaled;
    };
    const std::int64_t s = fraction(c[1]), l = fraction(c[2]);
    std::int64_t hue = c[0].scaled % kTurn;
    if (c[0].negative && hue != 0) hue = kTurn - hue;
    // m1 and m2 over kFraction^2.
    const std::int64_t m2 = l <= kFraction / 2 ? l * (kFraction + s) : l * kFraction + s * kFraction - l * s;
    const std::int64_t m1 = 2 * l * kFraction - m2;
    auto channel = [&](std::int64_t h) {
        h %= kTurn;
        if (h < 0) h += kTurn;
        // The value over kFraction^2 * kTurn.
        std::int64_t v;
        if (6 * h < kTurn)
            v = m1 * kTurn + (m2 - m1) * 6 * h;
        else if (2 * h < kTurn)
            v = m2 * kTurn;
        else if (3 * h < 2 * kTurn)
            v = m1 * kTurn + (m2 - m1) * (4 * kTurn - 6 * h);
        else
            v = m1 * kTurn;
        const std::int64_t denominator = kFraction * kFraction * kTurn;
        const std::int64_t rounded = (2 * 255 * v + denominator) / (2 * denominator);
        return std::uint32_t(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
    };
    return channel(hue + kTurn / 3) | (channel(hue) << 8) | (channel(hue - kTurn / 3) << 16);
}

// Whether text starts with name and "(" (name in lower case, text in any).
bool startsWithFunction(std::string_view text, std::string_view name) {
    if (text.size() <= name.size() || text[name.size()] != '(') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lowerAscii(text[i]) != name[i]) return false;
    return true;
}

}  // namespace

const char* namedColorText(std::string_view lowerName) {
    if (lowerName.size() < kShortestColorName || lowerName.size() > kLongestColorName) return nullptr;
    const int id = kColorIndex.find(lowerName);
    return id ? colorTexts().text[id - 1] : nullptr;
}

ColorRef parseColor(const char* text) {
    return text ? parseColor(std::string_view(text)) : NO_COLOR;
}

ColorRef parseColor(std::string_view text) {
    // Trailing white space goes; leading white space stays (and makes the
    // text no colour).
    std::size_t n = text.size();
    while (n > 0 && isSpace(static_cast<unsigned char>(text[n - 1]))) --n;
    text = text.substr(0, n);
    if (text.empty()) return NO_COLOR;

    if (text[0] == '#') {
        if (text.size() == 7) return parseHex7(text);
        if (text.size() == 4) {
            const char doubled[7] = {'#', text[1], text[1], text[2], text[2], text[3], text[3]};
            return parseHex7(std::string_view(doubled, 7));
        }
        return NO_COLOR;
    }

    // A name, compared in lower case.
    if (text.size() <= kLongestColorName) {
        char lower[kLongestColorName];
        for (std::size_t i = 0; i < text.size(); ++i) lower[i] = lowerAscii(text[i]);
        if (const char* named = namedColorText(std::string_view(lower, text.size()))) return parseHex7(named);
    }
    // rgb() in any letter case; what follows "rgb(" has no letters to fold.
    // The comma form keeps its reading; the space-separated form and an
    // alpha take the functional reader.
    if (startsWithFunction(text, "rgb")) {
        if (text.find(',') != std::string_view::npos) return parseRgbComponents(text, 4);
        return parseModernRgb(text, 4);
    }
    if (startsWithFunction(text, "rgba")) return parseModernRgb(text, 5);
    if (startsWithFunction(text, "hsl")) return parseHsl(text, 4);
    if (startsWithFunction(text, "hsla")) return parseHsl(text, 5);
    return NO_COLOR;
}

}  // namespace qm
