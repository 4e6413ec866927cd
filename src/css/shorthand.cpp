// The declaration dispatch and the shorthand handlers. The order in which
// each handler calls addLonghand is part of its behaviour: it becomes the
// order of the declarations in the rule.
//
// The handlers work on views of the value. The colour test would rewrite a
// word (trim it and, for a colour name, lower-case it); where the rewritten
// word is stored, a colour name is lower-cased into a small buffer of the
// handler's, and every other word is a view into the value.
#include "css/shorthand.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "css/value_checks.h"
#include "model/color.h"

namespace qm {
namespace {

constexpr BoxFamily kMargin{{PROP_MARGIN_LEFT, PROP_MARGIN_TOP, PROP_MARGIN_RIGHT, PROP_MARGIN_BOTTOM}};
constexpr BoxFamily kPadding{{PROP_PADDING_LEFT, PROP_PADDING_TOP, PROP_PADDING_RIGHT, PROP_PADDING_BOTTOM}};
constexpr BoxFamily kBorderWidth{
    {PROP_BORDER_LEFT_WIDTH, PROP_BORDER_TOP_WIDTH, PROP_BORDER_RIGHT_WIDTH, PROP_BORDER_BOTTOM_WIDTH}};
constexpr BoxFamily kBorderStyle{
    {PROP_BORDER_LEFT_STYLE, PROP_BORDER_TOP_STYLE, PROP_BORDER_RIGHT_STYLE, PROP_BORDER_BOTTOM_STYLE}};
constexpr BoxFamily kBorderColor{
    {PROP_BORDER_LEFT_COLOR, PROP_BORDER_TOP_COLOR, PROP_BORDER_RIGHT_COLOR, PROP_BORDER_BOTTOM_COLOR}};

// A colour word as the colour test leaves it: trimmed, and lower-cased when
// the test came to the colour names, which only a name of at most
// LONGEST_COLOR_NAME characters passes.
class ColorWord {
public:
    ColorWord() = default;
    ColorWord(const ColorWord&) = delete;
    ColorWord& operator=(const ColorWord&) = delete;
    // word passed testColor with the result test.
    std::string_view set(std::string_view word, const ColorTest& test) {
        word = word.substr(0, test.length);
        if (!test.lowered) return word;
        for (std::size_t i = 0; i < word.size(); ++i) lowered_[i] = lowerAscii(word[i]);
        return std::string_view(lowered_, word.size());
    }

private:
    char lowered_[LONGEST_COLOR_NAME];
};

// The words for the sides of one box family, as a shorthand lists them:
// the first four, and how many there were in all.
class SideWords {
public:
    SideWords() = default;
    SideWords(const SideWords&) = delete;
    SideWords& operator=(const SideWords&) = delete;
    void push(std::string_view word) {
        if (count_ < 4) word_[count_] = word;
        ++count_;
    }
    // A colour word, kept as the colour test leaves it.
    void pushColor(std::string_view word, const ColorTest& test) {
        if (count_ < 4) word_[count_] = color_[count_].set(word, test);
        ++count_;
    }
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t i) const { return word_[i]; }

private:
    std::string_view word_[4];
    ColorWord color_[4];     // storage of lower-cased colour names
    std::size_t count_ = 0;  // every word pushed, the ones past four included
};

// One to four values spread over the sides, in the order the host records
// have always seen them:
//   a       -> top a, bottom a, right a, left a
//   a b     -> top a, bottom a, right b, left b
//   a b c   -> top a, right b, left b, bottom c
//   a b c d -> top a, right b, bottom c, left d
// Each side goes through addLonghand's gate. The four sides of a family
// share one row of the acceptance table, so each word is judged once (as
// the top side's) and then sent to every side it gives.
void applyBoxSides(LonghandSink& out, const SideWords& words, const BoxFamily& family) {
    const std::size_t count = words.size();
    if (count == 0 || count > 4) return;  // none, or more than four
    std::string_view value[4];
    bool accepted[4];
    for (std::size_t i = 0; i < count; ++i) {
        value[i] = trimmedRight(words[i]);
        accepted[i] = isValueAccepted(family.side[SIDE_TOP], value[i]);
        // A border-width keyword is the width it stands for, as in
        // addLonghand.
        if (family.side[SIDE_TOP] == PROP_BORDER_TOP_WIDTH)
            if (const int px = borderWidthPx(value[i])) value[i] = borderWidthText(px);
    }
    auto send = [&](BoxSide side, std::size_t word) {
        if (accepted[word])
            out.add(family.side[side], value[word]);
        else
            out.reject(family.side[side], value[word]);
    };
    switch (count) {
    case 1:
        send(SIDE_TOP, 0);
        send(SIDE_BOTTOM, 0);
        send(SIDE_RIGHT, 0);
        send(SIDE_LEFT, 0);
        break;
    case 2:
        send(SIDE_TOP, 0);
        send(SIDE_BOTTOM, 0);
        send(SIDE_RIGHT, 1);
        send(SIDE_LEFT, 1);
        break;
    case 3:
        send(SIDE_TOP, 0);
        send(SIDE_RIGHT, 1);
        send(SIDE_LEFT, 1);
        send(SIDE_BOTTOM, 2);
        break;
    default:
        send(SIDE_TOP, 0);
        send(SIDE_RIGHT, 1);
        send(SIDE_BOTTOM, 2);
        send(SIDE_LEFT, 3);
        break;
    }
}

// The width text of a border-width keyword: borderWidthPx gives 2, 4 or 6.
std::string_view pixels(int n) { return borderWidthText(n); }

// A word that opens with a number is a size (with a line height behind a
// "/"), whether or not the gate takes its unit: no family name starts so.
bool startsWithNumber(std::string_view word) {
    if (word.empty()) return false;
    if (isDigit(static_cast<unsigned char>(word[0]))) return true;
    return word.size() > 1 && word[0] == '.' && isDigit(static_cast<unsigned char>(word[1]));
}

}  // namespace

namespace {

// The handler of a property whose value is picked apart, or null for one
// whose value goes to the gate whole.
using Handler = void (*)(LonghandSink&, std::string_view);

Handler handlerOf(PropertyId id) {
    switch (id) {
    case PROP_FONT_FAMILY: return expandFontFamily;
    case PROP_TEXT_DECORATION: return expandTextDecoration;
    case PROP_BACKGROUND: return expandBackground;
    case PROP_BORDER: return expandBorder;
    case PROP_BORDER_COLOR: return [](LonghandSink& out, std::string_view v) { expandBoxSides(out, v, kBorderColor); };
    case PROP_BORDER_STYLE: return [](LonghandSink& out, std::string_view v) { expandBoxSides(out, v, kBorderStyle); };
    case PROP_BORDER_WIDTH: return [](LonghandSink& out, std::string_view v) { expandBoxSides(out, v, kBorderWidth); };
    case PROP_MARGIN: return [](LonghandSink& out, std::string_view v) { expandBoxSides(out, v, kMargin); };
    case PROP_PADDING: return [](LonghandSink& out, std::string_view v) { expandBoxSides(out, v, kPadding); };
    case PROP_BORDER_TOP: return [](LonghandSink& out, std::string_view v) { expandBorderSide(out, v, SIDE_TOP); };
    case PROP_BORDER_RIGHT: return [](LonghandSink& out, std::string_view v) { expandBorderSide(out, v, SIDE_RIGHT); };
    case PROP_BORDER_BOTTOM:
        return [](LonghandSink& out, std::string_view v) { expandBorderSide(out, v, SIDE_BOTTOM); };
    case PROP_BORDER_LEFT: return [](LonghandSink& out, std::string_view v) { expandBorderSide(out, v, SIDE_LEFT); };
    case PROP_FONT: return expandFont;
    case PROP_LIST_STYLE: return expandListStyle;
    // Everything else, outline included, which the acceptance table rejects.
    default: return nullptr;
    }
}

}  // namespace

void dispatchDeclaration(LonghandSink& out, PropertyId id, std::string_view value) {
    if (id == PROP_UNKNOWN) return;
    if (const Handler handler = handlerOf(id))
        handler(out, value);
    else
        addLonghand(out, id, value);
}

bool dispatchKeepsNothing(PropertyId id) { return handlerOf(id) == nullptr && acceptsNoValue(id); }

void expandBoxSides(LonghandSink& out, std::string_view value, const BoxFamily& family) {
    SideWords words;
    forEachWord(value, [&](std::string_view word) { words.push(word); });
    applyBoxSides(out, words, family);
}

// Each word is a width (a length, or a width keyword as pixels), a style or
// a colour, tested in that order; a word that is none of them is ignored.
void expandBorder(LonghandSink& out, std::string_view value) {
    SideWords widths, styles, colors;
    forEachWord(value, [&](std::string_view word) {
        if (isLength(word)) {
            widths.push(word);
        } else if (isBorderStyle(word)) {
            styles.push(word);
        } else {
            const ColorTest test = testColor(word);
            if (test.color)
                colors.pushColor(word, test);
            else if (int px = borderWidthPx(word.substr(0, test.length)))  // the word as the colour test left it
                widths.push(pixels(px));
        }
    });
    applyBoxSides(out, widths, kBorderWidth);
    applyBoxSides(out, styles, kBorderStyle);
    applyBoxSides(out, colors, kBorderColor);
}

void expandBorderSide(LonghandSink& out, std::string_view value, BoxSide side) {
    const PropertyId width = kBorderWidth.side[side];
    const PropertyId style = kBorderStyle.side[side];
    const PropertyId color = kBorderColor.side[side];
    forEachWord(value, [&](std::string_view word) {
        if (isLength(word)) {
            addLonghand(out, width, word);
        } else if (int px = borderWidthPx(word)) {
            addLonghand(out, width, pixels(px));
        } else if (isBorderStyle(word)) {
            addLonghand(out, style, word);
        } else if (const ColorTest test = testColor(word); test.color) {
            ColorWord rewritten;
            addLonghand(out, color, rewritten.set(word, test));
        }
    });
}

void expandTextDecoration(LonghandSink& out, std::string_view value) {
    std::string result;
    forEachWord(value, [&](std::string_view word) {
        if (word == "line-through" || word == "underline" || word == "none") {
            result += word;
            result += ' ';
        }
    });
    if (!result.empty()) addLonghand(out, PROP_TEXT_DECORATION, result);  // trims the last space
}

void expandBackground(LonghandSink& out, std::string_view value) {
    bool sent = false;
    forEachWord(value, [&](std::string_view word) {
        if (sent) return;
        if (const ColorTest test = testColor(word); test.color) {
            ColorWord rewritten;
            addLonghand(out, PROP_BACKGROUND_COLOR, rewritten.set(word, test));
            sent = true;
        }
    });
}

void expandListStyle(LonghandSink& out, std::string_view value) {
    forEachWord(value, [&](std::string_view word) {
        const ValueId k = valueIdByName(word);  // as written: letter case matters here
        switch (k) {
        case VAL_NONE: addLonghand(out, PROP_LIST_STYLE_TYPE, word); break;  // no marker (and no image)
        case VAL_OUTSIDE:
        case VAL_INSIDE: addLonghand(out, PROP_LIST_STYLE_POSITION, word); break;
        case VAL_DISC:
        case VAL_CIRCLE:
        case VAL_SQUARE:
        case VAL_DECIMAL:
        case VAL_DECIMAL_LEADING_ZERO:
        case VAL_LOWER_ROMAN:
        case VAL_UPPER_ROMAN:
        case VAL_LOWER_GREEK:
        case VAL_LOWER_ALPHA:
        case VAL_LOWER_LATIN:
        case VAL_UPPER_ALPHA:
        case VAL_UPPER_LATIN:
        case VAL_ARMENIAN:
        case VAL_GEORGIAN: addLonghand(out, PROP_LIST_STYLE_TYPE, word); break;
        default:
            // list-style-image is never accepted, so this sends nothing
            // that survives; it is kept so the image word is judged like
            // every other longhand.
            if (word.substr(0, 4) == "url(") addLonghand(out, PROP_LIST_STYLE_IMAGE, word);
            break;
        }
    });
}

// Grammar of the first family, after leading spaces:
//   family := "'" name-up-to-"'" | '"' name-up-to-'"' | name-up-to-","
// The name may end at the end of the value; it is trimmed on the right.
void expandFontFamily(LonghandSink& out, std::string_view value) {
    // A list that holds a function anywhere gives no face.
    if (holdsFunction(value)) {
        out.reject(PROP_FONT_FAMILY, trimmedRight(value));
        return;
    }
    const std::size_t n = value.size();
    std::size_t pos = 0;
    while (pos < n && value[pos] == ' ') ++pos;
    if (pos == n) return;
    char end = ',';
    if (value[pos] == '\'' || value[pos] == '"') end = value[pos++];
    while (pos < n && value[pos] == ' ') ++pos;
    std::size_t stop = value.find(end, pos);
    if (stop == std::string_view::npos) stop = n;
    const std::string_view name = trimmedRight(value.substr(pos, stop - pos));
    if (!name.empty()) addLonghand(out, PROP_FONT_FAMILY, name);
}

// The font shorthand, word by word (words end at a space):
//   style   := italic | oblique | normal             -> font-style
//   variant := small-caps                            -> font-variant
//   weight  := bold | bolder | lighter | light | 100..900 -> font-weight
//   size    := digits, a length or any word opening with a number,
//              optionally "/" line-height, also with blanks around the "/"
//              (the line height is judged by the line-height gate: a
//              length, a bare number or normal)
//   family  := the first other word; a word opening with a quote takes the
//              value up to the matching quote
// Keywords and sizes are judged and stored lower-cased; the family keeps its
// letter case. The scan goes on inside a quoted family, so its later words
// are looked at again (and count only when they are keywords or sizes).
//
// The words are those of the value with one space appended: the last word
// ends at the end of the value (so the empty value is one empty word), and
// the scan stops once the white space behind a word reaches the end.
void expandFont(LonghandSink& out, std::string_view value) {
    const std::size_t n = value.size();
    bool familySent = false;
    bool sizeSeen = false;        // a size word was read
    bool lineHeightNext = false;  // the word before was a "/" on its own
    std::size_t pos = 0;
    for (;;) {
        std::size_t space = value.find(' ', pos);
        if (space == std::string_view::npos) space = n;  // the appended space
        const std::size_t wordStart = pos;
        const LowerCopy lower(value.substr(wordStart, space - wordStart));
        const std::string_view word = lower.view();
        const ValueId k = valueIdByName(word);
        if (lineHeightNext) {
            // "size / line-height" written with blanks around the "/".
            addLonghand(out, PROP_LINE_HEIGHT, word);
            lineHeightNext = false;
        } else if (sizeSeen && !word.empty() && word[0] == '/') {
            if (word.size() == 1)
                lineHeightNext = true;
            else
                addLonghand(out, PROP_LINE_HEIGHT, word.substr(1));
        } else if (k == VAL_ITALIC || k == VAL_OBLIQUE || k == VAL_NORMAL) {
            addLonghand(out, PROP_FONT_STYLE, word);
        } else if (k == VAL_SMALL_CAPS) {
            addLonghand(out, PROP_FONT_VARIANT, word);
        } else if (k == VAL_BOLD || k == VAL_BOLDER || k == VAL_LIGHTER || k == VAL_LIGHT ||
                   (k >= VAL_100 && k <= VAL_900)) {
            addLonghand(out, PROP_FONT_WEIGHT, word);
        } else if (isDigits(word) || isLength(word) || startsWithNumber(word)) {
            sizeSeen = true;
            const std::size_t slash = word.find('/');
            if (slash != std::string_view::npos) {
                addLonghand(out, PROP_FONT_SIZE, word.substr(0, slash));
                addLonghand(out, PROP_LINE_HEIGHT, word.substr(slash + 1));
            } else {
                addLonghand(out, PROP_FONT_SIZE, word);
            }
        } else if (!familySent) {
            // The family text is taken from the value as written.
            std::string_view family = value.substr(wordStart, space - wordStart);
            if (space > wordStart && (value[wordStart] == '\'' || value[wordStart] == '"')) {
                const char quote = value[wordStart];
                std::size_t close = value.find(quote, wordStart + 1);
                if (close == std::string_view::npos) close = n;
                family = value.substr(wordStart + 1, close - (wordStart + 1));
            }
            expandFontFamily(out, family);
            familySent = true;
        }
        pos = space + 1;
        while (pos < n && isSpace(static_cast<unsigned char>(value[pos]))) ++pos;
        if (pos >= n) return;
    }
}

}  // namespace qm
