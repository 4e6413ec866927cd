// The declaration dispatch and the shorthand handlers. The order in which
// each handler calls addLonghand is part of its behaviour: it becomes the
// order of the declarations in the rule.
#include "css/shorthand.h"

#include <string>
#include <vector>

#include "css/text.h"
#include "css/value_checks.h"

namespace qm {
namespace {

constexpr BoxFamily kMargin{{PROP_MARGIN_TOP, PROP_MARGIN_RIGHT, PROP_MARGIN_BOTTOM, PROP_MARGIN_LEFT}};
constexpr BoxFamily kPadding{{PROP_PADDING_TOP, PROP_PADDING_RIGHT, PROP_PADDING_BOTTOM, PROP_PADDING_LEFT}};
constexpr BoxFamily kBorderWidth{
    {PROP_BORDER_TOP_WIDTH, PROP_BORDER_RIGHT_WIDTH, PROP_BORDER_BOTTOM_WIDTH, PROP_BORDER_LEFT_WIDTH}};
constexpr BoxFamily kBorderStyle{
    {PROP_BORDER_TOP_STYLE, PROP_BORDER_RIGHT_STYLE, PROP_BORDER_BOTTOM_STYLE, PROP_BORDER_LEFT_STYLE}};
constexpr BoxFamily kBorderColor{
    {PROP_BORDER_TOP_COLOR, PROP_BORDER_RIGHT_COLOR, PROP_BORDER_BOTTOM_COLOR, PROP_BORDER_LEFT_COLOR}};

// One to four values spread over the sides, in the order the host records
// have always seen them:
//   a       -> top a, bottom a, right a, left a
//   a b     -> top a, bottom a, right b, left b
//   a b c   -> top a, right b, left b, bottom c
//   a b c d -> top a, right b, bottom c, left d
void applyBoxSides(DeclarationList& declarations, const std::vector<std::string>& words, const BoxFamily& family) {
    const PropertyId top = family.side[SIDE_TOP], right = family.side[SIDE_RIGHT];
    const PropertyId bottom = family.side[SIDE_BOTTOM], left = family.side[SIDE_LEFT];
    switch (words.size()) {
    case 1:
        addLonghand(declarations, top, words[0]);
        addLonghand(declarations, bottom, words[0]);
        addLonghand(declarations, right, words[0]);
        addLonghand(declarations, left, words[0]);
        break;
    case 2:
        addLonghand(declarations, top, words[0]);
        addLonghand(declarations, bottom, words[0]);
        addLonghand(declarations, right, words[1]);
        addLonghand(declarations, left, words[1]);
        break;
    case 3:
        addLonghand(declarations, top, words[0]);
        addLonghand(declarations, right, words[1]);
        addLonghand(declarations, left, words[1]);
        addLonghand(declarations, bottom, words[2]);
        break;
    case 4:
        addLonghand(declarations, top, words[0]);
        addLonghand(declarations, right, words[1]);
        addLonghand(declarations, bottom, words[2]);
        addLonghand(declarations, left, words[3]);
        break;
    default: break;  // none, or more than four
    }
}

std::string pixels(int n) { return std::to_string(n) + "px"; }

}  // namespace

void dispatchDeclaration(DeclarationList& declarations, std::string_view name, std::string_view value) {
    const PropertyId id = propertyIdByName(name);
    switch (id) {
    case PROP_UNKNOWN: return;
    case PROP_FONT_FAMILY: expandFontFamily(declarations, value); return;
    case PROP_TEXT_DECORATION: expandTextDecoration(declarations, value); return;
    case PROP_BACKGROUND: expandBackground(declarations, value); return;
    case PROP_BORDER: expandBorder(declarations, value); return;
    case PROP_BORDER_COLOR: expandBoxSides(declarations, value, kBorderColor); return;
    case PROP_BORDER_STYLE: expandBoxSides(declarations, value, kBorderStyle); return;
    case PROP_BORDER_WIDTH: expandBoxSides(declarations, value, kBorderWidth); return;
    case PROP_MARGIN: expandBoxSides(declarations, value, kMargin); return;
    case PROP_PADDING: expandBoxSides(declarations, value, kPadding); return;
    case PROP_BORDER_TOP: expandBorderSide(declarations, value, SIDE_TOP); return;
    case PROP_BORDER_RIGHT: expandBorderSide(declarations, value, SIDE_RIGHT); return;
    case PROP_BORDER_BOTTOM: expandBorderSide(declarations, value, SIDE_BOTTOM); return;
    case PROP_BORDER_LEFT: expandBorderSide(declarations, value, SIDE_LEFT); return;
    case PROP_FONT: expandFont(declarations, value); return;
    case PROP_LIST_STYLE: expandListStyle(declarations, value); return;
    // Everything else, outline included, which the acceptance table rejects.
    default: addLonghand(declarations, id, value); return;
    }
}

void expandBoxSides(DeclarationList& declarations, std::string_view value, const BoxFamily& family) {
    applyBoxSides(declarations, splitWords(value), family);
}

void expandBorder(DeclarationList& declarations, std::string_view value) {
    std::vector<std::string> widths, styles, colors;
    for (std::string& word : splitWords(value)) {
        if (isLength(word)) {
            widths.push_back(std::move(word));
        } else if (isBorderStyle(word)) {
            styles.push_back(std::move(word));
        } else if (isColorValue(word)) {
            colors.push_back(std::move(word));  // as rewritten: trimmed, a name lower-cased
        } else if (int px = borderWidthPx(word)) {
            widths.push_back(pixels(px));
        }
    }
    applyBoxSides(declarations, widths, kBorderWidth);
    applyBoxSides(declarations, styles, kBorderStyle);
    applyBoxSides(declarations, colors, kBorderColor);
}

void expandBorderSide(DeclarationList& declarations, std::string_view value, BoxSide side) {
    const PropertyId width = kBorderWidth.side[side];
    const PropertyId style = kBorderStyle.side[side];
    const PropertyId color = kBorderColor.side[side];
    for (std::string& word : splitWords(value)) {
        if (isLength(word)) {
            addLonghand(declarations, width, word);
        } else if (int px = borderWidthPx(word)) {
            addLonghand(declarations, width, pixels(px));
        } else if (isBorderStyle(word)) {
            addLonghand(declarations, style, word);
        } else if (isColorValue(word)) {
            addLonghand(declarations, color, word);  // as rewritten
        }
    }
}

void expandTextDecoration(DeclarationList& declarations, std::string_view value) {
    std::string result;
    for (const std::string& word : splitWords(value)) {
        if (word == "line-through" || word == "underline" || word == "none") {
            result += word;
            result += ' ';
        }
    }
    if (!result.empty()) addLonghand(declarations, PROP_TEXT_DECORATION, result);  // trims the last space
}

void expandBackground(DeclarationList& declarations, std::string_view value) {
    for (std::string& word : splitWords(value)) {
        if (isColorValue(word)) {
            addLonghand(declarations, PROP_BACKGROUND_COLOR, word);
            return;
        }
    }
}

void expandListStyle(DeclarationList& declarations, std::string_view value) {
    for (const std::string& word : splitWords(value)) {
        const ValueId k = valueIdByName(word);  // as written: letter case matters here
        switch (k) {
        case VAL_OUTSIDE:
        case VAL_INSIDE: addLonghand(declarations, PROP_LIST_STYLE_POSITION, word); break;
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
        case VAL_GEORGIAN: addLonghand(declarations, PROP_LIST_STYLE_TYPE, word); break;
        default:
            // list-style-image is never accepted, so this sends nothing
            // that survives; it is kept so the image word is judged like
            // every other longhand.
            if (word.size() >= 4 && word.compare(0, 4, "url(") == 0)
                addLonghand(declarations, PROP_LIST_STYLE_IMAGE, word);
            break;
        }
    }
}

// Grammar of the first family, after leading spaces:
//   family := "'" name-up-to-"'" | '"' name-up-to-'"' | name-up-to-","
// The name may end at the end of the value; it is trimmed on the right.
void expandFontFamily(DeclarationList& declarations, std::string_view value) {
    const std::size_t n = value.size();
    std::size_t pos = 0;
    while (pos < n && value[pos] == ' ') ++pos;
    if (pos == n) return;
    char end = ',';
    if (value[pos] == '\'' || value[pos] == '"') end = value[pos++];
    while (pos < n && value[pos] == ' ') ++pos;
    std::size_t stop = value.find(end, pos);
    if (stop == std::string_view::npos) stop = n;
    std::string name(value.substr(pos, stop - pos));
    trimRight(name);
    if (!name.empty()) addLonghand(declarations, PROP_FONT_FAMILY, name);
}

// The font shorthand, word by word (words end at a space):
//   style   := italic | oblique | normal             -> font-style
//   variant := small-caps                            -> font-variant
//   weight  := bold | bolder | lighter | light | 100..900 -> font-weight
//   size    := digits or length, optionally "/" line-height
//   family  := the first other word; a word opening with a quote takes the
//              value up to the matching quote
// Keywords and sizes are judged and stored lower-cased; the family keeps its
// letter case. The scan goes on inside a quoted family, so its later words
// are looked at again (and count only when they are keywords or sizes).
void expandFont(DeclarationList& declarations, std::string_view value) {
    std::string copy(value);
    copy.push_back(' ');
    bool familySent = false;
    std::string word;
    std::size_t pos = 0;
    std::size_t space = copy.find(' ', pos);
    while (space != std::string::npos) {
        word.assign(copy, pos, space - pos);
        const std::size_t wordStart = pos;
        toLowerAscii(word);
        const ValueId k = valueIdByName(word);
        if (k == VAL_ITALIC || k == VAL_OBLIQUE || k == VAL_NORMAL) {
            addLonghand(declarations, PROP_FONT_STYLE, word);
        } else if (k == VAL_SMALL_CAPS) {
            addLonghand(declarations, PROP_FONT_VARIANT, word);
        } else if (k == VAL_BOLD || k == VAL_BOLDER || k == VAL_LIGHTER || k == VAL_LIGHT ||
                   (k >= VAL_100 && k <= VAL_900)) {
            addLonghand(declarations, PROP_FONT_WEIGHT, word);
        } else if (isDigits(word) || isLength(word)) {
            const std::size_t slash = word.find('/');
            if (slash != std::string::npos) {
                addLonghand(declarations, PROP_FONT_SIZE, std::string_view(word).substr(0, slash));
                addLonghand(declarations, PROP_LINE_HEIGHT, std::string_view(word).substr(slash + 1));
            } else {
                addLonghand(declarations, PROP_FONT_SIZE, word);
            }
        } else if (!familySent) {
            // The family text is taken from the value as written.
            std::string_view family = std::string_view(copy).substr(wordStart, space - wordStart);
            const char quote = copy[wordStart];
            if (space > wordStart && (quote == '\'' || quote == '"')) {
                std::size_t close = value.find(quote, wordStart + 1);
                if (close == std::string_view::npos) close = value.size();
                family = value.substr(wordStart + 1, close - (wordStart + 1));
            }
            expandFontFamily(declarations, family);
            familySent = true;
        }
        pos = space + 1;
        while (pos < copy.size() && isSpace(static_cast<unsigned char>(copy[pos]))) ++pos;
        space = copy.find(' ', pos);
    }
}

}  // namespace qm
